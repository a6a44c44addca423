// The window, debug-settings, tools and system-settings menus of the debug menu bar.
#include <imgui.h>

#include "debug/debug_main_links.h"
#include "debug/debug_system.h"
#include "debug/menus/menu_items.h"
#include "kit/imgui_items.h"
#include "settings/global_config.h"

namespace {

// A menu item that is checked while `value` equals `choice`, and sets it to that when chosen.
void ValueMenuItem(const char* icon, const char* name, int32_t* value, int32_t choice) {
  // The check mark shows the value from before the press. Items sharing one value act like radio
  // buttons, and a value matching none of them leaves all unchecked.
  if (MenuItemJoined(icon, name, nullptr, *value == choice)) *value = choice;
}

}  // namespace

void CDebugSystem::DrawWindowMenu() {
  // A closed menu returns without EndMenu, which ImGui allows only after BeginMenu has returned
  // true.
  if (!BeginMenuJoined("\uE228", " ウィンドウ")) return;
  ToggleMenuItemJoined("\uE873", " ログ", nullptr, &logWindowOpen);
  // Flips the flag DrawLayerInfo tests on entry; the window's close box is given the same flag, so
  // the check mark follows both.
  ToggleMenuItemJoined("\uE53B", " レイヤ", nullptr, &layerWindowOpen);
  ToggleMenuItemJoined("\uE896", " スクリプト", nullptr, &scriptViewOpen);
  ToggleMenuItemJoined("\uE896", " 変数", nullptr, &variableWindowOpen);
  ToggleMenuItemJoined("\uE06D", " システム情報", nullptr, &systemWindowOpen);
  ToggleMenuItemJoined("\uE32D", " 音声情報", nullptr, &voiceWindowOpen);
  ImGui::EndMenu();
}

void CDebugSystem::DrawDebugSettingsMenu() {
  if (!BeginMenuJoined("\uE8B8", " デバッグ設定")) return;
  // Without a configuration the menu still opens, but empty; EndMenu lies outside this block
  // because it is owed either way.
  if (CGlobalConfig* options = g_globalConfig) {
    ToggleMenuItemJoined("\uE0DA", " CG/シーンモードをすべてオープン", nullptr,
                         &options->debugOpenAllGallery);
    ToggleMenuItemJoined("\uE0C9", " すべてのメッセージをスキップする", nullptr,
                         &options->enableSkipMode);
    ToggleMenuItemJoined("\uE04E", " サウンドをミュートする", nullptr, &options->masterMute);
    if (BeginMenuJoined("\uE037", " スキップ速度")) {
      // The three speeds are stored as plain numbers in skipSpeed: choosing the second item writes
      // 75, and its check mark appears on the next draw.
      ValueMenuItem("\uE037", " 標準", &options->skipSpeed, 50);
      ValueMenuItem("\uE01F", " 高速", &options->skipSpeed, 75);
      ValueMenuItem("\uE01F", " 最高速", &options->skipSpeed, 100);
      ImGui::EndMenu();
    }
    if (BeginMenuJoined("\uE01F", " 選択肢")) {
      ValueMenuItem("\uE01F", " 通常選択", &options->debugAutoChoice, 0);
      ValueMenuItem("\uE01F", " 自動選択(工事中)", &options->debugAutoChoice, 1);
      ImGui::EndMenu();
    }
  }
  ImGui::EndMenu();
}

void CDebugSystem::DrawToolsMenu() {
  if (!BeginMenuJoined("\uE869", " ツール")) return;
  // The item comes first in the condition so that it is drawn even when the callback is unset;
  // choosing it then does nothing.
  if (MenuItemJoined("\uE3B6", " システムフォントレンジファイルの作成") &&
      g_debugMain.saveGlyphRanges) {
    g_debugMain.saveGlyphRanges();
  }
  ToggleMenuItemJoined("\uE3B6", " ギャラリーデータの作成", nullptr, &galleryInfoWindowOpen);
  ToggleMenuItemJoined("\uE40B", " シーンデータの作成", nullptr, &sceneInfoWindowOpen);
  ToggleMenuItemJoined("\uE2C7", " ファイルチェック", nullptr, &fileCheckInfoWindowOpen);
  ToggleMenuItemJoined("\uE2C7", " 使用ファイルのコピー", nullptr, &fileCopyWindowOpen);
  ToggleMenuItemJoined("\uE2C7", "ファイルパック", nullptr, &filePackWindowOpen);
  ImGui::EndMenu();
}

void CDebugSystem::DrawSystemSettingsMenu() {
  if (!BeginMenuJoined("\uE8B9", " システム設定")) return;
  // These two labels have no icon, so they bypass the joined helpers and do by hand what those do:
  // show the flag, flip it when chosen, note the item.
  if (ImGui::MenuItem("システム基本設定", nullptr, engineEditorOpen)) {
    engineEditorOpen = !engineEditorOpen;
  }
  // Has to follow its item directly, before another one becomes ImGui's last item.
  KitImGuiNoteItem("システム基本設定");
  if (ImGui::MenuItem("ゲーム初期値設定", nullptr, initialValueEditorOpen)) {
    initialValueEditorOpen = !initialValueEditorOpen;
  }
  KitImGuiNoteItem("ゲーム初期値設定");
  ImGui::EndMenu();
}

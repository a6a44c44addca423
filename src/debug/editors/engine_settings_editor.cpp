// 基本設定: the design records in a tab window, written back to their six files with one button.
#include <imgui.h>

#include <memory>

#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "debug/editors/design_save.h"
#include "debug/editors/engine_settings_tabs.h"
#include "debug/editors/settings_rows.h"
#include "kit/imgui_addons/tab_window.h"
#include "kit/imgui_items.h"
#include "settings/default_settings.h"

namespace {

// The label is both the tab's caption and the key by which DrawEngineSettingsEditor finds the draw
// function again, since the tab window is given only label and tooltip.
struct EngineTab {
  const char* label;
  const char* tooltip;
  void (*draw)(CDefaultSettings& settings);
};

// Tabs are added in this order. Labels must differ, because the lookup stops at the first match
// and a second entry with the same label would never have its rows drawn.
constexpr EngineTab kEngineTabs[] = {
    {"基本設定", "システムに関する設定を変更します", DrawSystemTab},
    {"メニュー", "ゲーム中のメニュー関する設定をします", DrawMenuTab},
    {"コンフィグ", "コンフィグに関する設定を変更します", DrawConfigTab},
    {"ギャラリーモード", "ギャラリーモードに関する設定を変更しますす", DrawGalleryTab},
    {"シーンモード", "シーンモードに関する設定を変更しますす", DrawSceneTab},
    {"ボタン/選択肢", "ボタン/選択肢に関する設定を変更します", DrawButtonTab},
    {"セーブロード", "セーブロードに関する設定を変更します", DrawSaveLoadTab},
    {"メッセージウィンドウ", "メッセージウィンドウに関する設定を変更します", DrawMessageTab},
    {"バックログ", "バックログに関する設定を変更します", DrawBacklogTab},
    {"ボイス", "音声に関する設定を変更します", DrawVoiceTab},
    {"言語設定", "多言語対応に関する設定を変更します", DrawLanguageTab},
    {"スマートフォン", "スマートフォンに関する設定を変更します", DrawSmartPhoneTab},
};

}  // namespace

bool NotedSmallButton(const char* label) {
  const bool pressed = ImGui::SmallButton(label);
  KitImGuiNoteItem(label);
  return pressed;
}

void SoundEffectRows(SoundEffectSettings* sounds, bool withDelete) {
  SettingsSoundRow("オープン", &sounds->seOpen);
  SettingsSoundRow("クローズ", &sounds->seClose);
  SettingsSoundRow("クリック", &sounds->seClick);
  SettingsSoundRow("オーバー", &sounds->seOver);
  SettingsSoundRow("キャンセル", &sounds->seCancel);
  if (withDelete) SettingsSoundRow("削除", &sounds->seDelete);
}

void CDebugSystem::DrawEngineEditor() {
  if (!engineEditorOpen) return;
  if (windowPlacer.Begin(DebugWindowSlot::kEngineEditor, "基本設定", &engineEditorOpen,
                         ImGuiWindowFlags_NoScrollbar)) {
    // Built once and kept while the window is closed, so the tabs are added a single time. The
    // callback holds this object's pointer, which stays valid because the debug system owns
    // engineTabs and cannot be copied.
    if (!engineTabs) {
      engineTabs = std::make_unique<KitTabWindow>();
      engineTabs->SetContent([this](const KitTab& tab) { DrawEngineSettingsEditor(tab); });
      for (const EngineTab& tab : kEngineTabs) engineTabs->AddTab(tab.label, tab.tooltip);
    }
    engineTabs->Render();
  }
  // Owed even when Begin returns false, as for a collapsed window; only the early return above,
  // taken before Begin, skips it.
  ImGui::End();
}

void CDebugSystem::DrawEngineSettingsEditor(const KitTab& tab) {
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
  // ImGui derives an item's ID from its label and the ID stack, so this keeps rows with equal
  // labels in different tabs apart.
  ImGui::PushID(tab.label.c_str());
  if (g_defaultSettings) {
    for (const EngineTab& entry : kEngineTabs) {
      if (tab.Matches(entry.label)) {
        entry.draw(*g_defaultSettings);
        break;
      }
    }
  }
  ImGui::PopID();
  ImGui::Separator();
  ImGui::Text("%s %s", "\uF129", "一部項目は再起動後に有効になります");
  // Assigned on each press, so a save with nothing to report clears the earlier note.
  if (ImGui::Button("設定を保存")) designSaveNote = SaveDesignSettingsWithNote();
  KitImGuiNoteItem("設定を保存");
  if (!designSaveNote.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.8f, 0.2f, 1.0f));
    ImGui::TextWrapped("%s", designSaveNote.c_str());
    ImGui::PopStyleColor();
  }
}

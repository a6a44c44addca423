// The メッセージウィンドウ tab of 基本設定: message.kuvsettings' fonts, scrolling and the
// per-character settings.
#include <imgui.h>

#include <cstdio>
#include <string>

#include "debug/editors/engine_settings_tabs.h"
#include "debug/editors/settings_rows.h"
#include "kit/imgui_items.h"
#include "settings/default_settings.h"

namespace {

// Each character's entry in a tree node that can remove it, and a button that appends one named
// "未設定".
void CharacterList(std::vector<NameSetting>* names) {
  for (size_t n = 0; n < names->size();) {
    NameSetting& entry = (*names)[n];
    const std::string shown = std::to_string(n) + ":" + entry.name;
    // The node keeps its identity (and stays open) while its name is typed.
    const std::string label = shown + "###character" + std::to_string(n);
    const bool open = ImGui::TreeNode(label.c_str());
    KitImGuiNoteItem(shown.c_str());
    bool removed = false;
    if (open) {
      SettingsTextRow("キャラクター名", &entry.name);
      FontSettingsPanel("フォント設定", &entry.messageFont.multiFontInfo);
      SettingsImageRow("スマートフォンチャット用フェイス画像", &entry.chatFaceFile);
      ImGui::Separator();
      removed = NotedSmallButton("この設定を削除");
      ImGui::TreePop();
    }
    // The walk goes on with the entry that takes the removed one's place.
    if (removed) {
      names->erase(names->begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      ++n;
    }
  }
  ImGui::Separator();
  if (NotedSmallButton("個別設定を追加")) {
    NameSetting added;
    added.name = "未設定";
    names->push_back(added);
  }
}

}  // namespace

void DrawMessageTab(CDefaultSettings& settings) {
  MessageDesignSettings& message = settings.messageDesign;
  if (BeginSettingsSection("メッセージ設定", "メッセージウィンドウの表示に関する設定をします")) {
    FontSettingsPanel("フォント設定", &message.messageText.multiFontInfo);
    EndSettingsSection();
  }
  if (BeginSettingsSection("名前欄設定",
                           "メッセージウィンドウに表示される名前欄に関する設定をします")) {
    SettingsSwitchRow("太字/エッジなどのスタイルのコンフィグ設定を名前欄にも適用する",
                      &message.enableNameLinkageMessageSettings);
    FontSettingsPanel("フォント設定", &message.nameText.multiFontInfo);
    EndSettingsSection();
  }
  if (BeginSettingsSection("自動スクロール設定",
                           "メッセージウィンドウが溢れた場合の動作について設定します")) {
    if (SettingsSwitchRow(
            "自動スクロール機能を有効にする", &message.enableWindowScroll,
            "自動スクロールを有効にするにはメッセージウィンドウの長さを長くする必要があります")) {
      SettingsIntRow("自動スクロールが開始される画面下部マージン", &message.windowScrollMargin,
                     "画面下部からのピクセル数をしていしてください");
    }
    EndSettingsSection();
  }
  // The game's keys are the debug system's to hold and give back while a name is typed.
  if (BeginSettingsSection("キャラクター個別設定", "各キャラクター毎の設定を作成します")) {
    CharacterList(&message.nameData);
    EndSettingsSection();
  }
}

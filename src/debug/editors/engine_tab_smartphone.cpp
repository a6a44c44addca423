// The スマートフォン tab of 基本設定: module.kuvsettings' smartphone and its chat, with buttons
// that post test messages to the chat.
#include <imgui.h>

#include <cstring>
#include <string>

#include "base/log.h"
#include "debug/editors/engine_settings_tabs.h"
#include "debug/editors/settings_rows.h"
#include "kit/charset.h"
#include "kit/imgui_items.h"
#include "kit/utf8_repair.h"
#include "settings/default_settings.h"
#include "widgets/phone/smart_phone.h"

namespace {

constexpr size_t kFieldBytes = 256;

// The chat's texts are UTF-8; a value kept as Shift_JIS bytes (the record's own default test
// message) is read as such.
std::string ChatText(const std::string& value) {
  // Text that the repair leaves unchanged is taken as UTF-8 and returned as it is, so this test
  // has to come before the Shift_JIS conversion. If that conversion fails too, the repaired text
  // is the result, so a caller gets a string in each case and no error.
  if (RepairUtf8(value) == value) return value;
  std::string converted;
  if (Cp932ToUtf8(value, converted)) return converted;
  return RepairUtf8(value);
}

// A plain text field of 256 bytes; the value is replaced (in UTF-8) only when edited.
void ChatTextField(const char* label, std::string* value) {
  char buffer[kFieldBytes];
  const std::string shown = ChatText(*value);
  // One of the 256 bytes is kept for the terminator, so at most 255 bytes of text are shown. A
  // longer value stays whole in the settings until the field is edited; from then on it is the
  // shortened text.
  const size_t length = Utf8FittingLength(shown, kFieldBytes - 1);
  std::memcpy(buffer, shown.data(), length);
  buffer[length] = '\0';
  ImGui::PushID(g_settingsRowId++);
  // InputText reports true only in a frame where the buffer changed. Without this condition, just
  // opening the tab would rewrite Shift_JIS values as UTF-8 and cut long ones.
  if (ImGui::InputText(label, buffer, sizeof buffer)) *value = buffer;
  KitImGuiNoteItem(label);
  ImGui::PopID();
}

// Edits both numbers in place, without the glyph and the gap of the usual rows. A minimum and
// maximum of 0 tell ImGui to apply no limits, so negative coordinates can be entered.
void IntPairField(const char* label, SettingsPair* value, const char* help) {
  ImGui::PushID(g_settingsRowId++);
  ImGui::DragInt2(label, value->data(), 1.0f, 0, 0, "%d");
  HelpMarker(help);
  ImGui::PopID();
}

void FontNode(ChatDesignSettings& chat) {
  const bool open = ImGui::TreeNode("フォント");
  KitImGuiNoteItem("フォント");
  // TreeNode pushes its level only when it returns true, so a closed node has to leave before
  // TreePop.
  if (!open) return;
  ChatTextField("フォント名", &chat.fontName);
  ImGui::PushID(g_settingsRowId++);
  ImGui::DragInt("フォントサイズ", &chat.fontSize, 1.0f, 0, 0, "%d");
  HelpMarker("フォントサイズを指定します");
  // ColorEdit4 needs four floats in a row, so the colour is copied into an array and written back
  // only when the user has changed it.
  float rgba[4] = {chat.fontColor.x, chat.fontColor.y, chat.fontColor.z, chat.fontColor.w};
  if (ImGui::ColorEdit4("フォントカラー", rgba,
                        ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_DisplayRGB)) {
    chat.fontColor = SettingsColor{rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  ImGui::PopID();
  ImGui::TreePop();
}

// Draws one balloon's section for both sides of the chat. `side` is put in front of the row
// labels, so "左側" gives "左側フキダシ画像", and the two pointers choose which half of the chat settings is
// edited in place.
void BalloonSection(const char* title, const char* description, const char* side,
                    ElementSettings* balloon, SettingsPair* facePosition) {
  if (!BeginSettingsSection(title, description)) return;
  const std::string name(side);
  // The joined label lives only until the end of this statement, which is enough because the row
  // uses it while it draws.
  SettingsImageRow((name + "フキダシ画像").c_str(), &balloon->file);
  SettingsPointRow((name + "フキダシ座標").c_str(), &balloon->position);
  SettingsAreaRow((name + "フキダシエリア").c_str(), &balloon->area);
  IntPairField((name + "フェイスアイコン座標(X,Y)").c_str(), facePosition,
               (name + "フェイスアイコン座標を指定します").c_str());
  EndSettingsSection();
}

void PostTestSection(ChatDesignSettings& chat) {
  if (!BeginSettingsSection("投稿テスト", "投稿のテストをします")) return;
  ChatTextField("投稿者名", &chat.testName);
  ChatTextField("投稿メッセージ", &chat.testMessage);
  SettingsImageRow("スタンプ投稿画像ファイル", &chat.textStampFilename);
  if (NotedSmallButton("メッセージ投稿")) {
    // The stored texts go through ChatText again because a field that was not edited may still
    // hold Shift_JIS bytes.
    SmartPhonePostMessage(ChatText(chat.testName), ChatText(chat.testMessage));
  }
  // The button has to stand first in the condition. With the test for an empty name in front, the
  // button would not be drawn at all until a stamp image is chosen; as it is, a press without an
  // image does nothing.
  if (NotedSmallButton("スタンプ投稿") && !chat.textStampFilename.empty()) {
    SmartPhonePostStamp(ChatText(chat.testName), chat.textStampFilename);
  }
  if (NotedSmallButton("チャットクリア")) SmartPhoneOpenCleared();
  EndSettingsSection();
}

// Runs inside the tab's チャット section, under the "chat" id its caller has pushed. Each section
// closes itself before the next begins, so their indents do not add up.
void ChatSections(ChatDesignSettings& chat) {
  if (BeginSettingsSection("基本設定", "")) {
    // The margin between messages, which has no row of its own otherwise.
    SettingsIntRow("メッセージ間のマージン", &chat.verticalMargin,
                   "メッセージ間のマージンを設定します");
    SettingsIntRow("チャット最大ログサイズ", &chat.maxLogSize,
                   "チャットの最大ログサイズを指定します。溢れたログは順に消去されます");
    FontNode(chat);
    EndSettingsSection();
  }
  if (BeginSettingsSection("サウンド設定", "")) {
    SettingsSoundRow("着信通知", &chat.seReceive);
    EndSettingsSection();
  }
  BalloonSection("左側フキダシ", "チャット相手側のフキダシの設定をします", "左側",
                 &chat.leftFukidasi, &chat.leftFacePosition);
  BalloonSection("右側フキダシ", "自分側のフキダシの設定をします", "右側", &chat.rightFukidasi,
                 &chat.rightFacePosition);
  PostTestSection(chat);
}

}  // namespace

// Edits the phone's design in place; nothing is saved here. The chat's sections are nested in the
// last section and therefore drawn only while that one is open.
void DrawSmartPhoneTab(CDefaultSettings& settings) {
  ModuleDesignSettings& phone = settings.moduleDesign;
  if (BeginSettingsSection("ベース", "")) {
    SettingsImageRow("ベース画像", &phone.base.file);
    SettingsPointRow("位置", &phone.base.position);
    SettingsAreaRow("ディスプレイエリア", &phone.base.area);
    EndSettingsSection();
  }
  if (BeginSettingsSection("サウンド設定", "")) {
    SettingsSoundRow("オープン効果音", &phone.seOpen);
    SettingsSoundRow("クローズ効果音", &phone.seClose);
    EndSettingsSection();
  }
  if (BeginSettingsSection("チャット", "チャットアプリの設定をします")) {
    // The chat's sections apart from the tab's own of the same titles.
    ImGui::PushID("chat");
    ChatSections(phone.chat);
    ImGui::PopID();
    EndSettingsSection();
  }
}

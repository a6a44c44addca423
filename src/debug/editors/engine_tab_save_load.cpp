// The セーブロード tab of 基本設定: the save and load screens of config.kuvsettings' gameData,
// the ImGui pages' few settings or the graphic screen's elements by the interface type.
#include <imgui.h>

#include <cstdio>

#include "debug/editors/engine_settings_tabs.h"
#include "debug/editors/settings_rows.h"
#include "kit/imgui_items.h"
#include "settings/default_settings.h"

namespace {

// An element's switch block with its picture and position.
void BackgroundBlock(const char* label, ElementSettings* element) {
  // The end call stands outside the condition because a switch block is closed whether or not its
  // rows are drawn, unlike a section, whose end call is made only when its begin returned true.
  // The blocks and sections below keep the same pairing.
  if (SettingsSwitchBlock(label, &element->enable)) {
    SettingsImageRow("画像", &element->file);
    SettingsPointRow("位置", &element->position);
  }
  EndSettingsSwitchBlock();
}

// The extra icons: each in a tree node that can remove it, and a button that appends one.
void IconList(std::vector<ElementSettings>* icons) {
  for (size_t n = 0; n < icons->size();) {
    char label[32];
    // The label comes from the index and is also the node's ImGui ID: after ICON:1 of three is
    // removed, the former ICON:2 is labelled ICON:1 and takes over that node's open or closed
    // state. The longest text, five characters plus twenty digits and the terminator, is 26 bytes
    // and fits.
    std::snprintf(label, sizeof label, "ICON:%zu", n);
    const bool open = ImGui::TreeNode(label);
    KitImGuiNoteItem(label);
    // The press is only recorded inside the node. The erase waits until the reference to the
    // element is out of use and TreePop, owed for each node that opened, has run.
    bool removed = false;
    if (open) {
      ElementSettings& icon = (*icons)[n];
      SettingsImageRow("アイコン画像", &icon.file, SettingsColor{});
      SettingsPointRow("位置", &icon.position);
      SettingsVariableRow("変数名", &icon.variable);
      SettingsIntRow("数値", &icon.variableNum, "「変数名=数値」の場合にこの画像が表示されます");
      removed = NotedSmallButton("この設定を削除");
      ImGui::TreePop();
    }
    // The walk goes on with the element that takes the removed one's place.
    if (removed) {
      // With three icons and n = 1, the erase moves element 2 to index 1 and leaves a size of 2; n
      // stays 1, so the loop handles the moved element next. Removing the last one makes n equal
      // the size and ends the loop.
      icons->erase(icons->begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      ++n;
    }
  }
  ImGui::Separator();
  // Appending may reallocate the vector, so it comes after the loop, when no element reference is
  // held. The new icon has default values, and its node first appears at the next draw.
  if (NotedSmallButton("アイコン設定を追加")) icons->emplace_back();
}

// The ImGui pages (interface type 0).
void SystemTypeRows(SaveLoadDesignSettings& data) {
  SettingsSwitchRow("データのコメント機能有効", &data.enableDataComment);
  if (BeginSettingsSection("セーブ・ロード背景画像",
                           "セーブ・ロードコンフィグ画面の背景画像の設定")) {
    ElementSettings& background = data.systemGameDataBG;
    if (SettingsSwitchBlock("セーブ・ロードコンフィグ背景画像有効", &background.enable)) {
      SettingsImageRow("画像(動画も指定できます)", &background.file);
      SettingsColorRow("画像の色/不透明度", &background.color);
      SettingsPointRow("位置", &background.position);
    }
    EndSettingsSwitchBlock();
    // Outside the switch block, so the background colour can be edited even while the background
    // picture is switched off.
    SettingsColorRow("セーブ・ロード画面背景色", &data.systemGameDataBGColor);
    EndSettingsSection();
  }
}

// The graphic screen (interface type 1): one section per element.
void UserTypeRows(SaveLoadDesignSettings& data) {
  if (BeginSettingsSection("表示エリア",
                           "セーブ/ロード画面の表示エリア設定。表示エリア外はクリップされます")) {
    // A switch row, not a switch block: its result decides whether the rectangle is shown, and no
    // end call is owed.
    if (SettingsSwitchRow("表示エリア有効", &data.base.enableArea)) {
      SettingsRectRow("表示エリア", &data.base.area);
    }
    EndSettingsSection();
  }
  if (BeginSettingsSection("効果音", "セーブ/ロード画面の効果音設定")) {
    SoundEffectRows(&data.se, true);
    EndSettingsSection();
  }
  if (BeginSettingsSection("背景画像", "セーブロード時に表示する背景画像を設定します")) {
    BackgroundBlock("ロード背景画像", &data.backgroundLoad);
    BackgroundBlock("セーブ背景画像", &data.backgroundSave);
    BackgroundBlock("選択時背景画像", &data.backgroundSelect);
    EndSettingsSection();
  }
  if (BeginSettingsSection("ベース", "セーブデータのベース画像に関する設定をします")) {
    SettingsImageRow("ベース画像", &data.base.file);
    SettingsImageRow("ベース画像(マウスオーバー時)", &data.base.over);
    SettingsPointRow("位置", &data.base.position);
    // base.size is edited as 間隔, a spacing, whereas the size fields of the thumbnail and the
    // message are edited as サイズ.
    SettingsPairRow("間隔", &data.base.size);
    EndSettingsSection();
  }
  if (BeginSettingsSection("削除ボタン", "パネルに表示するデータ削除ボタンの設定をします")) {
    if (SettingsSwitchBlock("有効", &data.deleteButton.enable)) {
      SettingsImageRow("削除ボタン画像", &data.deleteButton.file);
      SettingsImageRow("削除ボタン画像(マウスオーバー時)", &data.deleteButton.over);
      SettingsPointRow("位置", &data.deleteButton.position);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("サムネイル", "パネルに表示するセーブ画面のサムネイルの設定をします")) {
    if (SettingsSwitchBlock("有効", &data.thumbnail.enable)) {
      SettingsPointRow("位置", &data.thumbnail.position);
      SettingsPairRow("サイズ", &data.thumbnail.size);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("セーブタイトル", "セーブタイトルの表示についての設定を行います")) {
    if (SettingsSwitchBlock("有効", &data.title.enable)) {
      SettingsPointRow("位置", &data.title.position);
      FontSettingsPanel("フォント設定", &data.title.multiFontInfo);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("タイムスタンプ", "セーブデータに表示する日時の設定をします")) {
    if (SettingsSwitchBlock("有効", &data.timestamp.enable)) {
      SettingsPointRow("位置", &data.timestamp.position);
      FontSettingsPanel("フォント設定", &data.timestamp.multiFontInfo);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("メッセージテキスト",
                           "セーブデータに表示する抜粋メッセージの設定をします")) {
    if (SettingsSwitchBlock("有効", &data.message.enable)) {
      SettingsPointRow("位置", &data.message.position);
      SettingsPairRow("サイズ", &data.message.size);
      FontSettingsPanel("フォント設定", &data.message.multiFontInfo);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("NEWマーク", "新規データにつけるマークを指定します")) {
    if (SettingsSwitchBlock("有効", &data.newMark.enable)) {
      SettingsImageRow("NEWマーク画像", &data.newMark.file);
      SettingsPointRow("位置", &data.newMark.position);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("スライダー",
                           "セーブデータ画面をスクロールするためのスライダー画像を設定します")) {
    // The slider is spread over two records: slider holds the base picture and its position,
    // sliderBar the button's two pictures and its position. Neither gets an enable switch here.
    SettingsImageRow("スライダーベース画像", &data.slider.file);
    SettingsPointRow("位置", &data.slider.position);
    SettingsImageRow("スライダーボタン画像", &data.sliderBar.file);
    SettingsImageRow("スライダーボタン画像(マウスオーバー時)", &data.sliderBar.over);
    SettingsPointRow("スライダーボタン位置", &data.sliderBar.position);
    EndSettingsSection();
  }
  if (BeginSettingsSection("戻るボタン", "セーブ/ロード画面から戻るためのボタンを設定します")) {
    if (SettingsSwitchBlock("有効", &data.back.enable)) {
      SettingsImageRow("戻るボタン画像", &data.back.file);
      SettingsImageRow("戻るボタン画像(マウスオーバー時)", &data.back.over);
      SettingsPointRow("位置", &data.back.position);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("進行度", "セーブデータに進行度が必要な場合、こちらから設定します")) {
    if (SettingsSwitchBlock("有効", &data.progress.enable)) {
      SettingsPointRow("位置", &data.progress.position);
      FontSettingsPanel("フォント設定", &data.progress.multiFontInfo);
      SettingsVariableRow("変数名", &data.progress.variable);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("数字パネル", "セーブデータ番号の画像を設定します")) {
    if (SettingsSwitchBlock("有効", &data.noPanel.enable)) {
      SettingsFolderRow("パネル画像のフォルダ", &data.noPanel.folder);
      SettingsPointRow("位置", &data.noPanel.position);
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  if (BeginSettingsSection("追加アイコン設定",
                           "セーブデータ表示に独自のアイコンを表示したい場合に設定します")) {
    IconList(&data.icon);
    EndSettingsSection();
  }
}

}  // namespace

void DrawSaveLoadTab(CDefaultSettings& settings) {
  // A reference into the settings object, so the rows edit the live record in place; this tab
  // writes no file itself and leaves that to 設定を保存.
  SaveLoadDesignSettings& data = settings.configDesign.gameData;
  SettingsInfoRow("セーブ・ロード画面の設定を行います");
  if (BeginSettingsSection("基本設定", "")) {
    SettingsIntRow("セーブデータ最大数", &data.maxSize);
    SettingsIntRow("スクロール下部マージン", &data.underScrollMargin);
    SettingsSwitchRow("しおりモード", &data.bookmarkMode);
    EndSettingsSection();
  }
  if (BeginSettingsSection("オートセーブ", "オートセーブについての詳細を設定します")) {
    if (SettingsSwitchBlock("オートセーブシステム有効", &data.enableAutoSaveSystem)) {
      // The notice's picture and position are offered only when both the auto-save switch and this
      // one are on.
      if (SettingsSwitchRow("オートセーブ通知画像有効", &data.autosaveInfo.enable)) {
        SettingsImageRow("画像", &data.autosaveInfo.file);
        SettingsPointRow("位置", &data.autosaveInfo.position);
      }
    }
    EndSettingsSwitchBlock();
    EndSettingsSection();
  }
  // Taken by reference from configDesign, where it sits beside gameData rather than inside it. A
  // value the choice row writes is therefore seen by the tests at the end of the same draw.
  int32_t& bookmarkType = settings.configDesign.bookmarkType;
  if (BeginSettingsSection("インターフェース", "")) {
    SettingsChoiceRow("インターフェースタイプの設定", &bookmarkType,
                      {"システムタイプ", "ユーザタイプ"});
    EndSettingsSection();
  }
  // Both interfaces work on the same gameData, so changing the type only selects which rows are
  // drawn and resets nothing here. A value other than 0 or 1 draws neither set.
  if (bookmarkType == 0) SystemTypeRows(data);
  if (bookmarkType == 1) UserTypeRows(data);
}

// The tabs of 基本設定 over kuv.kuvsettings: the system itself, the menu's emergency button, the
// synthesized voice and the languages.
#include "debug/editors/engine_settings_tabs.h"
#include "debug/editors/settings_rows.h"
#include "settings/default_settings.h"

// Edits the system design in place. The two sections are independent, so closing one hides its
// rows without touching their values.
void DrawSystemTab(CDefaultSettings& settings) {
  SystemDesignSettings& system = settings.systemDesign;
  if (BeginSettingsSection("システム", "システムの基本設定")) {
    // Stores 0 for Shift_JIS and 1 for UTF-8, following the order of the captions.
    SettingsChoiceRow("シナリオファイルの文字コード", &system.scenarioEncodeType,
                      {"シフトJIS", "UTF8"});
    SettingsSwitchRow("内部動作にUTF8モードを使用する", &system.enableUTF8,
                      "※特殊な場合を除き変更不可");
    EndSettingsSection();
  }
  if (BeginSettingsSection("オーバーラップ設定", "画像のオーバーラップ命令の詳細を設定します")) {
    // The three timers are counted in frames. The row sets no limits, so zero and negative numbers
    // can be entered here.
    SettingsIntRow("フェードインタイマ", &system.overlapFadeinTimer,
                   "フェードイン時間(フレーム)指定します");
    SettingsIntRow("フェードアウトタイマ", &system.overlapFadeoutTimer,
                   "フェードアウト時間(フレーム)指定します");
    SettingsIntRow("フェードアウトディレイタイマ", &system.overlapFadeoutDelayTimer,
                   "フェードアウトが始まるまでの時間(フレーム)指定します");
    SettingsSwitchRow("オーバーラップ時にレイヤの中心位置をリセットする",
                      &system.enableOverlapResetCenter,
                      "オーバーラップ時に画像の中心位置をリセットするかどうか設定します");
    EndSettingsSection();
  }
}

void DrawMenuTab(CDefaultSettings& settings) {
  SystemDesignSettings& system = settings.systemDesign;
  if (BeginSettingsSection("緊急回避", "緊急回避ボタンを押した時に関する設定をします")) {
    // Only the file names of the image and the sound are edited. The sound row has a button that
    // empties its name; the image row can only replace one file with another.
    SettingsImageRow("緊急回避時に表示する画像", &system.emergencyImage.file);
    SettingsSoundRow("緊急回避時に再生するサウンド", &system.emergencySound.file);
    EndSettingsSection();
  }
}

void DrawVoiceTab(CDefaultSettings& settings) {
  SystemDesignSettings& system = settings.systemDesign;
  if (BeginSettingsSection("音声合成ボイス", "音声合成ボイスに関する設定をします")) {
    // The row returns the switch's state after a possible click, so the three rows below come and
    // go in the same frame. Switching off only hides them; their values stay.
    if (SettingsSwitchRow("音声合成テキスト読み上げ機能を使用する", &system.enableAutoVoice)) {
      SettingsFileRow("ナレーションのボイスHTS", &system.normalVoiceHts);
      SettingsTextRow("主人公の名前", &system.playerName);
      SettingsFileRow("主人公のボイスHTS", &system.playerVoiceHts);
    }
    EndSettingsSection();
  }
}

void DrawLanguageTab(CDefaultSettings& settings) {
  SystemDesignSettings& system = settings.systemDesign;
  // A closed section has added no indent, so leaving here without EndSettingsSection is right.
  if (!BeginSettingsSection("言語設定", "多言語対応に関する設定を変更します")) return;
  if (SettingsSwitchRow("多言語対応オプションを有効にする", &system.enableMultiLanguageConfig)) {
    // This section lies inside the outer one and has its own end call, which takes back only its
    // own indent.
    if (BeginSettingsSection("初期言語", "起動時の初期言語を設定します")) {
      // Only Japanese (0) and English (1) are offered. If the stored number is something else,
      // such as 2, neither button is marked and the number stays until one is pressed.
      SettingsChoiceRow("初期言語", &system.defaultLanguage, {"日本語", "英語"});
      EndSettingsSection();
    }
    // The engine's language numbers: 0 Japanese, 1 English, 2 and 3 simplified and traditional
    // Chinese.
    static const char* const kLanguageSwitches[] = {"日本語オプション有効", "英語オプション有効",
                                                    "中国語 (簡体字）オプション有効",
                                                    "中国語 (繁体字）オプション有効"};
    // The loop index is both the caption's place in the table and the language number in the
    // settings, so the table's order must not change on its own.
    for (size_t language = 0; language < 4; ++language) {
      SettingsSwitchRow(kLanguageSwitches[language], &system.enableMultiLanguage[language]);
    }
  }
  EndSettingsSection();
}

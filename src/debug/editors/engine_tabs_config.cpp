// The tabs of 基本設定 over config.kuvsettings, button.kuvsettings and backlog.kuvsettings: the
// configuration screen, the galleries' and scene lists' sounds, the buttons' sounds and the
// backlog.
#include "debug/editors/engine_settings_tabs.h"
#include "debug/editors/settings_rows.h"
#include "settings/default_settings.h"

// The rows write straight into `settings` as the user edits them, and nothing is saved here. The
// switches are drawn for both interface types, the background section for type 0 only.
void DrawConfigTab(CDefaultSettings& settings) {
  ConfigDesignSettings& config = settings.configDesign;
  if (BeginSettingsSection("インターフェース", "")) {
    // The row stores the index of the pressed caption: 0 for the system type, 1 for the user type.
    // The order of the captions is therefore part of the saved meaning.
    SettingsChoiceRow("インターフェースタイプの設定", &config.configType,
                      {"システムタイプ", "ユーザタイプ"});
    EndSettingsSection();
  }
  // This switch lives in the system design, unlike its neighbours, which belong to the
  // configuration design.
  SettingsSwitchRow("演出切り替えシステム有効", &settings.systemDesign.enableEffectSwitchSystem,
                    "コンフィグのエフェクト設定を有効にします");
  SettingsSwitchRow("強制4x3モード有効", &config.enable4x3mode,
                    "強制4x3モードの設定を有効にします");
  SettingsSwitchRow("メッセージウィンドウのフォントサイズ変更設定有効", &config.enableFontSize,
                    "メッセージウィンドウのフォントサイズ変更を有効にします。"
                    "メッセージウィンドウの画像が対応していないと使用することが出来ませんのでご注意"
                    "ください。");
  SettingsSwitchRow("ネットワークの設定項目有効", &config.enableNetworkConfig,
                    "コンフィグ画面のネットワーク項目の設定を有効/無効にします");
  SettingsSwitchRow("「ゲームの進行状況をリセット」の項目有効", &config.enableGameResetConfig,
                    "コンフィグ画面のゲームの進行状況をリセットボタンを有効/無効にします");
  SettingsSwitchRow("「ゲームパッド」の項目有効", &config.enablePadConfig,
                    "コンフィグ画面のゲームパッド項目の設定を有効/無効にします");
  SettingsSwitchRow("BGVボリューム有効", &config.enableBGVVolume,
                    "コンフィグ画面のBGVボリュームを有効にします");
  // No section is open at this point, so returning early leaves no indent behind. A row added
  // below this line appears for type 0 only.
  if (config.configType != 0) return;
  if (BeginSettingsSection("コンフィグ背景画像", "コンフィグ画面の背景画像の設定")) {
    ElementSettings& background = config.systemConfigBG;
    if (SettingsSwitchBlock("コンフィグ背景画像有効", &background.enable)) {
      // The preview gets a default colour instead of background.color, so the colour picked in the
      // next row does not tint it.
      SettingsImageRow("画像(動画も指定できます)", &background.file, SettingsColor{});
      SettingsColorRow("画像の色/不透明度", &background.color);
      SettingsPointRow("位置", &background.position);
    }
    // Called whether the switch is on or off, because the block indents in both cases.
    EndSettingsSwitchBlock();
    // The flag is read again after the switch was drawn, so a click swaps the image rows for the
    // plain colour row in the same frame.
    if (!background.enable) SettingsColorRow("コンフィグ画面背景色", &config.systemConfigBGColor);
    EndSettingsSection();
  }
}

// The gallery's switches and sounds are kept in the configuration design, not in a record of their
// own.
void DrawGalleryTab(CDefaultSettings& settings) {
  ConfigDesignSettings& config = settings.configDesign;
  if (BeginSettingsSection("基本設定", "ギャラリーモードの基本的な設定を行います")) {
    SettingsSwitchRow("BGM再生ウィンドウ有効", &config.enableBGMWindow);
    SettingsSwitchRow("差分判定に厳密モードを使用", &config.enableStrictMode);
    SoundEffectRows(&config.cgmodeSounds);
    EndSettingsSection();
  }
}

void DrawSceneTab(CDefaultSettings& settings) {
  if (BeginSettingsSection("基本設定", "シーンモードの基本的な設定を行います")) {
    SoundEffectRows(&settings.configDesign.scenemodeSounds);
    EndSettingsSection();
  }
}

void DrawButtonTab(CDefaultSettings& settings) {
  if (BeginSettingsSection("サウンド設定", "サウンドの設定を行います")) {
    SoundEffectRows(&settings.buttonSounds);
    EndSettingsSection();
  }
}

// Gathers values from two places: the jump switch comes from the configuration design's game data,
// the fonts from the backlog design.
void DrawBacklogTab(CDefaultSettings& settings) {
  if (BeginSettingsSection("基本設定", "")) {
    SettingsSwitchRow("バックログジャンプシステム有効",
                      &settings.configDesign.gameData.enableBacklogJumpSystem);
    EndSettingsSection();
  }
  if (BeginSettingsSection("名前欄設定", "バックログのネーム欄についての設定をします")) {
    // This panel and the one for the message text have the same title. They do not share their
    // open state, because the panel pushes a row number around each of its headers.
    FontSettingsPanel("フォント設定", &settings.backlogDesign.name.multiFontInfo);
    EndSettingsSection();
  }
  if (BeginSettingsSection("メッセージ設定", "バックログのメッセージ部分について設定します")) {
    FontSettingsPanel("フォント設定", &settings.backlogDesign.text.multiFontInfo);
    EndSettingsSection();
  }
}

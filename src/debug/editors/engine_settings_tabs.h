// The tabs of 基本設定, the engine-configuration editor: each draws the rows of its part of the
// design records, edited in place.
#pragma once

class CDefaultSettings;
struct SoundEffectSettings;

void DrawSystemTab(CDefaultSettings& settings);      // 基本設定
void DrawMenuTab(CDefaultSettings& settings);        // メニュー
void DrawConfigTab(CDefaultSettings& settings);      // コンフィグ
void DrawGalleryTab(CDefaultSettings& settings);     // ギャラリーモード
void DrawSceneTab(CDefaultSettings& settings);       // シーンモード
void DrawButtonTab(CDefaultSettings& settings);      // ボタン/選択肢
void DrawSaveLoadTab(CDefaultSettings& settings);    // セーブロード
void DrawMessageTab(CDefaultSettings& settings);     // メッセージウィンドウ
void DrawBacklogTab(CDefaultSettings& settings);     // バックログ
void DrawVoiceTab(CDefaultSettings& settings);       // ボイス
void DrawLanguageTab(CDefaultSettings& settings);    // 言語設定
void DrawSmartPhoneTab(CDefaultSettings& settings);  // スマートフォン

// The sound rows オープン, クローズ, クリック, オーバー, キャンセル, and 削除 with `withDelete`.
void SoundEffectRows(SoundEffectSettings* sounds, bool withDelete = false);
// A small button noted for tests under its label; true when pressed.
bool NotedSmallButton(const char* label);

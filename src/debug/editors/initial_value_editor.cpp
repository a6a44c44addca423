// 初期値設定: the user options edited live and written as the shipped defaults.
#include <imgui.h>

#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "debug/editors/settings_rows.h"
#include "kit/imgui_items.h"
#include "settings/global_config.h"

namespace {

constexpr float kSliderWidth = 200.0f;

// Without a help text no marker is drawn, since HelpMarker ignores an empty string.
void Check(const char* label, bool* value, const char* help = "") {
  IconCheckbox(label, value);
  HelpMarker(help);
}

// Offers a range of 0 to 100. That range limits dragging only: a stored value outside it is not
// corrected by being drawn, and ImGui lets a number typed after Ctrl+click go beyond it. The label
// is also the widget's id, so two sliders in one node need different labels.
void Slider(const char* label, int32_t* value, const char* help = "") {
  ImGui::SetNextItemWidth(kSliderWidth);
  ImGui::SliderInt(label, value, 0, 100, "%d");
  KitImGuiNoteItem(label);
  HelpMarker(help);
}

void SystemNode(CGlobalConfig& options) {
  Check("オートセーブ", &options.enableAutoSave);
  Check("バックログジャンプ", &options.enableBacklogJump);
  Check("ネットワーク", &options.enableNetwork,
        "ネットワークアップデートやオンラインニュースなど、ネットワークに関する機能を使用します");
  Check("データアップロード", &options.enableDataUpload,
        "ランクングなど、ネットワークにデータを送信するかどうかを指定します。\n"
        "ネットワークが有効でない場合は自動的にオフになります");
  Check("BGMモードを有効", &options.enableBGMMode, "ギャラリーなどでBGMモードを有効にします");
  static const char* const kLanguages[] = {"日本語", "英語"};
  // The combo works on a copy, because only 1 means English and anything else is shown as
  // Japanese. A stored 2, for example, appears as the first entry but remains 2 until the combo
  // reports a change.
  int language = options.languageMode == 1 ? 1 : 0;
  ImGui::SetNextItemWidth(kSliderWidth);
  if (ImGui::Combo("言語設定", &language, kLanguages, 2)) options.languageMode = language;
  HelpMarker("システムのデフォルト言語を指定します");
  Check("強制4:3モードのコンフィグ設定を有効", &options.enable4x3mode);
  Check("強制4:3モード", &options._4x3mode);
  ImGui::Checkbox("ストーリースキップ", &options.enableStorySkip);
  Slider("ゲームスキップスピード", &options.skipSpeed,
         "CTRLやスキップを押したときのゲームのスキップスピードを設定します\n"
         "100に近いほど高速にスキップします");
}

// Five volumes, each written to the live options while the slider moves.
void SoundNode(CGlobalConfig& options) {
  Slider("マスターボリューム", &options.masterVolume);
  Slider("BGMボリューム", &options.bgmVolume);
  Slider("SEボリューム", &options.soundEffectVolume);
  Slider("システムSEボリューム", &options.systemSoundVolume);
  Slider("特殊SEボリューム", &options.eroSoundEffectVolume);
}

void VoiceNode(CGlobalConfig& options) {
  Slider("ボイスボリューム", &options.voiceVolume);
  Slider("バックグラウンドボイスボリューム", &options.backgroundVoiceVolume);
  Check("ポイスブースト", &options.enableVoiceBoost);
  Check("ボイスキープ", &options.enableVoiceKeep);
  Check("自動テキスト読み上げ", &options.enableAutoVoice);
}

// Mixes sliders for speeds and opacity with plain switches. The switches are independent here:
// turning one on does not change or hide another.
void TextNode(CGlobalConfig& options) {
  Slider("メッセージ速度", &options.messageSpeed);
  Slider("オートモード速度", &options.automodeSpeed);
  Slider("メッセージウィンドウ不透明度", &options.windowAlpha);
  Check("未読スキップ", &options.enableSkipMode);
  Check("既読時テキストを瞬間表示", &options.enableSkipModeFast);
  Check("既読時テキストを半透明", &options.enableSkipModeAlpha);
  Check("選択肢後のスキップモード継続", &options.ContinueSkipmodeAfterChoice);
  Check("選択肢後のオートモード継続", &options.ContinueAutomodeAfterChoice);
  Check("オートモード時音声再生待機", &options.StandbyForSoundReproductionInAutomode);
  Check("ドラマチックモード", &options.enableDramaticMode);
  Check("ウィンドウ自動切り替え", &options.AutomaticWindowSwitching);
  Check("フォント太字", &options.enableFontBold);
  Check("フォント縁取り", &options.enableFontEdge);
  Check("フォントの影", &options.enableFontShadow);
}

void InterfaceNode(CGlobalConfig& options) {
  Check("タブレットモード", &options.enableTabletMode);
  Check("ゲームパッド有効", &options.enablePad);
  Check("クリックエフェクト", &options.enableClickEffect);
  Check("ロングプレススキップ", &options.enableLongPressSkip);
}

// A tree node, closed at first; the rows only while it is open.
void Node(const char* title, void (*rows)(CGlobalConfig&), CGlobalConfig& options) {
  // The title is the node's id and also the scope for the ids of the rows inside, so equal labels
  // in different nodes do not clash.
  const bool open = ImGui::TreeNode(title);
  KitImGuiNoteItem(title);
  if (!open) return;
  rows(options);
  ImGui::TreePop();
}

}  // namespace

// Called each frame; does nothing while the editor is closed. Otherwise it draws the window and
// hands the live options to one node after another.
void CDebugSystem::DrawInitialValueEditor() {
  if (!initialValueEditorOpen) return;
  const bool shown =
      windowPlacer.Begin(DebugWindowSlot::kInitialValues, "初期値設定", &initialValueEditorOpen);
  // Without a configuration object the window still appears, but empty.
  if (shown && g_globalConfig) {
    // A reference and not a copy: a change reaches the running game's options at once, before
    // anything is saved.
    CGlobalConfig& options = *g_globalConfig;
    ImGui::TextUnformatted("システムの初期値を設定します");
    Node("システム", SystemNode, options);
    Node("サウンド", SoundNode, options);
    Node("ボイス", VoiceNode, options);
    Node("テキスト", TextNode, options);
    Node("インターフェース", InterfaceNode, options);
    // A lambda without captures converts to the plain function pointer that Node takes; one with
    // captures would not compile here.
    Node(
        "その他", [](CGlobalConfig& o) { Check("ユーザフラグ", &o.userFlag1); }, options);
    ImGui::Separator();
    // The edits are already in the options, so the button only has them saved. Changes made
    // without pressing it are not written by this window.
    if (ImGui::Button("デフォルト設定を保存")) options.SaveUserAndDefault();
    KitImGuiNoteItem("デフォルト設定を保存");
  }
  // ImGui requires End for each Begin, even when Begin returned false, so this stands outside the
  // condition.
  ImGui::End();
}

// The settings pages: system, text, input, sound, other settings and help. Each edits the user
// options in place; the options file is written when the screen closes.
#include <imgui.h>

#include <algorithm>
#include <array>

#include "base/log.h"
#include "io/button_host.h"
#include "io/imgui_backend.h"
#include "io/input.h"
#include "kit/imgui_items.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "system/config/system_config.h"
#include "system/dialog/dialog_manager.h"

namespace {

constexpr float kToggleHeight = 200.0f;
constexpr float kRowHeight = 220.0f;
constexpr int32_t kWindowModeBlockFrames = 30;

// The adjacent literals join into one string, which DrawCredits shows unformatted; each line needs
// its own "\n".
constexpr char kCredits[] =
    "kuv - an engine for script-driven adventure games.\n"
    "\n"
    "This program uses the following libraries, under their own licences.\n"
    "\n"
    "SDL2 - Simple DirectMedia Layer\n"
    "  zlib licence. Copyright (C) 1997-2022 Sam Lantinga.\n"
    "\n"
    "FreeType\n"
    "  Portions of this software are copyright (C) The FreeType Project\n"
    "  (www.freetype.org). All rights reserved. FreeType Licence.\n"
    "\n"
    "libpng\n"
    "  PNG Reference Library License version 2. Copyright (c) 1995-2022 The PNG\n"
    "  Reference Library Authors.\n"
    "\n"
    "libjpeg-turbo\n"
    "  This software is based in part on the work of the Independent JPEG Group.\n"
    "  IJG licence and the Modified (3-clause) BSD licence.\n"
    "\n"
    "libogg, libvorbis and libvorbisfile\n"
    "  BSD licence. Copyright (c) 2002-2020 Xiph.org Foundation.\n"
    "\n"
    "Opus and opusfile\n"
    "  BSD licence. Copyright (c) 2001-2020 Xiph.Org Foundation and contributors.\n"
    "\n"
    "FFmpeg (libavcodec, libavformat, libavutil, libswscale, libswresample)\n"
    "  GNU Lesser General Public License version 2.1 or later; linked dynamically.\n"
    "  Copyright (c) the FFmpeg developers.\n"
    "\n"
    "Dear ImGui\n"
    "  MIT licence. Copyright (c) 2014-2021 Omar Cornut.\n"
    "\n"
    "TinyXML\n"
    "  zlib licence. Original code by Lee Thomason.\n"
    "\n"
    "cereal\n"
    "  BSD licence. Copyright (c) 2013-2022, Randolph Voorhies, Shane Grant.\n"
    "\n"
    "RapidJSON\n"
    "  MIT licence. Copyright (C) 2015 THL A29 Limited, a Tencent company, and Milo Yip.\n"
    "\n"
    "POCO C++ Libraries\n"
    "  Boost Software License 1.0. Copyright (c) 2004-2022, Applied Informatics\n"
    "  Software Engineering GmbH. and Contributors.\n"
    "\n"
    "LZ4\n"
    "  BSD 2-clause licence. Copyright (c) 2011-2020, Yann Collet.\n"
    "\n"
    "Boost C++ Libraries\n"
    "  Boost Software License 1.0.\n";

// An entry with fewer than seven names leaves the rest null: "helpMenuAutomode" has three pictures
// and four nulls, which DrawHelpPage passes over.
struct HelpEntry {
  const char* id;
  std::array<const char*, 7> images;
};

// Pictures: a file of the image folder, "menu:" and an adventure menu button, or "backlog:" and
// the backlog window's button.
constexpr HelpEntry kHelpEntries[] = {
    {"helpMessage",
     {"M_left-click", "M_wheel-down", "T_single-tap", "K_space", "K_return", "K_down", "K_z"}},
    {"helpMenuSkipmode",
     {"menu:skip", "M_leftclick-and-hold", "T_long-tap", "K_ctrl", "K_shift", "K_s", "K_f8"}},
    {"helpMenuAutomode", {"menu:automode", "T_swipe-right", "K_f7"}},
    {"helpMenuBacklog", {"menu:backlog", "M_wheel-up", "T_swipe-up", "K_up"}},
    {"helpMenuBack", {"menu:back", "M_right-click", "T_swipe-left", "K_esc", "K_x"}},
    {"helpMenuSceneSkip", {"menu:next", "K_f9"}},
    {"helpMenuWindowmode", {"menu:windowmode", "K_f1"}},
    {"helpMenuConfig", {"menu:config", "T_swipe-down", "K_f2"}},
    {"helpMenuSave", {"menu:save", "K_f3"}},
    {"helpMenuLoad", {"menu:load", "K_f4"}},
    {"helpMenuQuickSave", {"menu:quicksave", "K_f5"}},
    {"helpMenuQuickLoad", {"menu:quickload", "K_f6"}},
    {"helpMenuSound", {"menu:volume"}},
    {"helpMenuTitle", {"menu:title"}},
    {"helpMenuExit", {"menu:quit", "K_alt+F4"}},
    {"helpMenuVoiceIcon", {"menu:voicerepeat"}},
    {"helpMenuBacklogJump", {"backlog:backlogjump"}},
    {"helpMenuGalleyNext", {"M_left-click", "T_single-tap", "T_swipe-left"}},
    {"helpMenuGalleyPrev", {"T_swipe-right"}},
    {"helpMenuGalleyZoom", {"M_wheel-up", "M_wheel-down", "T_pinch-in", "T_pinch-out"}},
    {"helpMenuGalleyExit", {"M_right-click", "T_swipe-up", "T_swipe-down", "K_x", "K_esc"}},
};

// Gives default-built settings while no game settings are loaded, so the pages can read the design
// switches without a null test.
const ConfigDesignSettings& ConfigDesign() {
  static const ConfigDesignSettings defaults;
  return g_defaultSettings ? g_defaultSettings->configDesign : defaults;
}
const SystemDesignSettings& SystemDesign() {
  static const SystemDesignSettings defaults;
  return g_defaultSettings ? g_defaultSettings->systemDesign : defaults;
}

}  // namespace

void CSystemConfig::DrawSystemPage() {
  CGlobalConfig* options = g_globalConfig;
  // Leaves before the first BeginSection, so each section that is begun is also ended.
  // DrawLanguageBox uses the options without a test of its own and relies on this one.
  if (!options) return;
  const ConfigDesignSettings& design = ConfigDesign();
  BeginSection("screen", "screen");
  // The option is a number while the switch edits a bool, so a local copy is switched and written
  // back only on a click. Any mode other than 0 shows as full screen.
  bool fullScreen = options->windowMode != 0;
  if (ToggleRow("\uF108", "screenmode", &fullScreen, kToggleHeight)) {
    options->windowMode = fullScreen ? 1 : 0;
    // When the chosen mode cannot be applied, the option goes back to 0 and is applied again, so
    // the stored value matches the window mode last asked for.
    if (!options->ApplyWindowMode()) {
      options->windowMode = 0;
      options->ApplyWindowMode();
    }
    if (CInput* input = g_buttonHost.input) {
      // Input is blocked for 30 frames after the change. The current and the previous buttons are
      // both cleared, so that comparing the two shows neither a press nor a release.
      input->BlockInput(kWindowModeBlockFrames);
      input->buttons = 0;
      input->prevButtons = 0;
    }
  }
  bool effects = options->effectMode == 3;
  ToggleRow("\uF16A", "effect", &effects, kToggleHeight);
  // Written on every draw, not just after a click: 3 stays 3, and any other stored value becomes 1
  // as soon as the page is shown.
  options->effectMode = effects ? 3 : 1;
  if (design.enable4x3mode) ToggleRow("\uF26C", "4x3mode", &options->_4x3mode, kToggleHeight);
  EndSection();

  if (SystemDesign().enableMultiLanguageConfig) {
    BeginSection("language", "language");
    DrawLanguageBox();
    EndSection();
  }
  BeginSection("gamedata", "gamedata");
  ToggleRow("\uF0A0", "autosave", &options->enableAutoSave, kToggleHeight);
  EndSection();
  if (design.enableNetworkConfig) {
    BeginSection("network", "network");
    ToggleRow("\uF019", "network", &options->enableNetwork, kToggleHeight);
    EndSection();
  }
}

void CSystemConfig::DrawLanguageBox() {
  // The position in this list is the number stored in pendingLanguageMode and the index into
  // enableMultiLanguage, so the order must not change.
  static constexpr const char* kLanguages[] = {"japanese", "english", "simplified", "traditional"};
  // The running row number goes into the ImGui ID, which keeps the widgets of different rows apart
  // even where their labels are equal.
  ImGui::PushID(rowCount++);
  ImGui::BeginChild("languagemode", ImVec2(0.0f, 350.0f), true);
  ImGui::TextUnformatted(Label("\uF1AB", "languagemode").c_str());
  ImGui::PushStyleColor(ImGuiCol_Text, sheet.textDesc());
  ImGui::TextWrapped("%s", Description("languagemode").c_str());
  ImGui::PopStyleColor();
  const SystemDesignSettings& design = SystemDesign();
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kLanguages)); ++i) {
    // A language that is switched off is left out while the others keep their numbers: without
    // "english", "simplified" is still 2. The skip comes before PushID, so there is nothing to
    // pop.
    if (!design.enableMultiLanguage[static_cast<size_t>(i)]) continue;
    ImGui::PushID(i);
    // The choice applies from the next start; the screen stays in the current language.
    const bool pressed =
        MenuButton(texts.Label(kLanguages[i], language).c_str(), ImVec2(400.0f, 50.0f),
                   g_globalConfig->pendingLanguageMode == i);
    KitImGuiNoteItem(kLanguages[i]);
    // The press is kept in a local until here so that KitImGuiNoteItem runs straight after the
    // button, pressed or not.
    if (pressed) g_globalConfig->pendingLanguageMode = i;
    ImGui::PopID();
  }
  ImGui::EndChild();
  ImGui::PopID();
}

void CSystemConfig::DrawTextPage() {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  // Description() puts the information icon in front of the text even when there is none, so an id
  // without a description passes an empty string instead of a lone icon. These rows have neither a
  // mute nor a test button.
  auto volume = [this](const char* icon, const char* id, int32_t* value) {
    const bool described = !texts.Description(id, language).empty();
    VolumeRow(Label(icon, id), described ? Description(id) : std::string(), value, nullptr, false);
  };
  BeginSection("text", "text");
  volume("\uF27A", "textspeed", &options->messageSpeed);
  volume("\uF1FC", "textwindowopacity", &options->windowAlpha);
  DrawTextSample();
  ToggleRow("\uF007", "dramaticmode", &options->enableDramaticMode, kToggleHeight);
  EndSection();

  BeginSection("font", "font");
  ToggleRow("\uF031", "fontedge", &options->enableFontEdge, kToggleHeight);
  ToggleRow("\uF031", "fontshadow", &options->enableFontShadow, kToggleHeight);
  ToggleRow("\uF032", "fontbold", &options->enableFontBold, kToggleHeight);
  // The size row appears only when the game's design allows it; the other font switches are shown
  // regardless.
  if (ConfigDesign().enableFontSize) DrawFontSizeRow();
  EndSection();

  BeginSection("backlog", "backlog");
  ToggleRow("\uF017", "backlogjump", &options->enableBacklogJump, kToggleHeight);
  EndSection();

  BeginSection("skip", "skip");
  ToggleRow("\uF04E", "textskip", &options->enableSkipMode, kToggleHeight);
  ToggleRow("\uF04E", "readsemiTransparent", &options->enableSkipModeAlpha, kToggleHeight);
  ToggleRow("\uF050", "readingMomentDisplay", &options->enableSkipModeFast, kToggleHeight);
  ToggleRow("\uF04E", "continueskipmode", &options->ContinueSkipmodeAfterChoice, kToggleHeight);
  EndSection();

  BeginSection("auto", "auto");
  volume("\uF04B", "automodespeed", &options->automodeSpeed);
  ToggleRow("\uF04B", "continueautomode", &options->ContinueAutomodeAfterChoice, kToggleHeight);
  ToggleRow("\uF130", "stanbyvoiceautomode", &options->StandbyForSoundReproductionInAutomode,
            kToggleHeight);
  EndSection();
}

void CSystemConfig::DrawTextSample() {
  // Counted as a row like the others, though no ID is pushed: the child window's name is used once
  // on this page.
  ++rowCount;
  ImGui::TextUnformatted(Label("\uF0E6", "textSample").c_str());
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 8.0f);
  // The sample is typed in black, so its box takes the game's own child colour: a light one
  // keeps it readable over a dark screen.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, sheet.Color(kStyleChildBg));
  // The width follows the window the sample is drawn in: 1000 wide gives a box of 900.
  ImGui::BeginChild("TextSample", ImVec2(ImGui::GetWindowWidth() * 0.9f, 70.0f), true);
  // Revealed as the message window reveals a line: a character (three bytes of Japanese) a
  // step, the whole text held for 20 steps before it starts again.
  sampleCounter += static_cast<float>(g_globalConfig->messageSpeed) / 50.0f * 2.0f;
  const std::string& sample = texts.Label("textspeedSample", language);
  // Halved and cut to a whole step before it becomes bytes. At speed 50 the counter grows by 2 a
  // frame, which is one step or 3 bytes; at speed 100 it grows by 4, which is 6 bytes. At speed 0
  // it stands still.
  const size_t reached = static_cast<size_t>(static_cast<int32_t>(sampleCounter * 0.5f)) * 3;
  // The 60 bytes are the 20 steps of the hold. A sample of 30 bytes starts again once reached is
  // above 90; the reset shows from the next frame, as this one still uses the old value.
  if (reached > sample.size() + 60) sampleCounter = 0.0f;
  // During the hold reached lies beyond the end of the text, so it is limited to the text's size
  // before the length is fitted.
  const size_t shown = Utf8FittingLength(sample, std::min(reached, sample.size()));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
  // The end is given as a pointer, so the text can stop in the middle of the string without a
  // shortened copy.
  ImGui::TextUnformatted(sample.data(), sample.data() + shown);
  ImGui::PopStyleColor();
  ImGui::EndChild();
  // The pops undo the pushes in reverse around the child window: its text colour inside it, then
  // its background and its rounding after EndChild.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

void CSystemConfig::DrawFontSizeRow() {
  ImGui::PushID(rowCount++);
  ImGui::BeginChild("fontsize", ImVec2(0.0f, kRowHeight), true);
  ImGui::TextUnformatted(Label("\uF035", "fontsize").c_str());
  ImGui::PushStyleColor(ImGuiCol_Text, sheet.textDesc());
  ImGui::TextWrapped("%s", Description("fontsize").c_str());
  ImGui::PopStyleColor();
  // A reference to the option itself, so the slider, the clamp and the reset all take effect in
  // place. The null test is the one in DrawTextPage.
  float& size = g_globalConfig->mainFontSize;
  ImGui::SetNextItemWidth(380.0f);
  // ImGui shows nothing of a label that begins with "##"; it serves as the slider's ID alone.
  ImGui::SliderFloat("####005", &size, 0.5f, 2.0f, "%.3f");
  KitImGuiNoteItem("fontsize");
  // An ImGui slider also accepts a typed number, which may lie outside its ends: 3.0 typed in
  // becomes 2.0 here. A stored size out of range is corrected in the same way.
  size = std::clamp(size, 0.5f, 2.0f);
  if (MenuButton(Label("\uF071", "reset").c_str(), ImVec2(150.0f, 45.0f), false)) {
    PlaySound(okSound);
    size = 1.0f;
  }
  KitImGuiNoteItem("fontsizeReset");
  ImGui::EndChild();
  ImGui::PopID();
}

void CSystemConfig::DrawInputPage() {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  BeginSection("tablet", "tablet");
  ToggleRow("\uF10A", "tabletmode", &options->enableTabletMode, kToggleHeight);
  EndSection();
  BeginSection("mouse", "mouse");
  ToggleRow("\uF245", "longpressskip", &options->enableLongPressSkip, kToggleHeight);
  ToggleRow("\uF005", "clickeffect", &options->enableClickEffect, kToggleHeight);
  EndSection();
  // The gamepad section is drawn only when the game's design has it; otherwise enablePad keeps its
  // value and cannot be changed on this page.
  if (ConfigDesign().enablePadConfig) {
    BeginSection("pad", "GAMEPAD");
    ToggleRow("\uF11B", "gamepad", &options->enablePad, kToggleHeight);
    EndSection();
  }
}

void CSystemConfig::DrawSoundPage() {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  // As on the text page, an id without a description gets an empty string instead of a lone icon.
  // Here the result is returned too, since it tells the caller that the test button was pressed.
  auto volume = [this](const char* icon, const char* id, int32_t* value, bool* mute, bool hasTest) {
    const bool described = !texts.Description(id, language).empty();
    return VolumeRow(Label(icon, id), described ? Description(id) : std::string(), value, mute,
                     hasTest);
  };
  BeginSection("master", "master");
  volume("\uF028", "masterVolume", &options->masterVolume, &options->masterMute, false);
  EndSection();
  BeginSection("BGM", "BGM");
  volume("\uF001", "bgmVolume", &options->bgmVolume, &options->bgmMute, false);
  EndSection();

  BeginSection("se", "SE");
  // Each test button plays an object of its own sound group, so what is heard belongs to the
  // slider beside it. The rows of the master and BGM volumes have no test.
  if (volume("\uF1C7", "seVolume", &options->soundEffectVolume, &options->soundEffectMute, true))
    PlaySound(seTest);
  if (volume("\uF1C7", "systemseVolume", &options->systemSoundVolume, &options->systemSoundMute,
             true))
    PlaySound(systemSeTest);
  if (volume("\uF1C7", "hseVolume", &options->eroSoundEffectVolume, &options->eroSoundEffectMute,
             true))
    PlaySound(hseTest);
  EndSection();

  BeginSection("voice", "voice");
  if (volume("\uF130", "voiceVolume", &options->voiceVolume, &options->voiceMute, true))
    PlaySound(voiceTest.voice);
  if (ConfigDesign().enableBGVVolume) {
    volume("\uF130", "bgvVolume", &options->backgroundVoiceVolume, &options->backgroundVoiceMute,
           false);
  }
  ToggleRow("\uF130", "voiceboost", &options->enableVoiceBoost, kToggleHeight);
  ToggleRow("\uF130", "voicekeep", &options->enableVoiceKeep, kToggleHeight);
  // The two automatic voices have a switch and a volume each. They pass no mute flag, so their
  // sliders have no mute button.
  if (SystemDesign().enableAutoVoice) {
    ToggleRow("\uF130", "voiceauto1", &options->enableAutoVoice1, kToggleHeight);
    volume("\uF130", "voiceauto1volume", &options->normalAutoVoiceVolume, nullptr, false);
    ToggleRow("\uF130", "voiceauto2", &options->enableAutoVoice2, kToggleHeight);
    volume("\uF130", "voiceauto2volume", &options->playerAutoVoiceVolume, nullptr, false);
  }
  EndSection();

  BeginSection("charactervoice", "CHARACTERVOICE");
  for (int32_t i = 0; i < kConfigVoiceCount; ++i) {
    const ConfigVoiceEntry& entry = voices[static_cast<size_t>(i)];
    // Absent characters are passed over without renumbering: i stays the number in "voiceNN" and
    // the index of the character's volume and mute options, so "voice05" uses element 5 even when
    // "voice04" is absent.
    if (!entry.present) continue;
    // Every character's child window has the same name, so the index must be in the ID to keep the
    // windows and their widgets apart.
    ImGui::PushID(i);
    // A row with a face is 220 high to make room for the picture; without one 96 is enough for the
    // name and the volume widgets.
    ImGui::BeginChild("character", ImVec2(0.0f, entry.face ? kRowHeight : 96.0f), false);
    // The entries carry Japanese and English names; the Chinese languages show the English one.
    std::string name = language == 0 ? entry.nameJpn : entry.nameEng;
    // An entry may have its name in just one language; the other language's name is then shown
    // instead of a blank.
    if (name.empty()) name = language == 0 ? entry.nameEng : entry.nameJpn;
    ImGui::TextUnformatted(("\uE029 " + name).c_str());
    CharacterVolumeRow(&options->characterVoiceVolume[static_cast<size_t>(i)],
                       &options->characterVoiceMute[static_cast<size_t>(i)], entry.testFile);
    // A face object alone is not enough, as drawing needs its loaded texture. The picture is shown
    // at its own size, not scaled to the row.
    if (entry.face && entry.face->loaded) {
      ImGui::Image(
          ImGuiTextureIdFromGraph(entry.face->graph),
          ImVec2(static_cast<float>(entry.face->width), static_cast<float>(entry.face->height)));
    }
    ImGui::EndChild();
    ImGui::PopID();
  }
  EndSection();
}

void CSystemConfig::DrawOtherPage() {
  CGlobalConfig* options = g_globalConfig;
  if (!options) return;
  // The two patch switches appear only when their option is marked available. They are drawn
  // before the first section, so they have no icon column beside them.
  if (options->nudeModeAvailable)
    ToggleRow("", "hadakaPatch", &options->nudeModeEnabled, kToggleHeight);
  if (options->waterGunAvailable)
    ToggleRow("", "waterGunPatch", &options->waterGunEnabled, kToggleHeight);

  BeginSection("initialize", "initialize");
  DrawResetRow("initializeDialogSettings", kDialogDialogConfirm, true);
  DrawResetRow("initializeSettings", kDialogInitialize, true);
  // Resetting the game is offered only when the design allows it, and it is the one reset row
  // whose button plays no sound.
  if (ConfigDesign().enableGameResetConfig)
    DrawResetRow("initlizegameflag", kDialogInitializeGame, false);
  EndSection();

  BeginSection("license", "license2");
  DrawCredits();
  EndSection();
}

void CSystemConfig::DrawResetRow(const char* id, int32_t dialogKind, bool withSound) {
  ImGui::PushID(rowCount++);
  ImGui::BeginChild(id, ImVec2(0.0f, kRowHeight), true);
  ImGui::TextUnformatted(Label("\uF06A", id).c_str());
  ImGui::PushStyleColor(ImGuiCol_Text, sheet.textDesc());
  ImGui::TextWrapped("%s", Description(id).c_str());
  ImGui::PopStyleColor();
  // ImGui doesn't show what follows "##", so each row's button reads the same; the row number
  // pushed above keeps their IDs different.
  const std::string label = Label("\uF0E2", "reset") + "##dialog";
  if (MenuButton(label.c_str(), ImVec2(200.0f, 50.0f), false)) {
    if (withSound) PlaySound(okSound);
    // The button only opens the dialog of the given kind and resets nothing itself. The pointer is
    // not kept, so this page neither follows the dialog nor deletes it.
    new CDialogManager(dialogKind, 0, "");
  }
  KitImGuiNoteItem(id);
  ImGui::EndChild();
  ImGui::PopID();
}

void CSystemConfig::DrawCredits() {
  ImGui::PushID(rowCount++);
  ImGui::BeginChild("license2", ImVec2(0.0f, 500.0f), false);
  ImGui::TextUnformatted(Label("\uF15C", "license").c_str());
  ImGui::Separator();
  // An inner window 400 high inside one of 500 lets the long text scroll on its own while the
  // title and the line above it stay in place.
  ImGui::BeginChild("##ScrollingRegion", ImVec2(0.0f, 400.0f), true);
  ImGui::TextUnformatted(kCredits);
  ImGui::EndChild();
  ImGui::EndChild();
  ImGui::PopID();
}

void CSystemConfig::DrawHelpPage() {
  BeginSection("help", "help");
  for (const HelpEntry& entry : kHelpEntries) {
    // The empty braces set all seven pointers to null, so a column without a picture is null for
    // HelpRow.
    std::array<const CSurface*, 7> pictures{};
    for (size_t i = 0; i < entry.images.size(); ++i) {
      const char* name = entry.images[i];
      if (!name) continue;
      const std::string text = name;
      // Searching backwards from position 0 can match only at the start, so this tests for the
      // prefix. "menu:skip" loses its 5 characters and becomes "skip"; "backlog:backlogjump" loses
      // 8 below.
      if (text.rfind("menu:", 0) == 0) {
        // The address is that of the screen's own picture or of the lookup's static empty surface,
        // so it stays valid after the local name is gone. A name that isn't known gives an empty
        // surface, not null.
        pictures[i] = &MenuImage(text.substr(5));
      } else if (text.rfind("backlog:", 0) == 0) {
        pictures[i] = &MenuImage(text.substr(8));
      } else {
        pictures[i] = &Image(text);
      }
    }
    HelpRow(entry.id, pictures);
  }
  EndSection();
}

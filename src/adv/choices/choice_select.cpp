// The host's choices: the button set built from the choice table, its closing, and the skip and
// auto modes a choice holds back.
#include <algorithm>
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/choices/choice_layout.h"
#include "adv/window/message_window.h"
#include "base/log.h"
#include "display/sprite_host.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "settings/global_config.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"

namespace {

constexpr float kChoiceSetPriority = 3180.0f;
constexpr float kChoiceButtonPriority = 3181.0f;
constexpr int32_t kShowBlockFrames = 15;
constexpr int32_t kResumeBlockFrames = 30;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr char kArcImage[] = "parts\\select\\select.png";
constexpr char kArcOverImage[] = "parts\\select\\select_on.png";
constexpr int32_t kArcLabelSize = 20;
constexpr int32_t kArcSlideFrames = 60;
constexpr int32_t kArcButtonHalfWidth = 112;
constexpr int32_t kArcButtonHalfHeight = 91;
constexpr int32_t kFallbackTextSize = 24;

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

int32_t ScreenWidth() {
  return g_buttonHost.screenWidth ? *g_buttonHost.screenWidth : 1280;
}

int32_t ScreenHeight() {
  return g_buttonHost.screenHeight ? *g_buttonHost.screenHeight : 720;
}

// The bytes of a text field up to its terminator or its end.
template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The height of the bar picture; 1 when it cannot be loaded.
int32_t BarHeight(const std::string& image) {
  CSprite* sprite = CButton::AcquireImage(image);
  const int32_t height = CButton::ImageHeight(sprite);
  CButton::ReleaseImage(sprite);
  return height;
}

// A bar picture that is missing, or too small to hold its text, would leave a choice nobody can
// pick: its text then takes the clicks, and the bars are stacked far enough apart for it.
int32_t TextLineHeight(const ChoiceLayout& layout) {
  return std::max(layout.textSize, kFallbackTextSize) + 8;
}

bool FitsBar(const CButton& button, const ChoiceLayout& layout) {
  return CButton::ImageWidth(button.normalImage) >= button.label.GetWidth() &&
         CButton::ImageHeight(button.normalImage) >= std::max(layout.textSize, 1);
}

void LetTextTakeClicks(CButton& button, const ChoiceLayout& layout) {
  button.labelX = 0;
  button.labelY = 0;
  button.hitWidth = std::max(button.label.GetWidth(), 1);
  button.hitHeight = TextLineHeight(layout);
}

CButton* AddImageButton(CSpriteButtonCtrl& set, int32_t p, const ScriptButtonEntry& entry,
                        bool clickable) {
  const float x = static_cast<float>(entry.x);
  const float y = static_cast<float>(entry.y);
  if (entry.text2[0] == 0) return set.AddSimpleButton(p, Text(entry.text1), x, y, clickable);
  return set.AddButton(p, Text(entry.text1), Text(entry.text2), x, y, clickable);
}

// A mission card: the image button with its label, caption, sub-caption, slide-in panel and
// mark, each only when its text is given; the set scrolls.
CButton* AddMissionCard(CSpriteButtonCtrl& set, int32_t p, const ScriptButtonEntry& entry,
                        bool clickable) {
  CButton* button = AddImageButton(set, p, entry, clickable);
  if (!button) return nullptr;
  if (entry.text3[0] != 0) {
    button->SetLabel(entry.text3X, entry.text3Y, 22, kBlack, false, false, Text(entry.text3));
  }
  if (entry.text4[0] != 0) {
    set.SetButtonCaption(p, entry.text4X, entry.text4Y, 20, kWhite, false, Text(entry.text4));
  }
  if (entry.text6[0] != 0) {
    set.SetButtonSubCaption(p, entry.text6X, entry.text6Y, 40, kBlack, false, Text(entry.text6));
  }
  if (entry.text7[0] != 0) {
    CButton::ReleaseImage(button->panelSprite);
    button->panelSprite = CButton::AcquireImage(Text(entry.text7));
    button->panelX = entry.text7X;
    button->panelY = entry.text7Y;
  }
  if (entry.text5[0] != 0) set.SetButtonMark(p, entry.text5X, entry.text5Y, Text(entry.text5));
  set.SetScrollBar(780, 100, 10, 10, "parts\\mission\\arrow.png",
                   "parts\\mission\\arrow_button.png", "parts\\mission\\arrow_button_over.png");
  set.scrollable = true;
  return button;
}

// An arc button starts at the screen's centre and slides out to its place on the arc.
CButton* AddArcButton(CSpriteButtonCtrl& set, int32_t p, const ScriptButtonEntry& entry,
                      const ChoiceLayout& layout, bool clickable) {
  const float centreX = static_cast<float>(ScreenWidth() / 2 - kArcButtonHalfWidth);
  const float centreY = static_cast<float>(ScreenHeight() / 2 - kArcButtonHalfHeight);
  CButton* button = set.AddButton(p, kArcImage, kArcOverImage, centreX, centreY, clickable);
  if (!button) return nullptr;
  button->SetLabel(layout.textX, layout.textY, kArcLabelSize, kBlack, false, true,
                   Text(entry.text1));
  button->x = static_cast<float>(entry.x);
  button->y = static_cast<float>(entry.y);
  button->bounceStartX = centreX - button->x;
  button->bounceStartY = centreY - button->y;
  button->bounceLength = kArcSlideFrames;
  button->bounceRemaining = kArcSlideFrames;
  return button;
}

}  // namespace

void CAdvScript::ShowSelect() {
  if (CAdvText* window = MessageWindow()) window->promptEnabled = 0;
  EndSceneSkip();
  if (CInput* input = g_scriptMain.input) {
    input->BlockInput(kShowBlockFrames);
    input->prevButtons = 0;
  }
  DestroyChoiceButtons();
  GameSaveRecord* record = Record();
  if (!record) return;
  choiceButtons = new CSpriteButtonCtrl();
  if (!choiceButtons) {
    LogError("choice: the task heap is full; no choice is shown");
    return;
  }
  CSpriteButtonCtrl& set = *choiceButtons;
  set.externalOverSound = &sounds[8];
  set.externalClickSound = &sounds[9];
  set.closeOnSelect = false;

  const ChoiceCounts counts = CountChoiceKinds(*record);
  ArrangeChoiceEntries(*record, choiceLayout, ScreenWidth(), ScreenHeight());
  const int32_t barHeight = counts.bars > 0 ? BarHeight(choiceLayout.barImage) : 0;
  const bool barsFit = barHeight > 1 && barHeight >= choiceLayout.textSize;
  const ChoiceRow row = ChoiceBarRow(
      counts, choiceLayout.stepY,
      counts.bars > 0 && counts.bars == counts.choices
          ? std::max(barHeight, barsFit ? 0 : TextLineHeight(choiceLayout))
          : 0);
  bool reportedBar = false;
  int32_t runningY = row.firstY;
  for (int32_t p = 0; p < kScriptButtonEntries; ++p) {
    const ScriptButtonEntry& entry = record->scriptButtons[p];
    const bool clickable = entry.state != kChoiceStateShownOnly;
    CButton* button = nullptr;
    switch (entry.kind) {
      case kChoiceTextBar: {
        const float x = static_cast<float>(ClampedPlace(int64_t{choiceLayout.baseX} + entry.x));
        const float y = static_cast<float>(ClampedPlace(int64_t{choiceLayout.baseY} + runningY));
        button =
            set.AddButton(p, choiceLayout.barImage, choiceLayout.barOverImage, x, y, clickable);
        if (button) {
          button->SetLabel(choiceLayout.textX, choiceLayout.textY, choiceLayout.textSize, kWhite,
                           true, true, Text(entry.text1));
          if (!FitsBar(*button, choiceLayout)) {
            if (!reportedBar) {
              LogError("choice: the bar picture \"%s\" is missing or smaller than its text; "
                       "the texts take the clicks",
                       choiceLayout.barImage.c_str());
              reportedBar = true;
            }
            LetTextTakeClicks(*button, choiceLayout);
          }
        }
        runningY = ClampedPlace(int64_t{runningY} + row.step);
        break;
      }
      case kChoiceImage:
        button = AddImageButton(set, p, entry, clickable);
        break;
      case kChoiceDividedImage:
        button = set.AddSimpleButton(p, Text(entry.text1), static_cast<float>(entry.x),
                                     static_cast<float>(entry.y), clickable);
        if (button) button->cellCount = entry.divisionCount;
        break;
      case kChoiceMissionCard:
        button = AddMissionCard(set, p, entry, clickable);
        break;
      case kChoiceArc:
        button = AddArcButton(set, p, entry, choiceLayout, clickable);
        break;
      default:
        break;
    }
    if (button) {
      button->selected = entry.selected != 0;
      button->SetPriority(kChoiceButtonPriority);
    }
  }
  set.SetPriority(kChoiceSetPriority);
  choiceSaveHeld = 1;
  WriteHeldChoiceSave();
  ResetChoicePosition();
}

void CAdvScript::WriteHeldChoiceSave() {
  if (!choiceSaveHeld || !choiceButtons) return;
  // The save's picture is the screen drawn last: not while it fades, nor while a screen over the
  // story has the choice.
  if (g_advMain.screenFadeMoving && g_advMain.screenFadeMoving()) return;
  if (choiceButtons->suspended) return;
  choiceSaveHeld = 0;
  AutoSave();
}

int32_t CAdvScript::GetChoiceCount() const {
  const GameSaveRecord* record = Record();
  return record ? CountChoiceEntries(*record) : 0;
}

void CAdvScript::CloseSpriteButtonCtrl() {
  if (choiceButtons) {
    // A closing set plays nothing, and it may outlive the host whose sounds these are.
    choiceButtons->externalOverSound = nullptr;
    choiceButtons->externalClickSound = nullptr;
    choiceButtons->Close();
  }
  choiceButtons = nullptr;
  choiceSaveHeld = 0;
  // A choice taken has moved the story on from where a load put it.
  resumedLine = 0;
}

void CAdvScript::MakeAutomaticChoice() {
  if (!choiceButtons || !ChoicesAreAutomatic()) return;
  CSpriteButtonCtrl& set = *choiceButtons;
  if (set.GetResult() != -1 || !set.TakesDecisions()) return;
  for (int32_t p = 0; p < kScriptButtonEntries; ++p) {
    if (set.Decide(p)) return;
  }
}

void CAdvScript::DestroyChoiceButtons() {
  if (choiceButtons) choiceButtons->Destroy();
  choiceButtons = nullptr;
  choiceSaveHeld = 0;
}

void CAdvScript::ClearChoice() {
  DestroyChoiceButtons();
  ResetChoicePosition();
}

void CAdvScript::ResetChoicePosition() {
  if (GameSaveRecord* record = Record()) {
    record->choiceX = choiceLayout.topX;
    record->choiceY = choiceLayout.topY;
  }
}

void CAdvScript::SuspendModesForChoice() {
  skipModeMemory = skipMode;
  skipMode = 0;
  EndSceneSkip();
  autoModeMemory = autoMode;
  autoMode = 0;
}

void CAdvScript::ResumeModesAfterChoice() {
  if (!g_globalConfig) return;
  if (g_globalConfig->ContinueSkipmodeAfterChoice) {
    skipMode = skipModeMemory;
    // The press that picked must not also skip the line after the choice.
    if (skipMode && g_scriptMain.input) g_scriptMain.input->BlockInput(kResumeBlockFrames);
  }
  if (g_globalConfig->ContinueAutomodeAfterChoice) autoMode = autoModeMemory;
}

/*
 * Builds and runs a title screen as one task. The constructor loads the pictures, starts the
 * music, and creates the button set, the rain and the opening transition as separate objects.
 * After that, Update advances the counters and follows the buttons, while Draw works out the
 * layout again from the current screen size. Both halves share LayoutTitle, so controls and
 * pictures use the same scale and margins. Choosing Quit runs Leave, which gives up the buttons
 * and rain, stops the drawing and starts a countdown; UpdateButtons raises the quit flag when it
 * ends.
 */
#include "adv/title_stand_in.h"

#include <algorithm>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "display/particle/particle_effect.h"
#include "display/particle/particle_factory.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "display/transition/transition.h"
#include "io/button_set.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "script/commands/script_bgm.h"
#include "settings/global_config.h"

namespace {

// Below the layers and widgets a title script would show.
constexpr float kTitlePriority = 100.0f;
// What the counter adds at each count.
constexpr int64_t kCountStep = 2718;
// Keeps the number within six digits. The 367th count reaches 997506; the next would be 1000224,
// so the counter goes on to 224.
constexpr int64_t kCounterLimit = 1000000;

// Both divisions must come out even, or the wrap would show: 300 ticks are three motion loops of
// 100 and two count intervals of 150.
static_assert(CTitleStandIn::kTickPeriod % 100 == 0 &&
              CTitleStandIn::kTickPeriod % CTitleStandIn::kCountInterval == 0);

}  // namespace

// Takes the smaller of the two ratios so that the whole design fits, and splits what is left over
// into equal margins. A 1920 x 1200 screen gives min(1.5, 1.67) = 1.5, left 0 and top (1200 -
// 1080) / 2 = 60. A size of zero or less keeps the default scale 1 without margins.
TitleLayout LayoutTitle(int32_t screenWidth, int32_t screenHeight) {
  TitleLayout layout;
  if (screenWidth <= 0 || screenHeight <= 0) return layout;
  layout.scale =
      std::min(screenWidth / TitleLayout::kDesignWidth, screenHeight / TitleLayout::kDesignHeight);
  layout.left = (screenWidth - TitleLayout::kDesignWidth * layout.scale) * 0.5f;
  layout.top = (screenHeight - TitleLayout::kDesignHeight * layout.scale) * 0.5f;
  return layout;
}

// Stops at the first absent file. The sounds, the slider's pictures and the rule picture are not
// among those checked.
bool CTitleStandIn::HasFiles() {
  for (const char* name : {kBackdropName, kLogoName, kDigitsName, kPinwheelName,
                           "title\\pinwheel.png", "title\\pinwheel.ssad", kButtonName}) {
    if (!FileExists(g_dataFolder + name, true)) return false;
  }
  return true;
}

CTitleStandIn::CTitleStandIn(CTitleStandIn** holder, uint8_t* quitRequested)
    : Task(kTitlePriority), holder_(holder), quitRequested_(quitRequested) {
  backdrop.Load(false, true, true, kBackdropName);
  logo.Load(false, true, true, kLogoName);
  // The reference acquired here is handed back by the destructor; without a cache the pointer
  // stays null and Draw leaves the pinwheels out.
  if (CSpriteHandler* cache = g_spriteHost.cache) {
    pinwheel = cache->Get(cache->Acquire(true, false, true, kPinwheelName));
  }
  if (counter.Load(10, kDigitsName)) {
    counter.zeroWidth = kCounterDigits;
    counter.spacing = 2;
    counter.groupGap = 14;
    counter.SetValue(0);
  }
  // As a title script would start its music.
  PlayScriptBgm(true, kThemeLoopStart, 0, false, 1.0f, 1.0f, kThemeName);
  line.edge = true;
  line.edgeColor = GetColor(190, 92, 60);
  line.charWait = kLineWait;
  line.areaWidth = static_cast<int32_t>(TitleLayout::kDesignWidth);
  // A first layout at design size, which also sets lineScale_ to 1. Draw repeats it once the real
  // scale turns out to be different.
  SetUpLine(1.0f);
  int width = 0, height = 0;
  // A nonzero return means the size could not be read; the design size then stands in, which gives
  // scale 1 and no margins.
  if (GetGraphSize(GetDrawScreen(), &width, &height) != 0) {
    width = static_cast<int>(TitleLayout::kDesignWidth);
    height = static_cast<int>(TitleLayout::kDesignHeight);
  }
  MakeButtons(width, height);
  rain = new CAdvParticleFactory(kRainBurst, kRainRate, "", kRainSpeed, kRainDirection, kRainSpread,
                                 kRainAlpha, kRainDepth);
  // What the screen showed before wipes away to the title.
  new CSuperTransition(kAppearFrames, kRuleRange, false, kRuleName);
}

// Positions are worked out once, from the size given here, and do not follow a later change of the
// screen size as Draw does.
void CTitleStandIn::MakeButtons(int32_t screenWidth, int32_t screenHeight) {
  buttons = new CSpriteButtonCtrl();
  if (buttons == nullptr) return;  // the task heap is full
  const TitleLayout at = LayoutTitle(screenWidth, screenHeight);
  // The margins go in as the set's offset, so the positions below are only multiplied by the
  // scale. Using at.X() for them would add the margin twice. At 1920 x 1080 Start lies at 380 *
  // 1.5 = 570 across and 566 * 1.5 = 849 down.
  buttons->SetOffset(at.left, at.top);
  // Start stays open on its decision until the game has a script to start; Quit closes the set
  // itself.
  buttons->resetResultEachFrame = true;
  buttons->LoadOverSound(kOverName);
  buttons->LoadClickSound(kClickName);
  const struct {
    int32_t slot;
    float x;
    const char* label;
  } plates[] = {{kStartSlot, TitleLayout::kStartX, kStartLabel},
                {kQuitSlot, TitleLayout::kQuitX, kQuitLabel}};
  for (const auto& p : plates) {
    CButton* button = buttons->AddSimpleButton(p.slot, kButtonName, p.x * at.scale,
                                               TitleLayout::kButtonsY * at.scale, true);
    if (button) button->SetLabel(0, 0, kLabelSize, GetColor(255, 255, 255), true, true, p.label);
  }
  buttons->AddVolumeButton2(kVolumeSlot, TitleLayout::kVolumeX * at.scale,
                            TitleLayout::kVolumeY * at.scale, true, kRailName, kKnobName);
  buttons->SetButtonFill(kVolumeSlot, kLitRailName);
  buttons->SetButtonValue(kVolumeSlot,
                          static_cast<float>(g_globalConfig ? g_globalConfig->bgmVolume : 100));
  // Reads the value back after it was set, since the slider may have snapped it; UpdateButtons
  // would otherwise take the difference for a move by the player.
  if (auto* volume = dynamic_cast<CVolumeButton2*>(buttons->GetButton(kVolumeSlot))) {
    volumeSeen_ = volume->value;
  }
  buttons->AddImage(static_cast<int32_t>(TitleLayout::kNoteX * at.scale),
                    static_cast<int32_t>(TitleLayout::kVolumeY * at.scale), kNoteName);
}

// The countdown comes before the null check because Leave has already set buttons to null while it
// runs. Leave is called at the end of this method, so the first decrement falls in the next update
// and the flag is raised in the 30th.
void CTitleStandIn::UpdateButtons() {
  if (quitCountdown > 0 && --quitCountdown == 0 && quitRequested_ != nullptr) {
    *quitRequested_ = 1;
  }
  // Deleted by someone else (its block stays readable until two frames after).
  if (buttons != nullptr && !buttons->alive) buttons = nullptr;
  if (rain != nullptr && !rain->alive) rain = nullptr;
  if (buttons == nullptr) return;
  auto* volume = dynamic_cast<CVolumeButton2*>(buttons->GetButton(kVolumeSlot));
  if (volume != nullptr && g_globalConfig && volume->value != volumeSeen_) {
    volumeSeen_ = volume->value;
    g_globalConfig->bgmVolume = static_cast<int32_t>(volume->GetValue());
  }
  // Leave clears the pointer, so this branch cannot be taken a second time.
  if (buttons->result == kQuitSlot) Leave();
}

void CTitleStandIn::Leave() {
  buttons->Close();
  buttons = nullptr;
  // The screen as it is now fades out over a screen that stays empty; the rain goes with it.
  new CSuperTransition(kQuitFrames, 255, false, "");
  // The pointer is dropped together with the emitter, so that neither UpdateButtons nor the
  // destructor looks at it afterwards.
  DeleteTasksOfKind(kParticleKind);
  rain = nullptr;
  leaving = true;
  quitCountdown = kQuitFrames;
}

// Sets the text again at the new font size and measures it. lineTime is left alone, so a change of
// scale does not start the typing over.
void CTitleStandIn::SetUpLine(float scale) {
  lineScale_ = scale;
  line.size = kLineSize;
  line.sizeScale = scale;
  line.areaWidth = static_cast<int32_t>(TitleLayout::kDesignWidth * scale);
  line.SetupFont();
  line.SetText(kLineText);
  // The line's width: the right end of its farthest glyph.
  lineWidth_ = 0;
  // Segments that are not glyphs are passed over, and the maximum is kept because the last glyph
  // need not reach farthest right. A glyph at x 360 that is 36 wide at scaleX 1 ends at 396.
  for (const TextSegment& s : line.segments) {
    if (s.kind != kSegmentGlyph) continue;
    const int32_t right =
        s.x +
        static_cast<int32_t>(static_cast<float>(GetStringWidth(s.text, s.fontHandle)) * s.scaleX);
    lineWidth_ = std::max(lineWidth_, right);
  }
}

// Deletes the buttons and the rain only while they are alive. After Quit the set is no longer held
// here and finishes its own closing. The holder is cleared only if it still points to this object,
// so a screen that has taken its place stays registered.
CTitleStandIn::~CTitleStandIn() {
  if (pinwheel && g_spriteHost.cache) g_spriteHost.cache->Release(pinwheel);
  if (buttons != nullptr && buttons->alive) buttons->Destroy();
  if (rain != nullptr && rain->alive) delete rain;
  if (holder_ && *holder_ == this) *holder_ = nullptr;
}

void CTitleStandIn::Update() {
  UpdateButtons();
  ++lineTime;
  // Counts only updates that find the line fully shown. The 300th sets the text again and clears
  // both times, so the next showing gets its full hold too.
  if (line.allShown && ++lineShownFor >= kLineHold) {
    line.SetText(kLineText);
    lineTime = 0;
    lineShownFor = 0;
  }
  // The first count comes at tick 150 and the second at the wrap, where 300 becomes 0 and 0 % 150
  // is 0 as well; the steps therefore stay evenly spaced.
  tick = (tick + 1) % kTickPeriod;
  if (tick % kCountInterval == 0) {
    counterTarget = (counterTarget + kCountStep) % kCounterLimit;
    counter.CountTo(counterTarget);
  }
}

// Draws from back to front, so the order of the blocks decides what covers what.
void CTitleStandIn::Draw() {
  if (leaving) return;
  int width = 0, height = 0;
  if (GetGraphSize(GetDrawScreen(), &width, &height) != 0) {
    width = static_cast<int>(TitleLayout::kDesignWidth);
    height = static_cast<int>(TitleLayout::kDesignHeight);
  }
  const TitleLayout at = LayoutTitle(width, height);
  // Converts both corners instead of scaling the width and height, so rectangles that share a
  // design edge also share a pixel edge after truncation.
  auto place = [&at](float x, float y, float w, float h) {
    return SurfaceRect{static_cast<int32_t>(at.X(x)), static_cast<int32_t>(at.Y(y)),
                       static_cast<int32_t>(at.X(x + w)), static_cast<int32_t>(at.Y(y + h))};
  };
  if (backdrop.loaded) {
    backdrop.DrawRect(place(0, 0, TitleLayout::kDesignWidth, TitleLayout::kDesignHeight), nullptr,
                      1.0f, 0);
  }
  if (logo.loaded) {
    logo.DrawRect(place(TitleLayout::kLogoX, TitleLayout::kLogoY, static_cast<float>(logo.width),
                        static_cast<float>(logo.height)),
                  nullptr, 1.0f, 0);
  }
  if (pinwheel) {
    const struct {
      float x;
      int32_t delay;
    } pinwheels[] = {{TitleLayout::kLeftPinwheelX, 0},
                     {TitleLayout::kRightPinwheelX, kRightPinwheelDelay}};
    for (const auto& p : pinwheels) {
      pinwheel->Draw(tick + p.delay, static_cast<int32_t>(at.X(p.x)),
                     static_cast<int32_t>(at.Y(TitleLayout::kPinwheelY)), 1.0f, at.scale, at.scale,
                     0.0f, 0);
    }
  }
  if (counter.loaded) {
    // The digit string keeps its width, so the number is centred by that width; the figure
    // draws its rightmost digit at the position given and walks left.
    const float cell = counter.cellWidth + counter.spacing;
    // Six cells include one spacing too many at the end, hence the subtraction; the group gap
    // occurs once. With digits 40 wide the run is 42 * 6 - 2 + 14 = 264, and the last digit starts
    // at 640 + 132 - 40 = 732, so the run covers 508 to 772.
    const float run = cell * kCounterDigits - counter.spacing + counter.groupGap;
    const float x = TitleLayout::kCounterX + run * 0.5f - counter.cellWidth;
    const float y = TitleLayout::kCounterY - counter.cellHeight * 0.5f;
    counter.Draw(at.X(x), at.Y(y), 1.0f, at.scale, at.scale);
  }
  // Must come before the draw, which centres by lineWidth_. That width is measured with the scaled
  // font and is already in screen pixels, so it is not multiplied by the scale again.
  if (at.scale != lineScale_) SetUpLine(at.scale);
  line.Draw(at.X(TitleLayout::kDesignWidth * 0.5f) - static_cast<float>(lineWidth_) * 0.5f,
            at.Y(TitleLayout::kLineY), lineTime, 1.0f);
}

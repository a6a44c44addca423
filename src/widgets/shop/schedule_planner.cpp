/*
 * Lets the player fill five slots one after another by clicking activity buttons, each fill
 * storing a numeric code in the save record. The constructor builds the activity table, holds the
 * story and shows the first group; after that Update changes the state and Draw only reads it. The
 * cursor position and the fill count move together, so cursorX is 208 + 126 * filled between
 * calls. OK and clear are updated and drawn only with five slots filled. OK releases the story at
 * once, and a countdown sets done while the panels slide out.
 */
#include "widgets/shop/schedule_planner.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/sine_table.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/sound_host.h"
#include "settings/save/game_data.h"
#include "widgets/shop/click_effect2.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kPlannerPriority = 3195.0f;
constexpr char kFolder[] = "Parts\\schedule\\";
// Shown while a slot is free; kLastMessage takes its place when the fifth is filled.
constexpr char kFirstMessage[] = "Parts\\schedule\\message_schedule.png";
constexpr char kLastMessage[] = "Parts\\schedule\\message_korede.png";
constexpr char kOverSound[] = "Parts\\schedule\\over.wav";
constexpr char kTooltipFont[] = "源暎ラテミン";

// A null stem marks a place without an activity. FillActivities leaves that record blank, and the
// other methods recognise it by its empty icon path.
struct GroupTable {
  const char* button;
  struct Entry {
    const char* stem;
    const char* description;
  } entries[4];
};

// The fifth entry of every group stays empty; the rest group has two.
constexpr GroupTable kGroupTable[CSchedule::kGroups] = {
    {"command_b_benkyo.png",
     {{"study_1", "勉強をします（やさしい）\n「あたま」↑「からだ」↓"},
      {"study_2", "勉強をします（普通）\n「あたま」↑「からだ」↓"},
      {"study_3", "勉強をします（難しい）\n「あたま」↑「からだ」↓"},
      {"study_4", "勉強をします（スパルタ）\n「あたま」↑「からだ」↓"}}},
    {"command_b_baito.png",
     {{"work_1", "メイド喫茶で働きます\n「おかね」↑「からだ」↑"},
      {"work_2", "着ぐるみのバイトをします\n「おかね」↑「からだ」↑"},
      {"work_3", "メイド喫茶で働きます（ハード）\n「おかね」↑「からだ」↑"},
      {"work_4", "着ぐるみのバイトをします（ハード）\n「おかね」↑「からだ」↑"}}},
    {"command_b_settai.png",
     {{"reception", "お酒を飲ませて接待します\n「おかね」↑「こころ」↓"},
      {"reception2", "お客様にご奉仕します\n「おかね」↑「こころ」↓"},
      {"reception3", "お客様のお相手をします\n「おかね」↑「こころ」↓"},
      {"reception4", "お客様のハードな調教を受けます\n「おかね」↑「こころ」↓"}}},
    {"command_b_yasumi.png",
     {{"rest", "家でお休みします\n「けんこう」↑「きりょく」↑"},
      {"rest2", "バカンス\n「けんこう」↑「きりょく」↑"},
      {nullptr, nullptr},
      {nullptr, nullptr}}},
    {"command_b_tokubetu.png",
     {{"lesson", "お習字で心を磨きます\n「こころ」↑「おかね」↓"},
      {"lesson2", "バレエで心を磨きます\n「こころ」↑「おかね」↓"},
      {"lesson3", "お習字で心を磨きます（上級）\n「こころ」↑「おかね」↓"},
      {"lesson4", "バレエで心を磨きます（上級）\n「こころ」↑「おかね」↓"}}},
};

// True only in the update where the press begins, so holding cancel takes back one slot and not
// one per update. Without an input it is false.
bool CancelWentDown() {
  const CInput* input = g_buttonHost.input;
  return input && (input->buttons & InputCancel) && !(input->prevButtons & InputCancel);
}

std::unique_ptr<CSurface> LoadSurface(const std::string& name) {
  auto surface = std::make_unique<CSurface>();
  surface->Load(false, false, true, name);
  return surface;
}

void Burst(const CPlainButton& over, float spread) {
  new CClickEffect2(static_cast<float>(over.x), static_cast<float>(over.y), kClickEffectSprite,
                    over.image.width, over.image.height, spread);
}

}  // namespace

CSchedule::CSchedule(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
    : Task(kPlannerPriority) {
  kind = kKind;
  const int32_t counts[kGroups] = {a, b, c, d, e};
  // The upper limit keeps loops over a group's five entries in range. A count of 5 still shows
  // four activities at most, because the last entry is blank.
  for (int32_t g = 0; g < kGroups; ++g) offered[static_cast<size_t>(g)] = std::clamp(counts[g], 0, 5);
  FillActivities();
  // This leaves before the buttons are made, so okButton and clearButton stay null. Update returns
  // on done, and Draw returns on done without closing, so neither reaches them.
  if (!OffersAnything()) {
    LogWarning("SCHEDULE %d, %d, %d, %d, %d offers no activity; the plan stays as it was", a, b, c,
               d, e);
    done = 1;
    return;
  }
  static constexpr const char* kPanelFiles[] = {
      "Parts\\schedule\\schedule_input.png", "Parts\\schedule\\command_flame.png",
      "Parts\\schedule\\schedule_waku.png", "Parts\\schedule\\title_schedule.png", kFirstMessage};
  // The files must stand in the order of the Panel enum, because Draw and LoadMessage pick panels
  // by those names.
  for (size_t i = 0; i < panels.size(); ++i) panels[i].Load(false, false, true, kPanelFiles[i]);
  cancelSound.Load("Parts\\schedule\\cancel2.wav");
  if (CWidgetHost* story = WidgetStory()) {
    story->LockButtons();
    story->SetScriptsActive(false);
    // Set only when there was a story to hold, so Confirm and the destructor give back only what
    // was taken here.
    holdingStory_ = true;
  }
  okButton = std::make_unique<CPlainButton>(
      410, 396, CPlainButton::kGlow, kOverSound, "Parts\\schedule\\click4.wav",
      "Parts\\schedule\\schedule_button_ok.png", "Parts\\schedule\\schedule_button_ok_over.png",
      "ok");
  clearButton = std::make_unique<CPlainButton>(
      660, 396, CPlainButton::kGlow, kOverSound, "Parts\\schedule\\click5.wav",
      "Parts\\schedule\\schedule_button_clear.png",
      "Parts\\schedule\\schedule_button_clear_over.png", "clear");
  for (int32_t k = 0; k < kGroups; ++k) {
    groupButtons[static_cast<size_t>(k)] = std::make_unique<CPlainButton>(
        commandFrameX + groupStep * k + 32, commandFrameY, CPlainButton::kFadingImage, kOverSound,
        "Parts\\schedule\\click.wav", std::string(kFolder) + kGroupTable[k].button, "group");
  }
  SelectGroup(0);
}

CSchedule::~CSchedule() {
  // Confirm has already released the story once closing is set; doing it again here could undo a
  // hold taken since.
  if (holdingStory_ && !closing && g_widgetHost) {
    g_widgetHost->UnlockButtons();
    g_widgetHost->SetScriptsActive(true);
  }
}

void CSchedule::FillActivities() {
  for (int32_t g = 0; g < kGroups; ++g) {
    for (int32_t e = 0; e < 4; ++e) {
      const GroupTable::Entry& entry = kGroupTable[g].entries[e];
      if (!entry.stem) continue;
      ScheduleActivity& activity = activities[static_cast<size_t>(g)][static_cast<size_t>(e)];
      activity.icon = std::string(kFolder) + "icon_" + entry.stem + ".png";
      activity.iconOver = std::string(kFolder) + "icon_" + entry.stem + "_over.png";
      activity.slotImage = std::string(kFolder) + "schedule_" + entry.stem + ".png";
      activity.description = entry.description;
      // The tens are the group counted from 1 and the units the entry: study_1 is 10, rest2 is 41,
      // lesson4 is 53.
      activity.code = 10 * (g + 1) + e;
    }
  }
}

bool CSchedule::OffersAnything() const {
  for (int32_t g = 0; g < kGroups; ++g) {
    for (int32_t e = 0; e < offered[static_cast<size_t>(g)]; ++e) {
      // Blank entries do not count. Every group has a first entry, so only counts that all clamp
      // to 0 end in false.
      if (!activities[static_cast<size_t>(g)][static_cast<size_t>(e)].icon.empty()) return true;
    }
  }
  return false;
}

void CSchedule::SelectGroup(int32_t group) {
  if (group < 0 || group >= kGroups) return;
  // Must change together with the buttons: Update uses a button's index to look up the activity in
  // this group.
  currentGroup = group;
  for (auto& button : activityButtons) button.reset();
  for (int32_t e = 0; e < offered[static_cast<size_t>(group)]; ++e) {
    const ScheduleActivity& activity =
        activities[static_cast<size_t>(group)][static_cast<size_t>(e)];
    if (activity.icon.empty()) continue;
    auto button = std::make_unique<CPlainButton>(
        commandFrameX + 48 + 112 * e, commandFrameY + 64, CPlainButton::kGlow,
        "Parts\\schedule\\over2.wav", "Parts\\schedule\\click3.wav", activity.icon,
        activity.iconOver, "activity");
    CText& tooltip = button->tooltip;
    tooltip.fontName = kTooltipFont;
    tooltip.SetFontSize(26);
    tooltip.color = 0x404040;
    tooltip.edgeColor = 0x000000;
    tooltip.edge = true;
    tooltip.SetupFont();
    tooltip.SetText(activity.description);
    button->tooltipText = activity.description;
    button->tooltipX = 256;
    button->tooltipY = 630;
    activityButtons[static_cast<size_t>(e)] = std::move(button);
  }
  for (int32_t i = 0; i < kButtons; ++i) {
    if (activityButtons[static_cast<size_t>(i)]) {
      // The wait grows by 3 for each place, giving 0, 3, 6 and 9 from left to right.
      activityButtons[static_cast<size_t>(i)]->waitFrames = 3 * i;
    }
  }
}

void CSchedule::LoadMessage(const char* file) {
  panels[kMessage].Load(false, false, true, file);
}

void CSchedule::RemoveLastSlot() {
  if (filled <= 0) return;
  // Tested before the count drops, since only a full plan shows the other message.
  if (filled == kSlots) LoadMessage(kFirstMessage);
  cursorX -= slotStep;
  --filled;
  // Dropping the icon is enough to hide the slot, as Draw skips a slot without one. The slot's
  // picture and its code in the record stay until the next fill overwrites them; OK needs five
  // filled slots, so no removed activity is left in a confirmed plan.
  slotIcons[static_cast<size_t>(filled)].reset();
  cancelSound.Play(false, 0, 0, 1);
}

void CSchedule::FillSlot(const ScheduleActivity& activity) {
  // The caller must have checked that filled is below kSlots; it indexes arrays of five.
  const size_t slot = static_cast<size_t>(filled);
  slotIcons[slot] = LoadSurface(activity.icon);
  slotImages[slot] = LoadSurface(activity.slotImage);
  if (g_gameData && g_gameData->gameSaveRecord) {
    g_gameData->gameSaveRecord->scheduleCommands[slot] = activity.code;
  }
  // Placed before cursorX moves on, so the effect appears at the slot just filled.
  new CClickEffect2(static_cast<float>(cursorX), static_cast<float>(cursorY), kClickEffectSprite,
                    panels[kCursor].width, panels[kCursor].height, 50.0f);
  cursorX += slotStep;
  // The position jumps one step ahead while the lag starts one step back, so the drawn cursor
  // glides over: -126, -114, -103 and on to 0.
  cursorLag = -126;
  ++filled;
  if (filled == kSlots) {
    LoadMessage(kLastMessage);
    Burst(*okButton, 8.0f);
  }
}

void CSchedule::Confirm() {
  closing = 1;
  // Both offsets normally rest at 0 by now, and multiplying 0 would move nothing. For slide, 10 is
  // also the smallest start that grows after truncation: 10 becomes 11, but 9 * 1.1 is cut back to
  // 9.
  titleDrop = 10;
  slide = 10;
  okButton->held = true;
  clearButton->held = true;
  countdown = kCloseFrames;
  Burst(*okButton, 50.0f);
  if (holdingStory_) {
    if (CWidgetHost* story = WidgetStory()) {
      story->UnlockButtons();
      story->SetScriptsActive(true);
    }
  }
}

void CSchedule::ClearSlots() {
  for (auto& icon : slotIcons) icon.reset();
  filled = 0;
  // Called only with five slots filled, so cursorX goes back from 838 to 208.
  cursorX -= kSlots * slotStep;
  LoadMessage(kFirstMessage);
}

void CSchedule::Update() {
  if (done || SystemScreenHoldsWidgets()) return;
  // Taken before the buttons are handled, so the update that accepts OK does not count down. The
  // next 60 bring the countdown to 0 and the one after sets done.
  const bool wasClosing = closing != 0;
  // Cancel comes ahead of the buttons: from a full plan it leaves four slots, and OK is not looked
  // at in that update.
  if (!closing && CancelWentDown()) RemoveLastSlot();

  cursorPulse -= 0.4f;
  // The pulse falls from 16 to 0 in about 40 updates and jumps back, which Draw turns into a scale
  // from 1.16 down to 1.
  if (cursorPulse < 0.0f) cursorPulse = 16.0f;
  ++frameCounter;
  // Truncating to a whole number makes the value reach exactly 0, as 1 / 1.1 becomes 0. The
  // opening offsets below end the same way.
  cursorLag = static_cast<int32_t>(cursorLag / 1.1);
  if (!closing) {
    fade = static_cast<int32_t>(fade / 1.05);
    slide = static_cast<int32_t>(slide / 1.1);
    titleDrop = static_cast<int32_t>(titleDrop / 1.025);
  } else {
    // Bounded: a planner left closing for long must not overflow its slide.
    slide = static_cast<int32_t>(std::min(slide * 1.1, 1.0e6));
    titleDrop = static_cast<int32_t>(std::min(titleDrop * 1.2, 1.0e6));
  }

  for (int32_t i = 0; i < kButtons; ++i) {
    const size_t n = static_cast<size_t>(i);
    // SelectGroup replaces the activity buttons in the middle of this loop, so the next test must
    // read the array afresh.
    if (groupButtons[n] && groupButtons[n]->Update(slide, 0)) SelectGroup(i);
    // The button's Update stands first in the condition so that it still runs when the plan is
    // full or closing.
    if (activityButtons[n] && activityButtons[n]->Update(slide, 0) && filled < kSlots &&
        !closing) {
      FillSlot(activities[static_cast<size_t>(currentGroup)][n]);
    }
  }
  if (filled == kSlots) {
    if (okButton->Update(slide, 0) && !closing) Confirm();
    // Confirm may just have set closing; testing it again keeps a clear in the same update from
    // emptying the confirmed plan.
    if (clearButton->Update(slide, 0) && !closing) ClearSlots();
  }
  if (wasClosing) {
    if (countdown < 1) {
      done = 1;
    } else {
      --countdown;
    }
  }
}

void CSchedule::Draw() {
  if (done && !closing) return;
  const float w = static_cast<float>(frameCounter) / 16.0f;
  const float cosW = CosineLookup(w);
  const float sinW = SineLookup(w);
  panels[kTitle].Draw(384, static_cast<int32_t>(12.0f + 2.0f * cosW) - titleDrop, 0, 255);
  // A fade of 255 gives alpha 0 and a fade of 0 gives 255.
  const int32_t alpha = static_cast<int32_t>((256 - fade) / 256.0 * 255.0);
  // The input panel and the slots move left by the slide, the command frame and the buttons right.
  panels[kInputPanel].Draw(192 - slide, 80, 0, alpha);
  panels[kCommandFrame].Draw(192 + slide, 450, 0, alpha);
  for (int32_t n = 0; n < kSlots; ++n) {
    const size_t slot = static_cast<size_t>(n);
    if (!slotIcons[slot]) continue;
    slotIcons[slot]->Draw(220 + 126 * n - slide, 260, 0, 255);
    if (slotImages[slot]) slotImages[slot]->Draw(217 + 126 * n - slide, 196, 0, 255);
  }
  if (filled < kSlots) {
    const float scale = (cursorPulse + 100.0f) / 100.0f;
    panels[kCursor].DrawScaled(static_cast<float>(cursorX + cursorLag - slide) - cursorPulse,
                               static_cast<float>(cursorY) - cursorPulse, scale, scale, 1.0f,
                               false);
  }
  panels[kMessage].Draw(static_cast<int32_t>(80.0f + 2.0f * cosW) - 8 * slide,
                        static_cast<int32_t>(400.0f + 2.0f * sinW), 0, 255);
  for (size_t i = 0; i < groupButtons.size(); ++i) {
    if (groupButtons[i]) groupButtons[i]->Draw(slide, 0);
    if (activityButtons[i]) activityButtons[i]->Draw(slide, 0);
  }
  if (filled == kSlots) {
    okButton->Draw(slide, 0);
    clearButton->Draw(slide, 0);
  }
}

/*
 * Runs the item panel as a task driven by state and counter. Update swings it in, builds the
 * buttons on arrival, and passes a chosen button's index to Use, which jumps the story's main
 * thread. Use and Close both end in Retire, after which the panel stays dark for 30 frames, swings
 * out and deletes itself. The record's shown flag is shared between panels, so one giving it up
 * first looks for another that still holds it.
 */
#include "widgets/phone/ssg_item_panel.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "base/float_to_int.h"
#include "io/button.h"
#include "io/button_set.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"
#include "widgets/phone/phone_media.h"
#include "widgets/widget_host.h"

namespace {

// The sum 1 + 2 + ... + 30 of the swing's triangular easing.
constexpr int32_t kEaseTotal = 465;
constexpr int32_t kSwingX = 128;
constexpr int32_t kSwingY = 256;
constexpr int32_t kFirstButtonY = 8;
constexpr int32_t kButtonStep = 62;
constexpr int32_t kButtonsX = 27;
constexpr int32_t kButtonsY = 128;
constexpr int32_t kLabelX = 80;
constexpr int32_t kLabelY = 8;
constexpr int32_t kLabelSize = 18;

constexpr char kLitImage[] = "parts\\ssg\\smartphone_base.png";
constexpr char kDarkImage[] = "parts\\ssg\\smartphone_base_black.png";
constexpr char kOpenSound[] = "parts\\ssg\\clothing 54.ogg";
constexpr char kCloseSound[] = "parts\\ssg\\clothing 55.ogg";
constexpr char kClickSound[] = "parts\\ssg\\click.ogg";
constexpr char kItemImage[] = "parts\\ssg\\item_g_base.png";
constexpr char kItemOverImage[] = "parts\\ssg\\item_g_base_over.png";

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

// The decelerating ease (61 - c) c / 2 of frame c of 30.
int32_t Eased(int32_t c) {
  // Frame 1 gives 30 and frame 30 gives 465, equal to kEaseTotal, so the swing ends exactly on its
  // distance.
  return (61 - c) * c / 2;
}

// Pixels covered at an eased value: 30 of 465 over 128 is 8.26, truncated to 8, so the first
// opening frame has slideX 120.
int32_t Swing(int32_t eased, int32_t distance) {
  return TruncateToInt(eased * static_cast<float>(distance) / kEaseTotal);
}

// Whether a panel other than `self` still keeps the shown flag.
bool AnotherPanelHoldsTheFlag(const Task* self) {
  // Panels past kOpen do not count, so with two open panels the flag survives the first one's
  // retirement and is cleared by the second's.
  bool found = false;
  WalkTasks([&](Task* task) {
    // The glass effect shares the kind: the panel is told by its class.
    const auto* panel = dynamic_cast<const CAdvEffectSSGItem*>(task);
    if (panel && panel != self && panel->HoldsShownFlag()) found = true;
    return !found;
  });
  return found;
}

}  // namespace

CAdvEffectSSGItem::CAdvEffectSSGItem() : Task(kPriority) {
  kind = kKind;
  // Starts at the full offset, so a draw before the first Update already shows the panel swung
  // out.
  slideX = kSwingX;
  slideY = kSwingY;
  LoadPhonePicture(lit, kLitImage);
  LoadPhonePicture(dark, kDarkImage);
  LoadPhoneSound(openSound, kOpenSound);
  LoadPhoneSound(closeSound, kCloseSound);
  LoadPhoneSound(clickSound, kClickSound);
  openSound.Play(false, 0, 0, 1);
  if (GameSaveRecord* record = Record()) record->ssgItemShown = 1;
}

CAdvEffectSSGItem::~CAdvEffectSSGItem() {
  DeleteButtons();
  // A retired panel gave the flag up in Retire; this serves one deleted while opening or open.
  if (HoldsShownFlag()) ReleaseShownFlag();
}

void CAdvEffectSSGItem::ReleaseShownFlag() {
  GameSaveRecord* record = Record();
  if (record && !AnotherPanelHoldsTheFlag(this)) record->ssgItemShown = 0;
}

void CAdvEffectSSGItem::DeleteAll() {
  WalkTasks([](Task* task) {
    if (auto* panel = dynamic_cast<CAdvEffectSSGItem*>(task)) delete panel;
  });
}

void CAdvEffectSSGItem::DeleteButtons() {
  delete buttons;
  // Set to null because the destructor comes here again after Retire.
  buttons = nullptr;
}

void CAdvEffectSSGItem::Close() {
  // A second close would otherwise restart the dark phase and replay the sounds.
  if (state >= kDecided) return;
  Retire();
}

void CAdvEffectSSGItem::Retire() {
  DeleteButtons();
  // The state moves past kOpen before the flag is released, so that HoldsShownFlag is already
  // false for this panel. The counter restarts to give the dark phase its full length.
  state = kDecided;
  counter = 0;
  closeSound.Play(false, 0, 0, 1);
  clickSound.Play(false, 0, 0, 1);
  ReleaseShownFlag();
}

void CAdvEffectSSGItem::BuildButtons() {
  const GameSaveRecord* record = Record();
  // Without a record, buttons stays null and the open state simply finds no choice.
  if (!record) return;
  buttons = new CSpriteButtonCtrl();
  if (!buttons) return;
  int32_t y = kFirstButtonY;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(record->smartPhoneItems)); ++i) {
    const SmartPhoneItemEntry& entry = record->smartPhoneItems[i];
    const std::string name = RecordText(entry.name);
    // Skipped slots take no row, but each button keeps its slot number i, which Use needs as the
    // record index. With slots 0 and 2 filled, the buttons stand at y 8 and 70 and carry 0 and 2.
    if (!entry.used || name.empty()) continue;
    CButton* button = buttons->AddButton(i, kItemImage, kItemOverImage, 0.0f, static_cast<float>(y),
                                         entry.enabled != 0);
    if (button) {
      button->SetLabel(kLabelX, kLabelY, kLabelSize, 0x000000, false, false, name);
      button->SetPriority(kPriority + 2.0f);
    }
    y += kButtonStep;
  }
  // Called on the last opening frame, after both slides have reached 0, so the set lands at 962 +
  // 27 = 989 and 0 + 128 = 128.
  buttons->SetOffset(static_cast<float>(kBaseX + slideX + kButtonsX),
                     static_cast<float>(kBaseY + slideY + kButtonsY));
  buttons->SetPriority(kPriority + 1.0f);
  // The set must outlast a choice, because Use may find no label and leave the panel waiting.
  buttons->closeOnSelect = false;
}

// The item's own label goes before the record's default. An item sent to the default label keeps
// its slot and is listed again by the next panel.
void CAdvEffectSSGItem::Use(int32_t index) {
  GameSaveRecord* record = Record();
  CWidgetHost* story = WidgetStory();
  if (!record || !story || index < 0 ||
      index >= static_cast<int32_t>(std::size(record->smartPhoneItems))) {
    return;
  }
  SmartPhoneItemEntry& entry = record->smartPhoneItems[index];
  const std::string label = RecordText(entry.label);
  const std::string fallback = RecordText(record->ssgDefaultLabel);
  if (!label.empty()) {
    // An item with a label of its own is used up.
    entry.used = 0;
    story->JumpMainThread(label, false);
  } else if (!fallback.empty()) {
    story->JumpMainThread(fallback, false);
  } else {
    // Nowhere to go: the item stays and the panel waits for another choice.
    return;
  }
  Retire();
}

void CAdvEffectSSGItem::Update() {
  if (SystemScreenHoldsWidgets()) return;
  const int32_t c = ++counter;
  switch (state) {
    case kOpening:
      // Falls from 1 to 0 as the slides do: frame 1 gives 1 - 30/465, about 0.94, and frame 30
      // gives 0.
      angle = 1.0f - static_cast<float>(Eased(c)) / kEaseTotal;
      slideX = kSwingX - Swing(Eased(c), kSwingX);
      slideY = kSwingY - Swing(Eased(c), kSwingY);
      if (c >= kStepFrames) {
        state = kOpen;
        counter = 0;
        BuildButtons();
        clickSound.Play(false, 0, 0, 1);
      }
      break;
    case kOpen:
      if (buttons && buttons->result != -1) {
        // Copied and reset before Use, which may delete the button set through Retire; reset also
        // so that one choice is handled once.
        const int32_t chosen = buttons->result;
        buttons->result = -1;
        Use(chosen);
      }
      break;
    // The panel rests here dark and without buttons for 30 frames before it swings out.
    case kDecided:
    case kDark:
      if (c >= kStepFrames) {
        state = kClosing;
        counter = 0;
      }
      break;
    default:
      // The turn speeds up, from 1/465 at frame 1 to 465/465 at frame 30, while the slides below
      // use the decelerating curve.
      angle = static_cast<float>(c * (c + 1) / 2) / kEaseTotal;
      slideX = Swing(Eased(c), kSwingX);
      slideY = Swing(Eased(c), kSwingY);
      // Must stay the last use of the object.
      if (c >= kStepFrames) delete this;
      break;
  }
}

void CAdvEffectSSGItem::DrawSwinging() {
  if (!dark.loaded) return;
  // Turned about the bottom centre of the lit picture's frame.
  const int32_t width = lit.loaded ? lit.width : dark.width;
  const int32_t height = lit.loaded ? lit.height : dark.height;
  const SurfaceRect source{0, 0, dark.width, dark.height};
  // The same pivot is given as a screen point and as a point in the picture. With both slides and
  // the angle at 0 it matches the place where the open panel is drawn, so the change of picture
  // makes no jump.
  dark.DrawRectRotated(kBaseX + slideX + width / 2, kBaseY + slideY + height, source, angle,
                       width / 2, height, 1.0f, 1.0f, 1.0f, 0);
}

void CAdvEffectSSGItem::Draw() {
  switch (state) {
    case kOpening:
    case kClosing:
      DrawSwinging();
      break;
    case kOpen:
      lit.Draw(kBaseX + slideX, kBaseY + slideY, 0, 255);
      break;
    // Covers the dark phase, where the slides are still 0 from the opening.
    default:
      dark.Draw(kBaseX + slideX, kBaseY + slideY, 0, 255);
      break;
  }
}

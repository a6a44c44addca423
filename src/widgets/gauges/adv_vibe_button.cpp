/*
 * Runs an animated button that sends the story to one of two labels. The public calls set a state
 * and start a motion, and StepState then carries the slide, the follow-up motions and the pointing
 * from frame to frame. Once both labels are set, two choice buttons appear and their result picks
 * the label that counts. Label changes are copied into the game record, and a click empties the
 * labels before it starts the jump.
 */
#include "widgets/gauges/adv_vibe_button.h"

#include <algorithm>
#include <cstring>

#include "base/float_to_int.h"
#include "base/log.h"
#include "base/sine_table.h"
#include "display/particle/effect_host.h"
#include "display/transition/transition.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"
#include "widgets/gauges/gauge_burst.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kPriority = 4120.0f;
constexpr float kBurstPriority = 4500.0f;
constexpr size_t kLabelBytes = 256;
constexpr float kSlideDistance = 256.0f;

// Keeps at most 255 bytes and fills the rest with zeros, so the field is terminated and no tail of
// a longer old label remains.
void CopyLabel(char (&field)[kLabelBytes], const std::string& label) {
  const size_t length = std::min(label.size(), kLabelBytes - 1);
  std::memcpy(field, label.data(), length);
  std::memset(field + length, 0, kLabelBytes - length);
}

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

}  // namespace

CAdvVibeButton::CAdvVibeButton(int32_t atX, int32_t atY, const std::string& file,
                               const std::string& effect)
    : Task(kPriority), x(static_cast<float>(atX)), y(static_cast<float>(atY)) {
  kind = kGaugeWidgetKind;
  if (!file.empty()) sprite.Load(false, false, true, false, true, file);
  if (!effect.empty()) NameGaugeBurstSprite(effect);
  const GaugeSettings settings = ReadGaugeSettings("dvs");
  LoadGaugeSound(onSound, settings.onSound);
  LoadGaugeSound(offSound, settings.offSound);
  LoadGaugeSound(enableSound, settings.enableSound);
  LoadGaugeSound(disableSound, settings.disableSound);
  LoadGaugeSound(overSound, settings.overSound);
  LoadGaugeSound(clickSound, settings.clickSound);
  choice = settings.choices;
  gauges.Load(true);
  // Comes after the sprite is loaded, because a motion can be set only on a sprite that has it.
  Open();
}

CAdvVibeButton::~CAdvVibeButton() {
  // The choice buttons are an object of their own and would otherwise outlive this one.
  CloseChoiceButtons();
}

bool CAdvVibeButton::HasMotion(int32_t m) const {
  return sprite.kind == kSpriteProfile && m >= 0 && m < kSpriteMotionCount &&
         sprite.motions[static_cast<size_t>(m)] != nullptr;
}

// Notes the wanted motion even when the sprite lacks it. The timer restarts only on a real change,
// so callers that need it at 0 in any case clear it themselves.
void CAdvVibeButton::SetMotion(int32_t m) {
  motion = m;
  if (!HasMotion(m) || sprite.currentMotion == m) return;
  sprite.SetMotion(m);
  motionTimer = 0;
}

void CAdvVibeButton::Burst(int32_t burstMotion, float scale) const {
  SpawnGaugeBurst(drawX + static_cast<float>(width) / 2.0f,
                  drawY + static_cast<float>(height) / 2.0f, burstMotion, scale, kBurstPriority);
}

void CAdvVibeButton::DoubleBurst() const {
  Burst(0, 5.0f);
  Burst(1, 2.0f);
}

void CAdvVibeButton::Open() {
  if (state == 0 || state == 1 || state == 2) return;
  state = 2;
  frameCount = motionTimer = stateTimer = 0;
  SetMotion(1);
}

void CAdvVibeButton::Close() {
  if (state != 3 && state != 8) {
    state = 3;
    frameCount = stateTimer = 0;
    CloseChoiceButtons();
  }
  // Done even when the button is closing already, so a label set in the meantime is dropped from
  // the record too.
  labels = {};
  StoreLabels();
}

void CAdvVibeButton::Enable() {
  if (state == 4) return;
  state = 4;
  SetMotion(4);
  // Motion 4 gets its full 240 frames from here before StepState moves on to motion 2, even if it
  // was current already.
  motionTimer = 0;
  PlayGaugeSound(enableSound);
  Burst(0, 5.0f);
}

void CAdvVibeButton::Disable() {
  if (state != 6 && state != 0) {
    state = 6;
    SetMotion(1);
    motionTimer = 0;
    PlayGaugeSound(disableSound);
    CloseChoiceButtons();
  }
  // Emptied even when the state is left alone, so no target stays behind for IsPointed to accept.
  labels = {};
  selectedLabel = 0;
  StoreLabels();
}

void CAdvVibeButton::TurnOn() {
  SetMotion(3);
  PlayGaugeSound(onSound);
  Burst(1, 2.0f);
}

void CAdvVibeButton::TurnOff() {
  if (state == 4) return;
  state = 4;
  SetMotion(4);
  PlayGaugeSound(offSound);
}

// The index into motions is the level being left: 0 for state 11, 1 for 10, 2 for 9 and 3 for any
// other state. SetHigh from state 10 thus plays motion 12. A -1 marks the level already held: its
// motion goes on undisturbed, while burst and sound still play.
void CAdvVibeButton::SetLevel(int32_t newState, const std::array<int32_t, 4>& motions) {
  const size_t from = state == 11 ? 0 : state == 10 ? 1 : state == 9 ? 2 : 3;
  if (motions[from] >= 0) {
    SetMotion(motions[from]);
    motionTimer = 0;
  }
  state = newState;
  DoubleBurst();
  PlayGaugeSound(onSound);
}

void CAdvVibeButton::SetHigh() {
  SetLevel(9, {13, 12, -1, 6});
}

void CAdvVibeButton::SetMid() {
  SetLevel(10, {11, -1, 8, 8});
}

void CAdvVibeButton::SetLow() {
  SetLevel(11, {-1, 10, 10, 10});
}

// Unlike SetMotion, sets a motion that is already current once more and restarts the timer in each
// case.
void CAdvVibeButton::PlayMotion(int32_t newMotion) {
  motion = newMotion;
  if (HasMotion(newMotion)) sprite.SetMotion(newMotion);
  motionTimer = 0;
}

void CAdvVibeButton::SetGotoLabel(int32_t n, const std::string& label) {
  SetLabel(n, label, 0);
}

void CAdvVibeButton::SetGosubLabel(int32_t n, const std::string& label) {
  SetLabel(n, label, 1);
}

// Each call returns the choice to the first label. A number other than 0 or 1 stores no label,
// though gosub is still changed and saved.
void CAdvVibeButton::SetLabel(int32_t n, const std::string& label, uint8_t asGosub) {
  selectedLabel = 0;
  gosub = asGosub;
  // Cut to what the record can hold, so the label is the same before saving and after loading.
  if (n >= 0 && n < 2) labels[static_cast<size_t>(n)] = label.substr(0, kLabelBytes - 1);
  StoreLabels();
  if (!labels[0].empty() && !labels[1].empty()) BuildChoiceButtons();
}

void CAdvVibeButton::Restore() {
  const GameSaveRecord* record = Record();
  if (!record) return;
  // Read before the level is applied: disabling empties the saved labels.
  const std::array<std::string, 2> saved = {RecordText(record->widgetText893819),
                                            RecordText(record->widgetText894075)};
  const int32_t picked = record->vibeButtonValue1;
  const uint8_t savedGosub = record->vibeButtonFlag;
  const int32_t level = record->vibeButtonValue0;
  switch (level) {
    // Nothing to do, as the constructor has opened the button already.
    case 1:
      break;
    case 2:
      Enable();
      break;
    case 3:
      Disable();
      break;
    case 4:
      SetLow();
      break;
    case 5:
      SetMid();
      break;
    case 6:
      SetHigh();
      break;
    default:
      LogWarning("vibe button: saved level %d is not known; the button stays as opened", level);
      break;
  }
  for (size_t n = 0; n < labels.size(); ++n) labels[n] = saved[n].substr(0, kLabelBytes - 1);
  // Any other saved value becomes 0, which keeps the index within the two labels.
  selectedLabel = picked == 1 ? 1 : 0;
  gosub = savedGosub != 0 ? 1 : 0;
  // Written back because disabling has emptied the labels in the record as well.
  StoreLabels();
  if (!labels[0].empty() && !labels[1].empty()) BuildChoiceButtons();
}

void CAdvVibeButton::StoreLabels() const {
  GameSaveRecord* record = Record();
  if (!record) return;
  record->vibeButtonValue1 = selectedLabel;
  CopyLabel(record->widgetText893819, labels[0]);
  CopyLabel(record->widgetText894075, labels[1]);
  record->vibeButtonFlag = gosub;
}

// Replaces any set still open, so there is one at a time. The choices' own positions count from
// this button, whose drawn place is given as the offset.
void CAdvVibeButton::BuildChoiceButtons() {
  CloseChoiceButtons();
  auto* set = new CSpriteButtonCtrl();
  if (!set) return;
  choiceButtons = set;
  set->keyboardEnabled = false;
  // The set stays open after a pick, so the player can change the choice until the button itself
  // is clicked.
  set->closeOnSelect = false;
  if (CWidgetHost* story = WidgetStory()) {
    set->externalOverSound = story->StoryButtonSound(false);
    set->externalClickSound = story->StoryButtonSound(true);
  }
  for (int32_t n = 0; n < 2; ++n) {
    const GaugeChoiceSetting& c = choice[static_cast<size_t>(n)];
    set->AddButton(n, c.normal, c.over, static_cast<float>(c.x), static_cast<float>(c.y), true);
  }
  MarkChoice();
  const float above = GetPriority() + 1.0f;
  set->SetPriority(above);
  for (int32_t n = 0; n < 2; ++n) {
    if (CButton* button = set->GetButton(n)) button->SetPriority(above);
  }
  set->SetOffset(drawX, drawY);
}

void CAdvVibeButton::CloseChoiceButtons() {
  if (!choiceButtons) return;
  choiceButtons->Close();
  // Dropped at once, so no later update touches a closed set.
  choiceButtons = nullptr;
}

void CAdvVibeButton::MarkChoice() {
  if (!choiceButtons) return;
  for (int32_t n = 0; n < 2; ++n) {
    if (CButton* button = choiceButtons->GetButton(n)) button->selected = n == selectedLabel;
  }
}

// Without a label for the current choice the button can be neither pointed at nor clicked. The
// area is taken from the resting place, so slide, bob and squash do not move it. Its top 32 rows
// are left out: with y at 200 the first row that counts is 233.
bool CAdvVibeButton::IsPointed() const {
  if (selectedLabel < 0 || selectedLabel > 1 ||
      labels[static_cast<size_t>(selectedLabel)].empty()) {
    return false;
  }
  const CInput* input = g_buttonHost.input;
  if (!input) return false;
  const float px = static_cast<float>(input->GetMouseX());
  const float py = static_cast<float>(input->GetMouseY());
  return x < px && px < x + static_cast<float>(width) && y + 32.0f < py &&
         py < y + static_cast<float>(height);
}

void CAdvVibeButton::Update() {
  if (SystemScreenHoldsWidgets()) {
    // Freezes the choice buttons along with this one; the next update that is not held releases
    // them.
    if (choiceButtons) choiceButtons->suspended = true;
    return;
  }
  if (choiceButtons) choiceButtons->suspended = false;
  ++frameCount;
  ++motionTimer;
  ++stateTimer;
  gauges.Track(slideX + x - squashX, frameCount, GetPriority() + 1.0f);
  drawX = slideX + x - squashX;
  drawY = 4.0f * SineLookup(static_cast<float>(frameCount) / 20.0f) + y + slideY - squashY;
  // False means the object is gone, so no member may be used after it.
  if (!StepState()) return;
  // Runs before the click test, so a pick has changed the label and blocked input by the time the
  // button's own click is checked.
  UpdateChoiceButtons();
  if (clickable && IsPointed() && g_buttonHost.input &&
      (g_buttonHost.input->IsDecidePressed() || g_buttonHost.input->IsAltDecidePressed())) {
    Click();
  }
}

bool CAdvVibeButton::StepState() {
  // From 1.1 and 10, the growth and the shift that keeps the grown sprite centred both fade out in
  // about ten frames.
  auto decay = [this] {
    if (scaleX > 1.0f) scaleX -= 0.01f;
    if (scaleY > 1.0f) scaleY -= 0.01f;
    if (squashX > 0.0f) squashX -= 1.0f;
    if (squashY > 0.0f) squashY -= 1.0f;
  };
  auto pointCursor = [] {
    if (g_buttonHost.mouseCursor) g_buttonHost.mouseCursor->Request(CMouseCursor::kHand);
  };
  switch (state) {
    case 2: {
      const int32_t t = std::min(stateTimer, 60);
      // Slows towards the end: slideX falls from 256 to about 65 at t = 30 and to 0 at 60. The
      // state itself lasts until the opening motion has had 240 frames.
      const int32_t g = (121 - t) * t / 2;
      slideX = kSlideDistance - static_cast<float>(g) * kSlideDistance / 1830.0f;
      slideY = 0.0f;
      if (motionTimer >= 240) {
        state = 0;
        SetMotion(0);
      }
      break;
    }
    case 3: {
      const int32_t t = std::min(stateTimer, 60);
      // The opening curve reversed, slow at first and fastest at the end, where the button deletes
      // itself.
      const int32_t g = t * (t + 1) / 2;
      slideX = static_cast<float>(g) * kSlideDistance / 1830.0f;
      if (stateTimer >= 60) {
        state = 0;
        delete this;
        return false;
      }
      break;
    }
    case 4:
      slideX = slideY = 0.0f;
      clickable = true;
      if (motionTimer >= 240) {
        // Follows the enabling motion. Later rounds find motion 2 current already, and only the
        // timer starts over.
        SetMotion(2);
        motionTimer = 0;
      }
      if (IsPointed()) {
        pointCursor();
        SetMotion(3);
        // Moving to state 5 makes the over sound and the growth happen once for each time the
        // pointer enters.
        state = 5;
        scaleX = scaleY = 1.1f;
        squashX = squashY = 10.0f;
        PlayGaugeSound(overSound);
      }
      decay();
      break;
    case 5:
      if (IsPointed()) {
        pointCursor();
      } else {
        SetMotion(2);
        state = 4;
      }
      decay();
      break;
    case 6:
      slideX = slideY = 0.0f;
      clickable = false;
      if (motionTimer >= 240) {
        SetMotion(0);
        motionTimer = 0;
      }
      break;
    case 9:
    case 10:
    case 11:
      slideX = slideY = 0.0f;
      if (motionTimer >= 120) {
        // After 120 frames the motion of the change gives way to the level's own: 5 for state 9, 7
        // for 10 and 9 for 11.
        SetMotion(state == 9 ? 5 : state == 10 ? 7 : 9);
        motionTimer = 0;
      }
      break;
    default:
      break;
  }
  return true;
}

void CAdvVibeButton::UpdateChoiceButtons() {
  if (!choiceButtons) return;
  choiceButtons->SetOffset(drawX, drawY);
  const int32_t result = choiceButtons->GetResult();
  if (result == -1) return;
  if (CInput* input = g_buttonHost.input) input->BlockInput(30);
  // A result other than 0 or 1 leaves the choice as it was but is still cleared below.
  if (result == 0 || result == 1) selectedLabel = result;
  MarkChoice();
  // Cleared by hand because the set stays open; otherwise the same pick would be read again in
  // each frame.
  choiceButtons->result = -1;
  choiceButtons->decided = false;
  StoreLabels();
}

void CAdvVibeButton::Click() {
  // Copied before the labels are emptied, since the jump needs it at the end. With the labels
  // empty IsPointed fails, so a second click cannot start another jump.
  const std::string label = labels[static_cast<size_t>(selectedLabel)];
  const bool asGosub = gosub == 1;
  labels = {};
  StoreLabels();
  CloseChoiceButtons();
  DoubleBurst();
  PlayGaugeSound(clickSound);
  new CTransition(60, 255, false, "");
  if (CWidgetHost* story = WidgetStory()) story->JumpFromVibeButton(label, asGosub);
}

void CAdvVibeButton::Draw() {
  // Update sets the position, so while a system screen holds the widgets the button is drawn where
  // it last stood.
  sprite.Draw(motionTimer, TruncateToInt(drawX, kDrawLimit), TruncateToInt(drawY, kDrawLimit), 1.0f,
              scaleX, scaleY, 0.0f, 0);
  gauges.DrawPanels();
}

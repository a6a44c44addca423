// The backlog's life: made hidden with the host, opened and closed by the menus, its entries
// appended line by line, and its frame: the slide, the back button, voice replay and the jump.
#include "adv/backlog/backlog_window.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "base/float_to_int.h"
#include "display/screen_host.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "script/interpreter/script_host.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"

namespace {

// The host's system click sound, heard after a voice replay.
constexpr size_t kClickSound = 1;
constexpr int32_t kVoiceChannels = 16;
// A close within this many frames of an opening runs on from the current count.
constexpr int32_t kReversibleFrames = 20;
// 30 + 29 + ... + 1: the eased slide's total.
constexpr int32_t kSlideSteps = 465;
constexpr float kMaxDim = 0.7f;
constexpr int32_t kEntryGap = 32;
// An entry this far above the top still shows its lower part.
constexpr int32_t kEntryReach = 128;
constexpr int32_t kBackButton = 0;

CAdvScript* Host() {
  return g_advMain.script ? *g_advMain.script : nullptr;
}

int32_t ScreenHeight() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return height;
}

void SetSystemScreen(uint8_t value) {
  if (g_scriptMain.systemScreenOpen) *g_scriptMain.systemScreenOpen = value;
}

// True just in the frame the button goes down, so holding it does not repeat the action.
bool WentDown(const CInput* input, uint32_t bit) {
  return input && (input->buttons & bit) != 0 && (input->prevButtons & bit) == 0;
}

bool BacklogJumpEnabled() {
  return g_globalConfig && g_globalConfig->enableBacklogJump;
}

}  // namespace

// The order matters: LoadLayout adds the back button and scroll bar to the set made here,
// ClearEntries puts the running height at the list's top, and ApplyDesignFonts comes last to bring
// in the player's message size. The set stays suspended until Open.
CBacklogWindow::CBacklogWindow() : Task(kPriority) {
  kind = kKind;
  buttonSet = new CSpriteButtonCtrl();
  if (buttonSet) {
    // The back button's press counts in the frame after it; the list scrolls by wheel and keys.
    buttonSet->resetResultEachFrame = true;
    buttonSet->scrollable = true;
    buttonSet->suspended = true;
  }
  LoadLayout();
  ClearEntries();
  const float scale = g_globalConfig ? g_globalConfig->backlogFontSize : 1.0f;
  ApplyDesignFonts(scale);
}

CBacklogWindow::~CBacklogWindow() {
  // The set is a task of its own; once the task heap is gone, so is it.
  if (buttonSet && g_taskHeap) delete buttonSet;
  buttonSet = nullptr;
  // This also withdraws a pending jump whose view points into jumpRecord, which goes away with the
  // window.
  ClearEntries();
}

void CBacklogWindow::Open() {
  state = kOpening;
  visible = 1;
  frameCounter = 0;
  CAdvScript* host = Host();
  // Noted before the window is hidden, so that Close brings it back only if it was shown.
  messageWindowWasShown = host && host->IsMessageWindowShown() ? 1 : 0;
  if (host) host->HideMessageWindow();
  SetSystemScreen(1);
  openSound.Play(false, 0, 0, 1);
  if (buttonSet) buttonSet->suspended = false;
  if (host) host->LockScriptButtons();
}

void CBacklogWindow::Close() {
  // Cancel and the back button can both ask for a close in one frame; the second request ends here
  // and the restoring below is done once.
  if (state == kClosing) return;
  state = kClosing;
  // The closing slide ends when the counter equals kSlideFrames, so a counter already beyond that
  // has to start again or the window would not vanish. Closed at count 20, the slide goes on with
  // 21; closed at 21, it starts over and runs its full length.
  if (frameCounter > kReversibleFrames) frameCounter = 0;
  SetSystemScreen(0);
  CAdvScript* host = Host();
  if (messageWindowWasShown && host) host->ShowMessageWindow();
  closeSound.Play(false, 0, 0, 1);
  if (host) host->UnlockButtons();
}

// Sets the values the closing slide ends with, without playing it. Unlike Close, it does not touch
// the message window, the system screen flag or the script buttons; those are left to the caller.
void CBacklogWindow::HideAtOnce() {
  state = kClosing;
  frameCounter = kSlideFrames;
  dim = 0.0f;
  alpha = 0.0f;
  visible = 0;
  slideY = ScreenHeight();
  if (CVoice* voice = VoiceChannel(0)) voice->Stop();
  if (buttonSet) buttonSet->suspended = true;
}

void CBacklogWindow::AddPlainEntry(uint32_t colour, const std::string& message) {
  AddEntry(colour, {}, message, "");
}

void CBacklogWindow::AddEntry(uint32_t colour, const std::vector<std::string>& voices,
                              const std::string& message, const std::string& name) {
  BacklogEntry entry;
  entry.voices = voices;
  entry.name = name;
  entry.message = message;
  entry.y = runningHeight;
  entry.colour = colour;
  // The serial names the entry for a pending jump; an index would shift when the oldest entry is
  // dropped.
  entry.serial = nextSerial++;

  int32_t nameHeight = 0;
  if (!name.empty()) {
    nameText.SetText(name);
    nameText.DrawLines(0.0f, 0.0f, 9999, 1.0f, true);
    // lineIndex is the index of the last line, hence the + 1, and it is read after the name has
    // been laid out. With size 24, gap 6, scale 1 and two lines this gives 30 * 2 = 60.
    nameHeight = TruncateToInt(static_cast<float>(nameText.size + nameText.lineGap) *
                               static_cast<float>(nameText.lineIndex + 1) * nameText.sizeScale);
  }
  entry.messageY = nameHeight;
  entry.voiceMarkX = voiceMarkX;
  entry.voiceMarkY = voiceMarkY;
  entry.jumpMarkX = jumpMarkX;
  entry.jumpMarkY = jumpMarkY + nameHeight;

  // The save record is brought up to date for every line, jump or not.
  if (CAdvScript* host = Host()) host->StoreStateToSaveData();
  if (BacklogJumpEnabled()) TakeSnapshot(entry);

  messageText.SetText(message);
  // The next entry starts below the message, the name and the gap: a message of 60 with a name of
  // 30 advances the height by 60 + 30 + 32 = 122.
  runningHeight += messageText.textHeight + nameHeight + kEntryGap;
  entries.push_back(std::move(entry));
  if (buttonSet) {
    buttonSet->contentHeight = runningHeight;
    buttonSet->scrollY = static_cast<float>(runningHeight);
  }

  if (entries.size() > kMaxEntries) {
    // The rest move up by the height of the oldest entry, so the second takes over the first one's
    // place: with entries at 50 and 172, dropped is 122 and the second lands at 50. A pending jump
    // is withdrawn while the entry still exists to be compared.
    const int32_t dropped = entries[1].y - entries[0].y;
    for (BacklogEntry& kept : entries) kept.y -= dropped;
    runningHeight -= dropped;
    ForgetPendingJumpFrom(entries.front());
    entries.erase(entries.begin());
  }
}

void CBacklogWindow::TakeSnapshot(BacklogEntry& entry) {
  // Without a save record the entry keeps an empty snapshot, and neither Draw nor Update offers it
  // a jump mark.
  if (!g_gameData || !g_gameData->gameSaveRecord) return;
  entry.snapshot =
      snapshotKeeper.Take(reinterpret_cast<const uint8_t*>(g_gameData->gameSaveRecord),
                          g_gameData->scriptSaveData);
  // A jump needs both halves: one alone would restore half a game, so it is not kept.
  if (!entry.snapshot.Complete()) entry.snapshot = KeptSnapshot();
}

void CBacklogWindow::ForgetPendingJumpFrom(const BacklogEntry& entry) {
  if (entry.serial != jumpSerial) return;
  BacklogSnapshot* pending = g_advMain.backlogJump;
  // The shared view is emptied only while it points into this window's own jumpRecord; a snapshot
  // put there by someone else stays. It is reset and not released, because the bytes belong to the
  // vector. This has to happen before jumpRecord is replaced below.
  if (pending && pending->gameState && pending->gameState == jumpRecord.data()) {
    *pending = BacklogSnapshot();
  }
  jumpRecord = std::vector<uint8_t>();
  jumpScript.reset();
  jumpSerial = -1;
}

// Entries can share a key record and a script state, so each shared buffer is counted once by its
// address: three entries on one key of 40000 bytes add 40000, not 120000. The changes belong to
// the single entry and are added every time.
std::size_t CBacklogWindow::KeptSnapshotBytes() const {
  std::set<const void*> counted;
  std::size_t total = snapshotKeeper.OwnBytes();
  for (const BacklogEntry& entry : entries) {
    const KeptSnapshot& kept = entry.snapshot;
    total += kept.changes.capacity();
    if (kept.key && counted.insert(kept.key.get()).second) total += kept.key->capacity();
    if (kept.script && counted.insert(kept.script.get()).second) {
      total += kept.script->KeptBytes();
    }
  }
  return total;
}

void CBacklogWindow::ClearEntries() {
  chatLog.Clear();
  // Pending jumps are matched by the entries' serials, so this runs before the list is emptied.
  for (const BacklogEntry& entry : entries) ForgetPendingJumpFrom(entry);
  entries.clear();
  snapshotKeeper.Forget();
  runningHeight = kListTop;
}

void CBacklogWindow::DropEntriesAfterJump() {
  if (jumpIndex < 0 || static_cast<size_t>(jumpIndex) >= entries.size()) return;
  // The chosen line goes too, since its snapshot holds the state from before it was shown and the
  // game adds it again. A jump to index 3 keeps entries 0 to 2, and the next line takes the place
  // entry 3 had.
  runningHeight = entries[static_cast<size_t>(jumpIndex)].y;
  for (size_t i = static_cast<size_t>(jumpIndex); i < entries.size(); ++i) {
    ForgetPendingJumpFrom(entries[i]);
  }
  entries.erase(entries.begin() + jumpIndex, entries.end());
  // The script half goes on from the newest line left.
  SharedScriptState newest;
  // Lines without a snapshot are skipped on the way back; if no line left has a script state, the
  // keeper is handed an empty one.
  for (auto at = entries.rbegin(); at != entries.rend() && !newest; ++at) {
    newest = at->snapshot.script;
  }
  snapshotKeeper.RollBackTo(newest);
  if (buttonSet) buttonSet->contentHeight = runningHeight;
}

// The edges do not count as hits: a mark at 100 with a width of 40 is hit from 101 to 139. The
// sums are made in 64 bits so that large layout values cannot overflow.
bool CBacklogWindow::MarkHit(const CSprite& mark, int32_t markX, int32_t markY, int32_t left,
                             int32_t y) const {
  const CInput* input = g_buttonHost.input;
  if (!input) return false;
  const int64_t x0 = int64_t{markX} + left;
  const int64_t y0 = int64_t{markY} + y;
  const int64_t mx = input->mouseX, my = input->mouseY;
  return x0 < mx && mx < x0 + CButton::ImageWidth(&mark) && y0 < my &&
         my < y0 + CButton::ImageHeight(&mark);
}

void CBacklogWindow::ReplayVoices(const BacklogEntry& entry) {
  CAdvScript* host = Host();
  // Voice j plays on channel j, all started together, so voices beyond the sixteenth are left out.
  const size_t count = std::min(entry.voices.size(), static_cast<size_t>(kVoiceChannels));
  for (size_t j = 0; j < count; ++j) {
    CVoice* channel = VoiceChannel(static_cast<int32_t>(j));
    if (!channel) continue;
    const std::string& file = entry.voices[j];
    channel->Play(false, 0, file, host ? host->GetVoiceVolume(file) : 1.0f);
  }
  if (host) host->sounds[kClickSound].Play(false, 0, 0, 1);
}

void CBacklogWindow::StartJump(size_t index) {
  const BacklogEntry& entry = entries[index];
  BacklogSnapshot view;
  // The view's game state lies in jumpRecord, so that vector must stay unchanged while the jump is
  // pending. jumpScript and the serial are kept beside it until ForgetPendingJumpFrom lets them
  // go.
  if (!ViewKeptSnapshot(entry.snapshot, jumpRecord, view)) return;
  jumpScript = entry.snapshot.script;
  jumpSerial = entry.serial;
  if (g_advMain.backlogJump) *g_advMain.backlogJump = view;
  // Remembered for DropEntriesAfterJump, which cuts the list from this line on.
  jumpIndex = static_cast<int32_t>(index);
  // The dialog lives on its own and asks whether to go back; its yes does the load.
  new CDialogManager(kDialogBacklogJump, 0, "");
}

void CBacklogWindow::Update() {
  if (!visible) return;
  ++frameCounter;
  const int32_t m = std::min(frameCounter, kSlideFrames);
  const int32_t height = ScreenHeight();
  // Opening adds 30, 29, 28 and so on, fast first; closing adds 1, 2, 3, slow first; both reach
  // 465 at frame 30. One factor is always even, so the halving is exact. On a screen 720 high, the
  // first opening frame gives 30 steps and slideY 673, the first closing frame 1 step and slideY
  // 1.
  const double steps = state == kOpening ? (61 - m) * m / 2 : (m + 1) * m / 2;
  if (state == kOpening) {
    slideY = static_cast<int32_t>(std::trunc(steps * -height / kSlideSteps + height));
    alpha = static_cast<float>(m) / kSlideFrames;
    dim = static_cast<float>(m) * kMaxDim / kSlideFrames;
  } else {
    slideY = static_cast<int32_t>(std::trunc(steps * height / kSlideSteps));
    dim = kMaxDim - static_cast<float>(m) * kMaxDim / kSlideFrames;
    alpha = 1.0f - static_cast<float>(m) / kSlideFrames;
    // The last closing frame hides the window and returns before input is read, so a press in this
    // frame does nothing here.
    if (frameCounter == kSlideFrames) {
      visible = 0;
      if (CVoice* voice = VoiceChannel(0)) voice->Stop();
      if (buttonSet) buttonSet->suspended = true;
      return;
    }
  }

  CInput* input = g_buttonHost.input;
  if (WentDown(input, InputCancel)) Close();
  if (buttonSet) {
    // The set follows the slide, so its buttons move in and out together with the list.
    buttonSet->SetOffset(0.0f, static_cast<float>(slideY));
    if (buttonSet->GetResult() == kBackButton) {
      closeSound.Play(false, 0, 0, 1);
      Close();
    }
  }

  const bool decide = WentDown(input, InputDecide);
  const int32_t scroll = buttonSet ? TruncateToInt(buttonSet->scrollY) : 0;
  const int32_t left = textX + x;
  for (size_t i = 0; i < entries.size(); ++i) {
    const BacklogEntry& entry = entries[i];
    // Uses the list's place without slideY, the same as Draw does for its hover test, so the mark
    // shown as hovered is the one that reacts.
    const int32_t y = entry.y - scroll;
    if (y <= -kEntryReach || y >= height) continue;
    if (!entry.voices.empty() && MarkHit(voiceMark, entry.voiceMarkX, entry.voiceMarkY, left, y)) {
      if (g_buttonHost.mouseCursor) g_buttonHost.mouseCursor->Request(CMouseCursor::kHand);
      if (decide) ReplayVoices(entry);
    }
    // The same two conditions as in Draw, so a jump mark that is not drawn cannot be clicked.
    if (BacklogJumpEnabled() && entry.snapshot.Complete() &&
        MarkHit(jumpMark, entry.jumpMarkX, entry.jumpMarkY, left, y)) {
      if (g_buttonHost.mouseCursor) g_buttonHost.mouseCursor->Request(CMouseCursor::kHand);
      if (decide) {
        StartJump(i);
        // Ends the frame's search, so that one press cannot open a second dialog through another
        // entry's mark.
        return;
      }
    }
  }
}

/*
 * Plays the track list through the shared BGM channel of g_soundHost and draws the player's
 * window. Previous, next, play and a click in the list only choose a row and raise playRequest;
 * the next StepBgmPlayer starts the track and resets its counters, while stop and pause act on the
 * channel at once. Drawing the window calls UpdateBgmProgress, which raises `ended`, and later
 * steps count `wait` up from there until the following track is requested.
 */
#include "system/extras/bgm_player.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "io/imgui_backend.h"
#include "io/sound.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/imgui_items.h"
#include "kit/sound.h"

namespace {

constexpr const char* kIconNote = "\uE405";
constexpr const char* kIconComposer = "\uE06F";
constexpr const char* kIconLength = "\uE192";
constexpr const char* kIconPrevious = "\uE045";
constexpr const char* kIconStop = "\uE047";
constexpr const char* kIconPlay = "\uE037";
constexpr const char* kIconPause = "\uE034";
constexpr const char* kIconNext = "\uE044";
constexpr const char* kIconHold = "\uE040";

constexpr int32_t kListRows = 7;

// Null while the sound host has no BGM channel, so callers test the result before using it.
CBGMObject* CurrentMusic() {
  return g_soundHost.bgm ? &g_soundHost.bgm->Current() : nullptr;
}

bool HasTracks(const BgmPlayerState& player) {
  return !player.entries.empty();
}

// An index outside the list is no separator, so -1 or one past the end reaches the clamp or wrap
// of the caller unchanged.
bool IsSeparator(const BgmPlayerState& player, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(player.entries.size()) &&
         player.entries[static_cast<size_t>(index)].title.empty();
}

// The kit may leave a finished sound's position a little short of its length, so a play-once
// track also counts as ended once it fell silent by itself: still the channel's music, not
// paused, not sounding.
bool PlayedOnceToItsEnd(const BgmEntry& entry) {
  const CBGM* bgm = g_soundHost.bgm;
  // StopBgmPlayerMusic clears the channel's name, so a track stopped by hand fails this test and
  // is not taken for one that ended. The name also rules out music that something else put on the
  // channel.
  if (entry.repeat == 0 || !bgm || bgm->name.empty() || bgm->name != entry.file) return false;
  return !BgmPlayerMusicPaused() && !BgmPlayerMusicPlaying();
}

// A looping track plays through once when its position goes back to its loop start. Its
// position may never reach its length in whole seconds (a length of whole seconds, a loop end
// before the last second), so without this hold off would never move on from it.
bool LoopedBack(const BgmPlayerState& player, const BgmEntry& entry, int32_t time) {
  const CBGM* bgm = g_soundHost.bgm;
  if (entry.repeat != 0 || !bgm || bgm->name.empty() || bgm->name != entry.file) return false;
  // player.currentTime still holds the position of the previous update here: a jump from 60000
  // back to a loop start at 10000 gives 10000 < 60000. The playing test keeps a position that
  // dropped because the sound went silent from counting.
  return time < player.currentTime && BgmPlayerMusicPlaying();
}

void LoadCover(BgmPlayerState& player, const BgmEntry& entry) {
  const std::string& path = !entry.cover.empty() ? entry.cover : player.defaultCover;
  // Dropped before the new one is tried, so a track whose cover is missing or does not load shows
  // "NO IMAGE" and not the picture of the track before.
  player.cover.reset();
  if (path.empty()) return;
  auto cover = std::make_unique<CSurface>();
  if (cover->Load(false, false, true, path)) player.cover = std::move(cover);
}

// Runs only from StepBgmPlayer. The old music is stopped before the channel is asked for the new
// one, and a repeat of 0 becomes the loop flag of Play.
void StartCurrentTrack(BgmPlayerState& player) {
  const BgmEntry* entry = CurrentBgmEntry(player);
  if (!entry) return;
  LoadCover(player, *entry);
  StopBgmPlayerMusic();
  if (CBGM* bgm = g_soundHost.bgm) {
    bgm->Play(entry->repeat == 0, entry->loopStart, entry->loopEnd, entry->file);
    bgm->Current().gain = 1.0f;
  }
}

// Counts updates after a track's end. The first call clears the channel's name and starts the
// fade, each call adds one to `wait`, and the 241st call passes 240 and requests the next track,
// which starts on the following step. Turning hold on in between freezes the count where it is.
void AdvanceAfterEnd(BgmPlayerState& player) {
  if (player.ended <= 0 || player.hold) return;
  // Only on the first update of the wait: starting the fade again each time would begin it anew
  // from the current factor.
  if (player.wait == 0) {
    if (CBGM* bgm = g_soundHost.bgm) {
      bgm->name.clear();
      CBGMObject& music = bgm->Current();
      music.StartFade(music.factor, 0.0f, kBgmAdvanceFrames);
    }
  }
  ++player.wait;
  if (player.wait > kBgmAdvanceFrames) {
    const int32_t next = player.currentIndex + 1;
    // After the last row comes the first: with five rows, index 4 gives 5, which wraps to 0.
    player.currentIndex = next >= static_cast<int32_t>(player.entries.size()) ? 0 : next;
    player.playRequest = true;
  }
}

// The cover at its own size, or a "NO IMAGE" button, beside the title, composer and length.
void DrawHeading(BgmPlayerState& player) {
  ImGui::Columns(2, "bgm_title", false);
  ImGui::SetColumnWidth(0, 150.0f);
  if (player.cover && player.cover->loaded) {
    ImGui::Image(ImGuiTextureIdFromGraph(player.cover->graph),
                 ImVec2(static_cast<float>(player.cover->width),
                        static_cast<float>(player.cover->height)),
                 ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  } else {
    ImGui::Button("NO IMAGE", ImVec2(128.0f, 128.0f));
  }
  ImGui::NextColumn();
  ImGui::TextUnformatted(BgmPlayerMusicPaused() ? "PAUSE" : "NOW PLAYING");
  const BgmEntry* entry = CurrentBgmEntry(player);
  const std::string none = " NODATA";
  ImGui::TextUnformatted((std::string(kIconNote) + (entry ? " " + entry->title : none)).c_str());
  ImGui::TextUnformatted(
      (std::string(kIconComposer) + (entry ? " " + entry->composer : none)).c_str());
  ImGui::TextUnformatted(
      (std::string(kIconLength) + (entry ? BgmTimeText(entry->length) : none)).c_str());
  // Back to one column, or the progress bar and buttons that follow would be laid out inside the
  // heading's columns.
  ImGui::Columns(1);
}

void DrawTransport(BgmPlayerState& player) {
  const ImVec2 size(player.buttonWidth, player.buttonHeight);
  const bool playing = BgmPlayerMusicPlaying();
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 2.0f));
  const bool previous = HighlightButton(false, kIconPrevious, size);
  KitImGuiNoteItem("bgm_previous");
  ImGui::SameLine();
  const bool stop = HighlightButton(!playing, kIconStop, size);
  KitImGuiNoteItem("bgm_stop");
  ImGui::SameLine();
  const bool play = HighlightButton(playing, kIconPlay, size);
  KitImGuiNoteItem("bgm_play");
  ImGui::SameLine();
  const bool pause = HighlightButton(BgmPlayerMusicPaused(), kIconPause, size);
  KitImGuiNoteItem("bgm_pause");
  ImGui::SameLine();
  const bool next = HighlightButton(false, kIconNext, size);
  KitImGuiNoteItem("bgm_next");
  ImGui::SameLine();
  const bool hold = HighlightButton(player.hold, kIconHold, size);
  KitImGuiNoteItem("bgm_hold");
  ImGui::PopStyleVar();
  // Acted on after the last button is drawn, so a press does not change the highlights of the
  // buttons beside it within the same frame.
  if (previous) BgmPlayerPrevious(player);
  if (stop) StopBgmPlayerMusic();
  if (play) BgmPlayerPlay(player);
  if (pause) ToggleBgmPlayerPause();
  if (next) BgmPlayerNext(player);
  if (hold) player.hold = !player.hold;
}

void DrawList(BgmPlayerState& player) {
  const int32_t count = static_cast<int32_t>(player.entries.size());
  // More than seven rows add a quarter line: ten tracks give a height of 7.25 lines, with a sliver
  // of the eighth row in view, while four tracks give a box of four.
  const float rows = static_cast<float>(std::min(count, kListRows)) + (count > kListRows ? 0.25f : 0.0f);
  const float height =
      ImGui::GetTextLineHeightWithSpacing() * rows + ImGui::GetStyle().FramePadding.y * 2.0f;
  // ImGui wants EndListBox only when BeginListBox returned true, so this exit must not call it.
  if (!ImGui::BeginListBox("##BGMLIST", ImVec2(410.0f, height))) return;
  ImGui::Columns(2, "bgm_label", true);
  const bool playing = BgmPlayerMusicPlaying();
  // The click is kept until the list is closed, so currentIndex stays the same for every row drawn
  // in this frame.
  int32_t chosen = -1;
  for (int32_t i = 0; i < count; ++i) {
    BgmEntry& entry = player.entries[static_cast<size_t>(i)];
    // Rows with the same title and icon would share one ImGui id; the row number keeps them apart.
    // Both ways out of the loop body must pop it.
    ImGui::PushID(i);
    if (entry.title.empty()) {
      ImGui::Separator();
      // Two steps, one for each column, so that the next row starts in the title column again.
      ImGui::NextColumn();
      ImGui::NextColumn();
      ImGui::PopID();
      continue;
    }
    const bool current = i == player.currentIndex;
    entry.selected = current;
    const char* icon = current ? (playing ? kIconPlay : kIconStop) : kIconNote;
    if (ImGui::Selectable((std::string(icon) + " " + entry.title).c_str(), entry.selected)) {
      chosen = i;
    }
    char note[32];
    std::snprintf(note, sizeof note, "bgm_row_%d", i);
    KitImGuiNoteItem(note);
    ImGui::NextColumn();
    // The current row shows the time played, the others their full length. A position of 83500 ms
    // becomes 83 and is shown as 01:23.
    const int32_t seconds = current ? player.currentTime / 1000 : entry.length;
    ImGui::TextUnformatted(BgmTimeText(seconds).c_str());
    ImGui::NextColumn();
    ImGui::PopID();
  }
  ImGui::Columns(1);
  ImGui::EndListBox();
  if (chosen >= 0) BgmPlayerChoose(player, chosen);
}

}  // namespace

// Each titled track is loaded once here to measure it, so the cost grows with the list. The
// selection and any play request in `player` are left as they were.
void FillBgmPlayer(BgmPlayerState& player, BgmModeFile file) {
  player.defaultCover = std::move(file.defaultCover);
  player.entries = std::move(file.entries);
  for (BgmEntry& entry : player.entries) {
    entry.length = entry.title.empty() ? 0 : MeasureBgmLength(entry.file);
  }
}

int32_t MeasureBgmLength(const std::string& file) {
  CSound sound;
  if (!sound.Load(file)) return 0;
  const int64_t milliseconds = GetSoundTotalTime(sound.handle);
  // Part seconds are cut off: 125900 ms gives 125. A total of zero or less, as for a handle the
  // library cannot measure, gives 0.
  return milliseconds > 0 ? static_cast<int32_t>(milliseconds / 1000) : 0;
}

// The pointer leads into player.entries, so it holds only until that vector is refilled or
// changed.
const BgmEntry* CurrentBgmEntry(const BgmPlayerState& player) {
  const int32_t index = player.currentIndex;
  if (index < 0 || index >= static_cast<int32_t>(player.entries.size())) return nullptr;
  return &player.entries[static_cast<size_t>(index)];
}

// With a separator in row 1, going back from row 2 lands on row 0. From row 0, or with nothing
// chosen, the index falls below zero and is raised to 0, so the first track starts over.
void BgmPlayerPrevious(BgmPlayerState& player) {
  if (!HasTracks(player)) return;
  int32_t index = player.currentIndex - 1;
  if (IsSeparator(player, index)) --index;
  player.currentIndex = std::max(index, 0);
  player.playRequest = true;
}

// With a separator in row 1, going on from row 0 lands on row 2. When nothing is chosen, -1 + 1
// gives the first row.
void BgmPlayerNext(BgmPlayerState& player) {
  if (!HasTracks(player)) return;
  int32_t index = player.currentIndex + 1;
  if (IsSeparator(player, index)) ++index;
  player.currentIndex = index >= static_cast<int32_t>(player.entries.size()) ? 0 : index;
  player.playRequest = true;
}

// The request starts the track from its beginning even when it is playing or paused; resuming is
// left to ToggleBgmPlayerPause.
void BgmPlayerPlay(BgmPlayerState& player) {
  if (!HasTracks(player)) return;
  if (!CurrentBgmEntry(player)) player.currentIndex = 0;
  player.playRequest = true;
}

void BgmPlayerChoose(BgmPlayerState& player, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(player.entries.size())) return;
  player.currentIndex = index;
  player.playRequest = true;
}

// The name goes even when no sound is loaded, because PlayedOnceToItsEnd and LoopedBack rely on an
// empty name to ignore stopped music. The sound itself stays loaded.
void StopBgmPlayerMusic() {
  CBGM* bgm = g_soundHost.bgm;
  if (!bgm) return;
  bgm->name.clear();
  CBGMObject& music = bgm->Current();
  if (music.loaded && music.handle != -1) StopSoundMem(music.handle);
}

void ToggleBgmPlayerPause() {
  CBGMObject* music = CurrentMusic();
  if (!music || music->handle == -1) return;
  if (music->paused) {
    // The final 0 tells DxLib not to rewind, so the sound goes on from where StopSoundMem left it.
    PlaySoundMem(music->handle, DX_PLAYTYPE_LOOP, 0);
    music->paused = false;
  } else {
    StopSoundMem(music->handle);
    music->paused = true;
  }
}

// A missing channel counts as silent.
bool BgmPlayerMusicPlaying() {
  return g_soundHost.bgm && g_soundHost.bgm->IsPlaying();
}

bool BgmPlayerMusicPaused() {
  const CBGMObject* music = CurrentMusic();
  return music && music->paused;
}

// The request is handled first, so AdvanceAfterEnd sees `ended` at 0 for a track that has just
// started. A request raised by AdvanceAfterEnd itself waits for the next call.
void StepBgmPlayer(BgmPlayerState& player) {
  if (player.playRequest) {
    StartCurrentTrack(player);
    player.playRequest = false;
    player.ended = 0;
    player.wait = 0;
    // The new track starts from the top: nothing of the last one's position is compared with it.
    player.currentTime = 0;
    player.progress = 0.0f;
  }
  AdvanceAfterEnd(player);
}

void UpdateBgmProgress(BgmPlayerState& player) {
  const BgmEntry* entry = CurrentBgmEntry(player);
  // Once ended, position and progress stay frozen and `ended` goes no higher than 1, until
  // StepBgmPlayer starts a track.
  if (!entry || player.ended > 0) return;
  const CBGMObject* music = CurrentMusic();
  const int64_t position = music ? GetSoundCurrentTime(music->handle) : 0;
  // A negative position, which DxLib returns on an error, becomes 0, and a huge one is capped
  // before it is narrowed to 32 bits.
  const auto time = static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX));
  // Must come before currentTime is overwritten, since it compares the new position with the old
  // one.
  const bool loopedBack = LoopedBack(player, *entry, time);
  player.currentTime = time;
  // A length of 200 s at 50000 ms gives 50000 / 200000 = 0.25. The test for 0 avoids a division by
  // zero.
  player.progress = entry->length > 0 ? static_cast<float>(player.currentTime) /
                                            (static_cast<float>(entry->length) * 1000.0f)
                                      : 0.0f;
  // Whole seconds are compared, so a sound of 200.4 s, measured as 200, counts as ended from
  // 200000 ms on. A length of 0 matches as long as the position is below one second.
  if (player.currentTime / 1000 == entry->length || PlayedOnceToItsEnd(*entry) || loopedBack) {
    ++player.ended;
  }
}

// Minutes are not split into hours: 3725 gives " 62:05". The leading blank sets the time off from
// the icon in the heading.
std::string BgmTimeText(int32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, " %02d:%02d", seconds / 60, seconds % 60);
  return text;
}

bool HighlightButton(bool highlighted, const char* label, const ImVec2& size) {
  if (highlighted) {
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.8f, 0.8f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.7f, 0.7f, 0.7f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
  }
  const bool pressed = ImGui::Button(label, size);
  // Must match the four colours pushed above, or the style would leak into whatever is drawn next.
  if (highlighted) ImGui::PopStyleColor(4);
  return pressed;
}

// Place and size apply only the first time ImGui sees this id; after that the window stays where
// it was moved. Progress is updated between heading and bar, so the bar shows this frame's
// position.
void DrawBgmPlayerWindow(BgmPlayerState& player, const char* id, const ImVec2& place) {
  ImGui::SetNextWindowPos(place, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(450.0f, 570.0f), ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin(
          id, &open,
          ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse)) {
    DrawHeading(player);
    UpdateBgmProgress(player);
    const BgmEntry* entry = CurrentBgmEntry(player);
    const std::string overlay = entry ? BgmTimeText(player.currentTime / 1000) : BgmTimeText(0);
    ImGui::ProgressBar(player.progress, ImVec2(-1.0f, 0.0f), overlay.c_str());
    DrawTransport(player);
    ImGui::Separator();
    DrawList(player);
  }
  // ImGui needs End after every Begin, even one that returned false for a clipped window.
  ImGui::End();
  // ImGui clears `open` when the close box is clicked. The flag is only ever cleared here; opening
  // the window is up to the host.
  if (!open) player.windowOpen = false;
}

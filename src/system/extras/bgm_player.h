// The music room's player: the track list with the current track, its cover and progress, and the
// "BGM PLAYER" window with its transport buttons and list. The room and the extra menu each keep
// a state of their own and drive it the same way: StepBgmPlayer every update, the window while it
// is open. Music goes through the game's BGM channel.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/surface.h"
#include "system/extras/bgm_mode_file.h"

// Frames of the fade-out after a play-once track ended, and of the wait before the next starts.
inline constexpr int32_t kBgmAdvanceFrames = 240;

struct BgmPlayerState {
  std::vector<BgmEntry> entries;
  // The chosen row; -1 none.
  int32_t currentIndex = -1;
  // Current time / length of the current track, 0..1.
  float progress = 0.0f;
  // Play position of the current track in milliseconds.
  int32_t currentTime = 0;
  // Above 0 once the current track reached its length.
  int32_t ended = 0;
  // On: an ended track stays; off: the next one follows.
  bool hold = true;
  int32_t wait = 0;
  std::unique_ptr<CSurface> cover;
  std::string defaultCover;
  // Start the current track at the next step.
  bool playRequest = false;
  bool windowOpen = false;
  float buttonWidth = 50.0f;
  float buttonHeight = 50.0f;
};

// The current row's entry; null when the index names none.
const BgmEntry* CurrentBgmEntry(const BgmPlayerState& player);

// The transport buttons. With no track in the list each does nothing: nothing is chosen and no
// play is asked for.
// Back one row, over one separator; the first row stays.
void BgmPlayerPrevious(BgmPlayerState& player);
// On one row, over one separator; after the last comes the first.
void BgmPlayerNext(BgmPlayerState& player);
// The current row, or the first when none is chosen.
void BgmPlayerPlay(BgmPlayerState& player);
// A row of the list.
void BgmPlayerChoose(BgmPlayerState& player, int32_t index);
// The music stops: the channel forgets its name and the current sound stops.
void StopBgmPlayerMusic();
// Pauses the current music, or resumes it (looping, where it stopped) when paused.
void ToggleBgmPlayerPause();
// The current music has a level, a handle and sounds.
bool BgmPlayerMusicPlaying();
bool BgmPlayerMusicPaused();

// Takes the file's tracks and default cover, measuring each titled track's length.
void FillBgmPlayer(BgmPlayerState& player, BgmModeFile file);
// Whole seconds of the sound file (data-relative); 0 when it cannot be loaded.
int32_t MeasureBgmLength(const std::string& file);

// One update: a requested track starts (cover, music with its loop points, full gain), and with
// hold off an ended track fades out and the next one starts after kBgmAdvanceFrames.
void StepBgmPlayer(BgmPlayerState& player);
// The play position of the current track, unless it ended; a track that reaches its length in
// whole seconds counts as ended. A track of length 0 shows progress 0.
void UpdateBgmProgress(BgmPlayerState& player);
// " %02d:%02d" of whole seconds.
std::string BgmTimeText(int32_t seconds);

// An ImGui button, drawn light with dark text when highlighted; true when pressed.
bool HighlightButton(bool highlighted, const char* label, const ImVec2& size);
// The "BGM PLAYER" window of this ImGui frame, first placed with its top-left at `place`; `id`
// tells apart the windows of hosts that place it differently. Its close box clears windowOpen.
// Inside a frame only.
void DrawBgmPlayerWindow(BgmPlayerState& player, const char* id, const ImVec2& place);

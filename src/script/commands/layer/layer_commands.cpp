// The LAYER statements: load, paste, release, fade, draw mode, alpha and move of the story's
// layers, and movies played on a layer while the script waits.
// Each reads the bracketed position list; its layer is position 0, one of slots 0..127.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/files/path_utils.h"
#include "base/float_range.h"
#include "base/log.h"
#include "io/input.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/legacy_arguments.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kLoadCode = 8283;
constexpr int32_t kLoadLegacyCode = 8284;
constexpr int32_t kPasteCode = 8285;
constexpr int32_t kReleaseCode = 8286;
constexpr int32_t kReleaseAllCode = 8287;
constexpr int32_t kFadeInCode = 8288;
constexpr int32_t kFadeOutCode = 8289;
constexpr int32_t kDrawModeCode = 8290;
constexpr int32_t kAlphaCode = 8291;
constexpr int32_t kMoviePlayCode = 8292;
constexpr int32_t kMovieWaitCode = 8293;
constexpr int32_t kMoviePlayNoCancelCode = 8294;
constexpr int32_t kMovieWaitNoCancelCode = 8295;
constexpr int32_t kMoveCode = 8320;

float Number(const PositionList& list, int32_t i) {
  return ClampToFloat(list.Number(i));
}

float Percent(const PositionList& list, int32_t i) {
  return ClampToFloat(list.Number(i) / 100.0);
}

std::string Lower(std::string text) {
  StringToLower(text);
  return text;
}

// The place at positions 2 and 3 and, from five positions on, the scales at 4 and 5 (so five
// positions give a flat layer, scale y 0) and the angle at 6.
ScriptLayerPlacement Placement(const PositionList& list) {
  ScriptLayerPlacement place;
  place.x = Number(list, 2);
  place.y = Number(list, 3);
  if (list.count > 4) {
    place.scaled = true;
    place.scaleX = Percent(list, 4);
    place.scaleY = Percent(list, 5);
    place.angle = Number(list, 6);
  }
  return place;
}

void Load(CScriptHost& host, const PositionList& list, int32_t n, bool legacy) {
  ScriptLayerPlacement place = Placement(list);
  const std::string file = Lower(list.Text(1));
  place.fileEnabled = IsLayerFileEnabled(file);
  host.LoadStoryLayer(n, file, legacy, place);
}

// Paste modes 0, 1 and 2 are paste kinds 3, 4 and 5; any other mode is its own kind.
int32_t PasteKind(int32_t mode) {
  return mode >= 0 && mode <= 2 ? mode + 3 : mode;
}

// The wait under a playing movie: true while it holds the thread for this frame.
bool WaitForMovie(CScriptThread& thread, bool cancellable) {
  CScriptHost& host = thread.host;
  host.movieWait = 1;
  // A press, not the auto mode, cuts the movie short.
  const bool pressed = g_scriptMain.input && g_scriptMain.input->IsAdvancePressed();
  const bool ends = (cancellable && pressed) ||
                    !host.IsStoryLayerPlaying(thread.waitTarget) || host.endRequested;
  if (!ends) return true;
  thread.token = thread.savedToken;
  host.movieWait = 0;
  return false;
}

bool PlayMovie(CScriptThread& thread, const PositionList& list, int32_t n, bool cancellable) {
  CScriptHost& host = thread.host;
  // A movie takes no angle.
  const ScriptLayerPlacement place = Placement(list);
  host.CloseMessageWindow();
  host.PlayStoryMovie(n, list.Text(1), place);
  thread.savedToken = thread.token;
  thread.waitTarget = n;
  thread.token = cancellable ? kMovieWaitCode : kMovieWaitNoCancelCode;
  // The wait is tested in the same call: a movie that cannot play holds nothing up.
  return WaitForMovie(thread, cancellable);
}

bool IsLayerCode(int32_t code) {
  return (code >= kLoadCode && code <= kMovieWaitNoCancelCode) || code == kMoveCode;
}

}  // namespace

bool ExecuteLayerCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (!IsLayerCode(code)) return false;
  if (code == kMovieWaitCode || code == kMovieWaitNoCancelCode) {
    return WaitForMovie(thread, code == kMovieWaitCode);
  }
  CScriptHost& host = thread.host;
  if (code == kMoviePlayCode || code == kMoviePlayNoCancelCode) {
    // The movie takes the screen and the speakers: a scene skip ends and the sounds stop.
    host.EndSceneSkip();
    if (g_scriptMain.stopSoundsForMovie) g_scriptMain.stopSoundsForMovie();
  }
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  if (code == kReleaseAllCode) {
    for (int32_t n = 0; n < kLayerSlotCount; ++n) host.ReleaseStoryLayer(n);
    return false;
  }
  const int32_t n = list.Integer(0);
  if (!IsLayerSlot(n)) {
    LogError("LAYER: layer %d is not one of 0..127; the statement is ignored", n);
    return false;
  }
  switch (code) {
    case kLoadCode:
    case kLoadLegacyCode:
      Load(host, list, n, code == kLoadLegacyCode);
      break;
    case kPasteCode:
      host.PasteOnStoryLayer(n, list.Integer(2), list.Integer(3), PasteKind(list.Integer(5)),
                             Lower(list.Text(1)), Percent(list, 4));
      break;
    case kReleaseCode: {
      if (list.count < 2) {
        host.ReleaseStoryLayer(n);
        break;
      }
      const int32_t m = list.Integer(1);
      if (!IsLayerSlot(m)) {
        LogError("LAYER.RELEASE: layer %d is not one of 0..127; the statement is ignored", m);
        break;
      }
      for (int32_t i = std::min(n, m); i <= std::max(n, m); ++i) host.ReleaseStoryLayer(i);
      break;
    }
    case kFadeInCode:
    case kFadeOutCode:
      host.FadeStoryLayer(n, code == kFadeInCode, Number(list, 1),
                          list.Integer(2));
      break;
    case kDrawModeCode:
      host.SetStoryLayerDrawMode(n, list.Integer(1));
      break;
    case kAlphaCode:
      host.SetStoryLayerAlpha(n, Percent(list, 1));
      break;
    case kMoviePlayCode:
    case kMoviePlayNoCancelCode:
      return PlayMovie(thread, list, n, code == kMoviePlayCode);
    case kMoveCode:
      host.MoveStoryLayer(n, Number(list, 1), Number(list, 2), Number(list, 3));
      break;
  }
  return false;
}

// The single-word layer statements: loads that place only what the line gives, releases,
// colours, the first number counter of a layer, and the CG layer's picture or movie, which the
// thread waits under while it plays. Slots outside 0..127 act as empty slots.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "display/figure/figure.h"
#include "io/input.h"
#include "script/commands/legacy/legacy_parts.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kLayerLoad = 4248;
constexpr int32_t kLayerRelease = 4255;
constexpr int32_t kCounterLoad = 4256;
constexpr int32_t kCounterSet = 4257;
constexpr int32_t kCounterChange = 4258;
constexpr int32_t kCounterRandom = 4259;
constexpr int32_t kCounterPosition = 4260;
constexpr int32_t kLayerColour = 4284;
constexpr int32_t kLayerReleaseAll = 4292;
constexpr int32_t kMovie = 4320;
constexpr int32_t kMovieWait = 4321;

using Placement = CScriptHost::PicturePlacement;

void LayerLoad(CScriptThread& thread) {
  const int32_t n = ReadLegacyInteger(thread);
  thread.NextToken();
  // Without a file name the line is left as it is.
  if (thread.token != kTokenString) return;
  CScriptHost& host = thread.host;
  const std::string file = host.ResolveNudeModeFile(thread.tokenText);
  thread.NextToken();
  Placement place = ReadLegacyPlacement(thread, true);
  place.fileEnabled = IsLayerFileEnabled(file);
  if (IsLayerSlot(n)) host.LoadLegacyLayer(n, file, place);
}

void LayerColour(CScriptThread& thread) {
  const int32_t n = ReadLegacyInteger(thread);
  const float red = PercentToFactor(ReadLegacyNumber(thread));
  const float green = PercentToFactor(ReadLegacyNumber(thread));
  const float blue = PercentToFactor(ReadLegacyNumber(thread));
  if (IsLayerSlot(n)) thread.host.SetLayerColour(n, red, green, blue);
}

// LAYERLOADCOUNTER n, file, cells, b, c, d: the last three are read and not used.
void CounterLoad(CScriptThread& thread) {
  const int32_t n = ReadLegacyInteger(thread);
  CheckLegacyComma(thread);
  const std::string file = ReadLegacyString(thread, "ファイル名の指定がありません");
  CheckLegacyComma(thread);
  const int32_t cells = ReadLegacyInteger(thread);
  for (int i = 0; i < 3; ++i) ReadLegacyNumber(thread);
  if (CSurfaceFigure* figure = IsLayerSlot(n) ? thread.host.LayerCounterFigure(n, 0) : nullptr) {
    figure->Load(cells, file);
  }
}

void Counter(CScriptThread& thread, int32_t code) {
  const LegacyValueList list = ReadLegacyValueList(thread);
  const int32_t n = TruncateToInt(list[0]);
  CSurfaceFigure* figure = IsLayerSlot(n) ? thread.host.LayerCounterFigure(n, 0) : nullptr;
  if (!figure) return;
  const int32_t a = TruncateToInt(list[1]);
  const int32_t b = TruncateToInt(list[2]);
  switch (code) {
    case kCounterSet:
      figure->SetValue(a);
      break;
    case kCounterChange:
      figure->CountTo(a);
      break;
    case kCounterRandom:
      figure->rolling = true;
      figure->rollMinimum = a;
      figure->rollMaximum = b;
      break;
    case kCounterPosition:
      figure->offsetX = a;
      figure->offsetY = b;
      break;
    default:
      break;
  }
}

int32_t CgLayer() {
  if (!g_gameData || !g_gameData->gameSaveRecord) return -1;
  return g_gameData->gameSaveRecord->cgLayer;
}

// A movie holds the thread while it plays, until an advance press or a forced skip; a still
// picture, an empty CG slot or one outside the layers end the wait at once.
bool MovieHolds(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  if (g_scriptMain.input && g_scriptMain.input->IsAdvancePressed()) return false;
  const int32_t cg = CgLayer();
  if (!IsLayerSlot(cg)) return false;
  return host.IsStoryLayerPlaying(cg) && !host.endRequested;
}

bool TestMovieWait(CScriptThread& thread) {
  const bool holds = MovieHolds(thread);
  thread.host.movieWait = holds ? 1 : 0;
  if (!holds) thread.token = thread.savedToken;
  return holds;
}

bool Movie(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  host.EndSceneSkip();
  host.CloseMessageWindow();
  thread.NextToken();
  if (thread.token == kTokenString) {
    const std::string file = thread.tokenText;
    thread.NextToken();
    const Placement place = ReadLegacyPlacement(thread, false);
    const int32_t cg = CgLayer();
    if (IsLayerSlot(cg)) host.PlayLegacyMovie(cg, file, place);
  }
  thread.savedToken = thread.token;
  thread.token = kMovieWait;
  return TestMovieWait(thread);
}

}  // namespace

bool RunLegacyLayerMovieCommand(CScriptThread& thread, bool& stops) {
  stops = false;
  const int32_t code = thread.token;
  CScriptHost& host = thread.host;
  switch (code) {
    case kLayerLoad:
      LayerLoad(thread);
      return true;
    case kLayerRelease: {
      const int32_t n = ReadLegacyInteger(thread);
      if (IsLayerSlot(n)) host.ReleaseStoryLayer(n);
      return true;
    }
    case kLayerReleaseAll:
      for (int32_t n = 0; n < kLayerSlotCount; ++n) host.ReleaseStoryLayer(n);
      thread.NextToken();
      return true;
    case kLayerColour:
      LayerColour(thread);
      return true;
    case kCounterLoad:
      CounterLoad(thread);
      return true;
    case kCounterSet:
    case kCounterChange:
    case kCounterRandom:
    case kCounterPosition:
      Counter(thread, code);
      return true;
    case kMovie:
      stops = Movie(thread);
      return true;
    case kMovieWait:
      stops = TestMovieWait(thread);
      return true;
    default:
      return false;
  }
}

// The movie calls. Movie files are not decoded yet (LoadGraph refuses them), so no graph is a
// movie and every per-graph call takes the quiet failure path.
#include "kit/movie.h"

namespace {

bool g_rightImageAlpha = false;

}  // namespace

int PlayMovieToGraph(int /*graph*/, int /*playType*/) {
  return -1;
}

int PauseMovieToGraph(int /*graph*/) {
  return -1;
}

int SeekMovieToGraph(int /*graph*/, int /*milliseconds*/) {
  return -1;
}

int TellMovieToGraph(int /*graph*/) {
  return -1;
}

int GetMovieStateToGraph(int /*graph*/) {
  return -1;
}

int GetMovieTotalFrameToGraph(int /*graph*/) {
  return -1;
}

int ChangeMovieVolumeToGraph(int /*volume*/, int /*graph*/) {
  return -1;
}

int SetPlaySpeedRateMovieToGraph(int /*graph*/, double /*rate*/) {
  return -1;
}

int SetMovieRightImageAlphaFlag(bool on) {
  g_rightImageAlpha = on;
  return 0;
}

int GetMovieRightImageAlphaFlag() {
  return g_rightImageAlpha ? 1 : 0;
}

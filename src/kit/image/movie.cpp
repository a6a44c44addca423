// The movie calls on movie graphs. A graph that is no movie gives -1, quietly.
#include "kit/movie.h"

#include "kit/movie/movie_graph.h"
#include "kit/movie/movie_player.h"

namespace {

bool g_rightImageAlpha = false;

}  // namespace

// Any playType other than kMoviePlayLoop plays without looping.
int PlayMovieToGraph(int graph, int playType) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  player->Play(playType == kMoviePlayLoop);
  return 0;
}

int PauseMovieToGraph(int graph) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  player->Pause();
  return 0;
}

int SeekMovieToGraph(int graph, int milliseconds) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  player->Seek(milliseconds);
  return 0;
}

int TellMovieToGraph(int graph) {
  MoviePlayer* player = FindMoviePlayer(graph);
  return player ? static_cast<int>(player->TellMilliseconds()) : -1;
}

int GetMovieStateToGraph(int graph) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  return player->Playing() ? 1 : 0;
}

int GetMovieTotalFrameToGraph(int graph) {
  MoviePlayer* player = FindMoviePlayer(graph);
  return player ? player->TotalFrames() : -1;
}

// The position in milliseconds times 1000 is divided by the frame duration, which is therefore in
// microseconds. With frames of 33333, a position of 100 ms gives 100000 / 33333 = frame 3.
int TellMovieToGraphToFrame(int graph) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  return static_cast<int>(player->TellMilliseconds() * 1000 / player->FrameDuration());
}

// The inverse of TellMovieToGraphToFrame; a negative frame seeks to the start. The product is
// taken in 64 bits, since microseconds pass the int range after about 36 minutes.
int SeekMovieToGraphToFrame(int graph, int frame) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  // Rounded up so that the position lies inside the frame, not at the end of the one before.
  const int64_t start = static_cast<int64_t>(frame < 0 ? 0 : frame) * player->FrameDuration();
  // Frame 1 of 33333 microseconds becomes 34332 / 1000 = 34 ms, which reads back as frame 1; 33 ms
  // would read back as frame 0.
  player->Seek((start + 999) / 1000);
  return 0;
}

// The volume comes first here, while the other calls take the graph first.
int ChangeMovieVolumeToGraph(int volume, int graph) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  player->SetVolume(volume);
  return 0;
}

// -1 stands both for a graph that is no movie and for a rate the player refuses.
int SetPlaySpeedRateMovieToGraph(int graph, double rate) {
  MoviePlayer* player = FindMoviePlayer(graph);
  if (!player) return -1;
  return player->SetSpeed(rate) ? 0 : -1;
}

int SetMovieRightImageAlphaFlag(bool on) {
  g_rightImageAlpha = on;
  return 0;
}

int GetMovieRightImageAlphaFlag() {
  return g_rightImageAlpha ? 1 : 0;
}

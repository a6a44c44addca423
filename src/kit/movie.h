// Movies played into graphs. Every call on a graph that is not a movie (or a bad handle) does
// nothing and returns -1 without a log line: the engine pauses every graph it releases.
#pragma once

enum KitMoviePlayType : int {
  kMoviePlayBackground = 1,  // once, while the program goes on
  kMoviePlayLoop = 3,        // from the start again at the end
};

int PlayMovieToGraph(int graph, int playType = kMoviePlayBackground);
int PauseMovieToGraph(int graph);
// Moves the play position to `milliseconds` from the start.
int SeekMovieToGraph(int graph, int milliseconds);
// The play position in milliseconds.
int TellMovieToGraph(int graph);
// 1 while playing, 0 when paused or ended.
int GetMovieStateToGraph(int graph);
int GetMovieTotalFrameToGraph(int graph);
// The play position as a frame number, and a move to the start of frame `frame`.
int TellMovieToGraphToFrame(int graph);
int SeekMovieToGraphToFrame(int graph, int frame);
// volume 0..255.
int ChangeMovieVolumeToGraph(int volume, int graph);
// 1.0 is the movie's own speed.
int SetPlaySpeedRateMovieToGraph(int graph, double rate);
// For movies loaded afterwards: the right half of each frame is the alpha of the left half, and
// the graph is half the frame's width.
int SetMovieRightImageAlphaFlag(bool on);
int GetMovieRightImageAlphaFlag();

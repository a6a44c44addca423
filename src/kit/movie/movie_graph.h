// Inside the kit: movie graphs, made by LoadGraph for a movie path and found by the movie calls.
#pragma once

class MoviePlayer;

// Reads the whole file through the kit's file source and makes a graph showing its first frame;
// -1 with a logged error when it cannot be played.
int LoadMovieGraph(const char* path, bool rightHalfAlpha, bool premultiply);
// The player of a movie graph (or of a view of one); null for any other handle.
MoviePlayer* FindMoviePlayer(int graph);

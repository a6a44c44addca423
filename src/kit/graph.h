// Graphs: images, off-screen screens and views, addressed by int handles (-1 = failure).
#pragma once

// The window's back buffer as a draw screen.
constexpr int DX_SCREEN_BACK = -2;

// Makes an off-screen screen. A screen without alpha keeps alpha 255 in every pixel.
int MakeScreen(int width, int height, bool useAlphaChannel = false);
// Makes a plain graph (not a draw target) of the given size, cleared to (0, 0, 0, 0).
int MakeGraph(int width, int height);
// Selects the draw target (a screen or DX_SCREEN_BACK) and resets the draw area to all of it.
int SetDrawScreen(int screen);
int GetDrawScreen();
// Clears the whole current target: alpha screens to (0, 0, 0, 0), screens without alpha to
// opaque black.
int ClearDrawScreen();

// Loads PNG or JPEG through the kit's file source. Premultiplied when the switch is on.
int LoadGraph(const char* path);
// True once the game is ending (SIGINT, SIGTERM, the window's close): every picture load then
// fails at once, and says nothing.
bool PictureLoadsStopped();
int SetUsePremulAlphaConvertLoad(bool on);
// The colour key of later loads. The kit keys no colour: the setting is kept and reported back,
// and loads ignore it, so pixels of that colour stay as the file holds them.
int SetTransColor(int r, int g, int b);
int GetTransColor(int* r, int* g, int* b);
int SetUseTransColor(bool on);
int GetUseTransColor();
int GetGraphSize(int graph, int* width, int* height);
// Deletes a graph, screen or view. Views of a deleted graph keep its pixels alive.
int DeleteGraph(int graph);
// Turns a loaded picture into a drawable screen with alpha that holds its pixels as they are,
// without copying them: returns the screen's new handle, and the picture's handle is deleted.
// -1, and the picture left as it was, when its pixels cannot be taken over (a view, a picture
// with views, a movie, a blend graph or a screen without alpha).
int TakeGraphAsScreen(int graph);
// A view of (x, y, w, h) of src that shares its pixels; no copy is made.
int DerivationGraph(int x, int y, int width, int height, int srcGraph);
// Copies [x1, x2) x [y1, y2) of the current draw screen to the top-left of graph.
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int graph);
// Reads one pixel of a graph or screen as a straight (un-premultiplied) colour.
int GetPixelGraph(int graph, int x, int y, int* r, int* g, int* b, int* a);
// Resizes the back buffer (the logical screen); used by the graph-mode setting.
int SetBackBufferSize(int width, int height);
// Deletes every graph and screen (kit shutdown and test isolation).
void InitGraph();

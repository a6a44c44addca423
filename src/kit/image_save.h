// Writing graphs out as image files.
#pragma once

// Saves [x1, x2) x [y1, y2) of a graph or screen (DX_SCREEN_BACK included) as a baseline JPEG of
// the given quality (1..100) with 4:2:0 chroma, in straight colours. The file goes to a temporary
// name in the same folder and is renamed over the old one, so a failed save leaves the old file
// whole. False (logged) on a bad handle or rectangle, or when the file cannot be written.
bool SaveGraphToJpeg(int graph, int x1, int y1, int x2, int y2, const char* path, int quality);

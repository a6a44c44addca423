// Soft images: pixel buffers in main memory that the program fills dot by dot and then turns
// into graphs. Their colours are straight (not premultiplied), 8 bits per channel.
#pragma once

// Makes a w x h soft image with 8-bit A, R, G, B, every dot (0, 0, 0, 0). The handle, or -1.
int MakeARGB8ColorSoftImage(int width, int height);
// Reads a PNG or JPEG file into a new soft image, colours straight as the file holds them
// whatever the premultiplied-load switch says. The handle, or -1 (logged).
int LoadSoftImage(const char* path);
// Sets one dot. 0, or -1 for a bad handle or a dot outside the image.
int DrawPixelSoftImage(int softImage, int x, int y, int r, int g, int b, int a);
// Reads one dot. 0; -1 for a bad handle or a dot outside the image, reporting 0, 0, 0, 0.
int GetPixelSoftImage(int softImage, int x, int y, int* r, int* g, int* b, int* a);
int GetSoftImageSize(int softImage, int* width, int* height);
// Makes a plain graph holding the dots exactly as stored: the colours stay straight, so a
// caller that wants premultiplied pixels converts the graph (the premultiplied-alpha filter).
// The graph handle, or -1.
int CreateGraphFromSoftImage(int softImage);
int DeleteSoftImage(int softImage);
// Deletes every soft image.
void InitSoftImage();

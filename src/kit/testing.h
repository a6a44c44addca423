// Hooks for tests: the test clock, pixel readback, the call log and what effects drew.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/os.h"
#include "kit/system/call_log.h"

struct EffectManager;

// The test clock: once started, the kit clock stands still except when advanced (Sleep
// advances it instead of waiting).
void KitTestStartClock(int64_t startMicroseconds = 0);
void KitTestStopClock();
void KitTestAdvanceClock(int64_t milliseconds);
void KitTestAdvanceClockMicroseconds(int64_t microseconds);

struct KitPixel {
  uint8_t r, g, b, a;
  bool operator==(const KitPixel&) const = default;
};
// Premultiplied readback; out of range or bad handle gives {0, 0, 0, 0}.
KitPixel KitTestReadPixel(int graph, int x, int y);
std::vector<KitPixel> KitTestReadGraph(int graph);
// Writes premultiplied pixels straight into a graph (fixtures).
bool KitTestWritePixel(int graph, int x, int y, KitPixel p);

// The mixer in manual mode: no device pulls samples, the test mixes them. The output rate is
// 48 000 Hz; samples are interleaved left, right, in -1..1. Streams are waited for, so the
// output never depends on the decode thread's timing; so is a movie's sound while its decoder
// works towards it (one stopped with its queue of frames full, or held, gives silence). Outside
// manual mode the mix gives nothing.
void KitTestSetManualMixer(bool manual);
std::vector<float> KitTestMixSamples(int frames);
// Frames of a sound decoded so far (all of them unless it streams); -1 for a bad handle.
int64_t KitTestSoundDecodedFrames(int handle);

void KitTestResetCallLog();
int KitTestCallCount(KitCall call);
// The last arguments of a call, as numbers in call order.
std::vector<double> KitTestLastArgs(KitCall call);

// Input injection. What is set stays until changed, as held keys and buttons do; the wheel adds
// up until read, typed text reaches the window hook at the next ProcessMessage.
void KitTestKeyDown(int keyCode);
void KitTestKeyUp(int keyCode);
// Every key, mouse button and touch point up.
void KitTestReleaseAllInput();
// In logical screen coordinates.
void KitTestSetMousePoint(int x, int y);
void KitTestSetMouseButtons(int buttons);
void KitTestTurnWheel(double notches);
struct KitTestTouch {
  int id, x, y;
};
// Replaces every touch point.
void KitTestSetTouchPoints(const std::vector<KitTestTouch>& points);
// Plugs pad 1 in with these bits and left stick (-1000..1000), or unplugs it.
void KitTestSetPad(uint32_t bits, int stickX = 0, int stickY = 0);
void KitTestUnplugPad();
void KitTestSetWindowActive(bool active);
void KitTestTypeText(const char* utf8);

// The window: closing it as the player would, the device callbacks (delivered at the next
// ProcessMessage), and the number of frames presented since KitInit.
void KitTestCloseWindow();
void KitTestRaiseDeviceLost();
void KitTestRaiseDeviceRestored();
int KitTestPresentedFrames();
// Every switch to full screen fails until switched back (KitTestReleaseAllInput does not).
void KitTestRefuseFullScreen(bool refuse);
// Work beside the frame (a picture's read and decode on the frame's thread): the hook is called on
// the frame's thread between the slices of every wait for it, while the work runs; null takes it
// away.
void KitTestOnWaitBesideFrame(std::function<void()> hook);

// Program starts: while recording (from this call on, the record emptied) they are kept, not run.
void KitTestRecordProgramStarts(bool record);
const std::vector<KitProgramStart>& KitTestStartedPrograms();

// FFmpeg's libraries, by their short names ("avutil", "avcodec", "avformat", "swscale",
// "swresample"). The next movie loaded opens them anew, the named one by `fileName` in place of
// its soname (null: by its soname again); false for no such library.
bool KitTestOpenMovieLibraryAs(const char* library, const char* fileName);
// The soname a library is opened by when no test renames it; null for no such library.
const char* KitTestMovieLibrarySoname(const char* library);
// While held, every movie's decode thread decodes nothing, as one that has fallen far behind.
void KitTestHoldMovieDecoding(bool hold);

// ImGui items noted by their screens (kit/imgui_items.h). Recording empties the record and, in
// the current ImGui context, empties it again at the start of every frame, so it holds the
// items of the last frame run; switching it off stops noting. With several items of one label
// in a frame, the first noted counts.
struct KitTestItemRect {
  float x0, y0, x1, y1;
};
void KitTestRecordImGuiItems(bool record);
// False when no item of the label was noted in the last frame.
bool KitTestImGuiItemRect(const char* label, KitTestItemRect* rect);
// The rectangle's centre in whole screen pixels, for KitTestSetMousePoint.
bool KitTestImGuiItemCentre(const char* label, int* x, int* y);

// What one draw of an effect put on the screen, an entry per instance drawn: the node and its
// renderer kind, the centre in pixels, the size on screen along the instance's own x and y, the
// angle of its x axis (radians, counter-clockwise on screen), the colour with the caller's, and
// the texture rectangle (x, y, w, h).
struct KitTestEffectInstance {
  int node = 0;
  int kind = 0;
  float x = 0, y = 0;
  float width = 0, height = 0;
  float angle = 0;
  uint8_t r = 0, g = 0, b = 0, a = 0;
  float uv[4] = {0, 0, 1, 1};
};
// While recording, each DrawEffect of that effect keeps what it drew; off, nothing is kept.
void KitTestRecordEffectDraws(EffectManager* manager, int handle, bool record);
// The instances of the effect's last draw while recording; empty when none was recorded.
std::vector<KitTestEffectInstance> KitTestLastEffectDraw(EffectManager* manager, int handle);

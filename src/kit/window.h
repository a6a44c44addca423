// The main window: start-up and end of the kit, the settings made before start-up, message
// pumping, presenting frames, the window hook, device callbacks and cursors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Settings normally made before KitInit; made after it, they apply at once.
// The logical screen (the back buffer) and its colour depth; the refresh rate is always 60 Hz.
int SetGraphMode(int width, int height, int colorBitDepth, int refreshRate = 60);
// Windowed (true) or full screen at the desktop's resolution (false). After KitInit: 0 when
// the mode was set, -1 when it could not be (the old mode stays).
int ChangeWindowMode(bool windowed);
// 1 while windowed, 0 while full screen.
int GetWindowModeFlag();
int SetMainWindowText(const char* text);
// The window icon from a graph, or from a PNG file read through the kit's file source.
int SetWindowIconFromGraph(int graph);
int SetWindowIconFromFile(const char* path);
// Keeps the program running while the window is not active (off: ProcessMessage waits for
// the window to become active again).
int SetAlwaysRunFlag(bool on);
// Whether the player may resize the window; the picture is scaled to the window either way.
int SetWindowResizeFlag(bool on);
// 0 full screen follows the desktop's resolution, 1 native. Full screen here always uses the
// desktop's resolution and scales; the mode is kept for callers that read it back.
int SetFullScreenResolutionMode(int mode);
int GetFullScreenResolutionMode();
// The colour of the bars around the scaled picture.
int SetBackgroundColor(int r, int g, int b);
int SetMouseDispFlag(bool visible);

// Starts the kit: opens the window (or the headless face) with the settings above, sizes the
// back buffer and takes over SIGINT and SIGTERM so they end the run in order. 0 or -1.
int KitInit();
// Closes the window, deletes every graph, restores the signal handlers. 0.
int KitEnd();
// For the program's first moments: SIGINT and SIGTERM are taken over from now until the process
// ends, so one that comes while the program is still starting ends the run in order at its first
// frame instead of killing it. KitInit and KitEnd then keep them as they are.
void KitCatchStopSignalsFromStart();
// True when the kit runs without a window: KUV_HEADLESS=1, or SDL_VIDEODRIVER=dummy while
// KUV_HEADLESS is unset. KUV_HEADLESS=0 opens the SDL window even on SDL's dummy driver.
bool KitIsHeadless();

// Pumps the window's events; -1 once the window was closed or SIGINT / SIGTERM arrived (and
// before KitInit), else 0. Typed text and the device callbacks are delivered from here. Each
// call is one poll of the input: a key or button pressed since the last call reads as down
// until the next one, even when it was let go already, and until the first call after a reading
// of the input has seen it (a press made while nothing reads is never lost).
int ProcessMessage();
// Presents the back buffer scaled into the window, keeping its aspect with bars. 0 or -1.
int ScreenFlip();
// Waits for the given number of frames; 0 returns at once.
int WaitVSync(int frames);

// The window hook sees typed text as character messages before the kit handles them: one
// message per UTF-16 code unit, the unit in wParam. A hook that sets *handled takes the message.
constexpr unsigned KIT_WM_CHAR = 0x0102;
using KitWindowHook = int64_t (*)(unsigned message, uint64_t wParam, int64_t lParam, bool* handled);
int SetWindowMessageHook(KitWindowHook hook);
// Text input through the input method; typed text arrives only while it is on.
int SetUseIMEFlag(bool on);

// Called inside ProcessMessage on the main thread. The kit draws in software and never loses
// a device, so only a test raises them.
using KitDeviceCallback = void (*)(void* data);
int SetGraphicsDeviceLostCallback(KitDeviceCallback callback, void* data);
int SetGraphicsDeviceRestoredCallback(KitDeviceCallback callback, void* data);

enum KitCursorKind : int { kCursorArrow = 0, kCursorHand = 1, kCursorSizeAll = 2, kCursorGrab = 3 };
int SetKitCursor(KitCursorKind kind);
KitCursorKind GetKitCursor();

// Routes message boxes to the desktop when a display exists (KitInit does this as well);
// call it early to have desktop boxes before KitInit.
void SetupKitMessageBoxes();

// Where the logical screen lands in a window: scaled to fit, centred, bars on two sides.
struct KitPresentRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const KitPresentRect&) const = default;
};
KitPresentRect ComputePresentRect(int windowWidth, int windowHeight, int logicalWidth,
                                  int logicalHeight);
// Window point to logical point, by pixel centres; points in the bars map outside the logical
// screen (negative or past its size), so nothing on the screen reacts to them.
void WindowToLogical(const KitPresentRect& rect, int logicalWidth, int logicalHeight,
                     double windowX, double windowY, int* logicalX, int* logicalY);
// Logical point to the window pixel at the centre of where it is shown.
void LogicalToWindow(const KitPresentRect& rect, int logicalWidth, int logicalHeight, int logicalX,
                     int logicalY, int* windowX, int* windowY);

// Inside the kit: what the faces share with the window state.
struct KitWindowSettings {
  int width = 640, height = 480, colorBitDepth = 32;
  bool windowed = true;
  std::string caption = "kuv";
  int iconWidth = 0, iconHeight = 0;
  std::vector<uint32_t> iconArgb;  // straight 0xAARRGGBB
  bool alwaysRun = false;
  bool resizable = false;
  int fullScreenResolutionMode = 0;
  uint8_t backgroundR = 0, backgroundG = 0, backgroundB = 0;
  bool cursorVisible = true;
  KitCursorKind cursor = kCursorArrow;
  bool ime = false;
};
const KitWindowSettings& KitGetWindowSettings();

class KitWindowFace {
 public:
  virtual ~KitWindowFace() = default;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Feeds the input state and the text queue; reports a close request with KitWindowRequestClose.
  virtual void PumpEvents() = 0;
  // Blocks until an event arrives or the timeout passes (used while inactive).
  virtual void WaitEvent(int timeoutMilliseconds) = 0;
  // Whether the player has asked to close the window, looked at without taking any event from
  // the queue; asked on the main thread while a decode holds it.
  virtual bool PeekCloseRequest() { return false; }
  virtual bool Present(const uint32_t* pixels, int width, int height, int stride) = 0;
  virtual bool SetWindowed(bool windowed) = 0;
  // Called after a setting changed while open.
  virtual void ApplySettings() = 0;
  virtual void WarpMouse(int logicalX, int logicalY) = 0;
};
// The SDL face (src/kit/sdl); null when SDL cannot be started.
KitWindowFace* CreateSdlWindowFace();

// True when the environment names an X11 or Wayland display.
bool KitDisplayNamed();
// Whether this is the thread that started the kit (the frame's thread), while it runs.
bool KitOnWindowThread();
// Pumps the window's events into the input state without starting a poll (every press stays for
// the game's next reading), for the frame's thread while it waits for work beside it; typed text
// and the device callbacks wait for the next ProcessMessage. -1 once the window was closed or
// SIGINT / SIGTERM arrived, else 0.
int KitPumpWindowEvents();
void KitWindowRequestClose();
// Queues typed UTF-8 text for the window hook (as UTF-16 code units).
void KitWindowQueueText(const char* utf8);
// Test hooks: raise the device callbacks at the next ProcessMessage; presented frame count.
void KitWindowRaiseDeviceLost();
void KitWindowRaiseDeviceRestored();
int KitWindowPresentedFrames();
// Test hook: every switch to full screen fails, as on a system that refuses it.
void KitWindowRefuseFullScreen(bool refuse);
// Moves the system's pointer to a logical point (nothing headless).
void KitWindowWarpMouse(int logicalX, int logicalY);
// Plugs the SDL message box into ShowKitMessageBox (src/kit/sdl).
void InstallSdlMessageBoxFace();

// The window state shared by both faces, and the headless face.
#include "kit/window.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/file.h"
#include "kit/font.h"
#include "kit/frame_governor.h"
#include "kit/graph.h"
#include "kit/image/decode_stop.h"
#include "kit/image/image_decode.h"
#include "kit/input.h"
#include "kit/movie/movie_library_load.h"
#include "kit/sound.h"
#include "kit/sound/sound_output.h"
#include "kit/system.h"
#include "kit/system/window_present.h"
#include "kit/system/work_beside_frame.h"

namespace {

// Runs without a window: frames are drawn into the back buffer and only counted.
class HeadlessFace : public KitWindowFace {
 public:
  bool Open() override { return true; }
  void Close() override {}
  void PumpEvents() override {}
  void WaitEvent(int) override {}
  bool Present(const uint32_t*, int, int, int) override { return true; }
  bool SetWindowed(bool) override { return true; }
  void ApplySettings() override {}
  void WarpMouse(int, int) override {}
};

struct DeviceCallback {
  KitDeviceCallback callback = nullptr;
  void* data = nullptr;
};

struct WindowState {
  KitWindowSettings settings;
  std::unique_ptr<KitWindowFace> face;
  bool headless = false;
  bool closed = false;
  int presentedFrames = 0;
  // Pictures handed to the face, and the content version of the last one.
  int shownFrames = 0;
  uint64_t shownVersion = 0;
  // Test hook: full screen is refused as a system may refuse it.
  bool refuseFullScreen = false;
  std::deque<uint16_t> typedUnits;
  KitWindowHook hook = nullptr;
  DeviceCallback deviceLost, deviceRestored;
  bool deviceLostPending = false, deviceRestoredPending = false;
  std::thread::id thread;  // that started the kit
};

// Never destroyed: the kit's end closes the window; a process that exits without it (the display's
// connection lost, whose handler exits at once) must not call into a window system that is gone,
// which would wait on that connection for ever.
WindowState& Window() {
  static WindowState& state = *new WindowState;
  return state;
}

struct sigaction g_previousInt, g_previousTerm;

// The first signal asks the run to end in order, and every read and decode under way to give up
// so that the run reaches its end at once (the stop state is one atomic, set on whichever thread
// the signal lands); a second one ends the process the usual way, so a program stuck between
// frames can still be stopped.
void OnStopSignal(int signal) {
  if (SignalDecodeStop()) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

// Set once the program has taken the signals over for its whole life.
bool g_stopSignalsCaughtFromStart = false;

void InstallStopSignals() {
  // A signal that came while the program was starting still counts.
  if (g_stopSignalsCaughtFromStart) return;
  ForgetDecodeStopSignal();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &g_previousInt);
  sigaction(SIGTERM, &action, &g_previousTerm);
}

void RestoreStopSignals() {
  if (g_stopSignalsCaughtFromStart) return;
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
}

// A decode on the main thread asks this between rows: the window's close then ends it as a
// signal does, though the events are not pumped until the decode is over.
bool PollCloseDuringDecode() {
  WindowState& w = Window();
  if (!w.face || !w.face->PeekCloseRequest()) return false;
  w.closed = true;
  return true;
}

bool EnvironmentIs(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set && std::strcmp(set, value) == 0;
}

void ApplyToOpenWindow() {
  WindowState& w = Window();
  if (w.face) w.face->ApplySettings();
}

// Appends the UTF-16 code units of UTF-8 text; malformed sequences give U+FFFD.
void AppendUtf16(const char* utf8, std::deque<uint16_t>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t cp = 0xFFFD;
    int length = 1;
    if (*p < 0x80) {
      cp = *p;
    } else if ((*p & 0xE0) == 0xC0) {
      length = 2;
    } else if ((*p & 0xF0) == 0xE0) {
      length = 3;
    } else if ((*p & 0xF8) == 0xF0) {
      length = 4;
    }
    if (length > 1) {
      uint32_t value = *p & (0x7F >> length);
      int i = 1;
      for (; i < length && (p[i] & 0xC0) == 0x80; ++i) value = (value << 6) | (p[i] & 0x3F);
      static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      const bool valid = i == length && value >= kSmallest[length] && value <= 0x10FFFF &&
                         (value < 0xD800 || value > 0xDFFF);
      cp = valid ? value : 0xFFFD;
      length = i;
    }
    p += length;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
  }
}

void DeliverTypedText() {
  WindowState& w = Window();
  while (!w.typedUnits.empty()) {
    const uint16_t unit = w.typedUnits.front();
    w.typedUnits.pop_front();
    bool handled = false;
    // lParam 1: one repetition.
    if (w.hook) w.hook(KIT_WM_CHAR, unit, 1, &handled);
  }
}

void DeliverDeviceCallbacks() {
  WindowState& w = Window();
  if (w.deviceLostPending) {
    w.deviceLostPending = false;
    if (w.deviceLost.callback) w.deviceLost.callback(w.deviceLost.data);
  }
  if (w.deviceRestoredPending) {
    w.deviceRestoredPending = false;
    if (w.deviceRestored.callback) w.deviceRestored.callback(w.deviceRestored.data);
  }
}

uint32_t ToStraightArgb(uint32_t premultiplied) {
  const uint32_t a = PixelA(premultiplied);
  if (a == 0) return 0;
  return PackArgb(a, PremulToStraight(PixelR(premultiplied), a),
                  PremulToStraight(PixelG(premultiplied), a),
                  PremulToStraight(PixelB(premultiplied), a));
}

}  // namespace

const KitWindowSettings& KitGetWindowSettings() {
  return Window().settings;
}

bool KitIsHeadless() {
  const char* headless = std::getenv("KUV_HEADLESS");
  if (headless && *headless) return std::strcmp(headless, "0") != 0;
  return EnvironmentIs("SDL_VIDEODRIVER", "dummy");
}

int SetGraphMode(int width, int height, int colorBitDepth, int /*refreshRate*/) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return -1;
  if (colorBitDepth != 16 && colorBitDepth != 24 && colorBitDepth != 32) return -1;
  WindowState& w = Window();
  if (w.face && SetBackBufferSize(width, height) != 0) return -1;
  w.settings.width = width;
  w.settings.height = height;
  w.settings.colorBitDepth = colorBitDepth;
  ApplyToOpenWindow();
  return 0;
}

int ChangeWindowMode(bool windowed) {
  WindowState& w = Window();
  if (!windowed && w.refuseFullScreen) {
    KitLog(kKitLogWarning, "window: cannot switch to full screen");
    return -1;
  }
  if (w.face && w.settings.windowed != windowed) {
    if (!w.face->SetWindowed(windowed)) {
      KitLog(kKitLogWarning, "window: cannot switch to %s", windowed ? "a window" : "full screen");
      return -1;
    }
  }
  w.settings.windowed = windowed;
  return 0;
}

int GetWindowModeFlag() {
  return Window().settings.windowed ? 1 : 0;
}

int SetMainWindowText(const char* text) {
  if (!text) return -1;
  Window().settings.caption = text;
  ApplyToOpenWindow();
  return 0;
}

int SetWindowIconFromGraph(int graph) {
  const Graph* g = FindGraphToRead(graph);
  if (!g || g->width <= 0 || g->height <= 0) return -1;
  KitWindowSettings& s = Window().settings;
  s.iconWidth = g->width;
  s.iconHeight = g->height;
  s.iconArgb.clear();
  s.iconArgb.reserve(static_cast<size_t>(g->width) * g->height);
  for (int y = 0; y < g->height; ++y) {
    const uint32_t* row = g->Row(y);
    for (int x = 0; x < g->width; ++x) {
      s.iconArgb.push_back(g->hasAlpha ? ToStraightArgb(row[x]) : (row[x] | 0xFF000000u));
    }
  }
  ApplyToOpenWindow();
  return 0;
}

int SetWindowIconFromFile(const char* path) {
  std::vector<uint8_t> bytes;
  if (!path || !KitReadWholeFile(path, bytes)) {
    KitLog(kKitLogError, "window: cannot read the icon \"%s\"", path ? path : "");
    return -1;
  }
  DecodedImage image;
  std::string error;
  if (!DecodePng(bytes.data(), bytes.size(), image, error)) {
    KitLog(kKitLogError, "window: icon \"%s\": %s", path, error.c_str());
    return -1;
  }
  KitWindowSettings& s = Window().settings;
  s.iconWidth = image.width;
  s.iconHeight = image.height;
  s.iconArgb.resize(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Bytes R, G, B, A in memory order to 0xAARRGGBB.
    const auto* rgba = reinterpret_cast<const uint8_t*>(&image.pixels[i]);
    s.iconArgb[i] = PackArgb(rgba[3], rgba[0], rgba[1], rgba[2]);
  }
  ApplyToOpenWindow();
  return 0;
}

int SetAlwaysRunFlag(bool on) {
  Window().settings.alwaysRun = on;
  return 0;
}

int SetWindowResizeFlag(bool on) {
  Window().settings.resizable = on;
  ApplyToOpenWindow();
  return 0;
}

int SetFullScreenResolutionMode(int mode) {
  if (mode < 0) return -1;
  Window().settings.fullScreenResolutionMode = mode;
  return 0;
}

int GetFullScreenResolutionMode() {
  return Window().settings.fullScreenResolutionMode;
}

int SetBackgroundColor(int r, int g, int b) {
  KitWindowSettings& s = Window().settings;
  s.backgroundR = static_cast<uint8_t>(std::clamp(r, 0, 255));
  s.backgroundG = static_cast<uint8_t>(std::clamp(g, 0, 255));
  s.backgroundB = static_cast<uint8_t>(std::clamp(b, 0, 255));
  return 0;
}

int SetMouseDispFlag(bool visible) {
  Window().settings.cursorVisible = visible;
  ApplyToOpenWindow();
  return 0;
}

void KitCatchStopSignalsFromStart() {
  InstallStopSignals();
  g_stopSignalsCaughtFromStart = true;
}

int KitInit() {
  WindowState& w = Window();
  if (w.face) return 0;
  if (SetBackBufferSize(w.settings.width, w.settings.height) != 0) {
    KitLog(kKitLogError, "window: cannot make a back buffer of %dx%d", w.settings.width,
           w.settings.height);
    return -1;
  }
  w.headless = KitIsHeadless();
  std::unique_ptr<KitWindowFace> face;
  if (w.headless) {
    face = std::make_unique<HeadlessFace>();
  } else {
    face.reset(CreateSdlWindowFace());
  }
  w.closed = false;
  w.presentedFrames = 0;
  w.shownFrames = 0;
  w.shownVersion = 0;
  // A run starts with the effects' whole shares of the frame.
  KitFrameGovernor() = FrameGovernor();
  w.typedUnits.clear();
  w.deviceLostPending = w.deviceRestoredPending = false;
  KitInputReset();
  w.thread = std::this_thread::get_id();
  w.face = std::move(face);
  if (!w.face || !w.face->Open()) {
    w.face.reset();
    return -1;
  }
  SetupKitMessageBoxes();
  InstallStopSignals();
  // Pictures decode again in a new run, unless a signal has asked it to end (which this keeps).
  ResumeDecodes();
  SetDecodeClosePoll(PollCloseDuringDecode);
  KitSoundStartOutput(w.headless);
  // After the window and the sound device, whose own libraries would otherwise wait for it.
  StartMovieLibraryLoad();
  return 0;
}

int KitEnd() {
  WindowState& w = Window();
  if (!w.face) return 0;
  // A picture's read left to end by itself reads through the file source, which goes after this.
  WaitForWorkBesideFrame();
  // The device goes before the window, whose closing may end SDL.
  KitSoundEndOutput();
  InitSoundMem();
  SetDecodeClosePoll(nullptr);
  w.face->Close();
  w.face.reset();
  RestoreStopSignals();
  InitGraph();
  InitFontToHandle();
  KitInputReset();
  w.typedUnits.clear();
  return 0;
}

int ProcessMessage() {
  WindowState& w = Window();
  if (!w.face) return -1;
  KitInputStartPoll();
  w.face->PumpEvents();
  // Without "always run", an inactive window holds the program here until it is active again.
  while (!w.headless && !w.settings.alwaysRun && !GetWindowActiveFlag() && !w.closed &&
         !DecodeStopSignalled()) {
    w.face->WaitEvent(100);
    w.face->PumpEvents();
  }
  DeliverDeviceCallbacks();
  DeliverTypedText();
  if (DecodeStopSignalled()) w.closed = true;
  return w.closed ? -1 : 0;
}

bool KitOnWindowThread() {
  const WindowState& w = Window();
  return w.face && w.thread == std::this_thread::get_id();
}

int KitPumpWindowEvents() {
  WindowState& w = Window();
  if (!w.face) return -1;
  w.face->PumpEvents();
  if (DecodeStopSignalled()) w.closed = true;
  return w.closed ? -1 : 0;
}

int ScreenFlip() {
  WindowState& w = Window();
  if (!w.face) return -1;
  const Graph* back = FindGraphToRead(DX_SCREEN_BACK);
  if (!back) return -1;
  // A frame that left the back buffer's picture as it was is not handed to the window again
  // (unless the window lost what it showed).
  const uint64_t version = back->store->version;
  if (version != w.shownVersion || KitWindowNeedsRepaint()) {
    if (!w.face->Present(back->Row(0), back->width, back->height, back->Stride())) return -1;
    w.shownVersion = version;
    ++w.shownFrames;
  }
  ++w.presentedFrames;
  return 0;
}

int WaitVSync(int frames) {
  if (frames <= 0 || Window().headless) return 0;
  Sleep(frames * 1000 / 60);
  return 0;
}

int SetWindowMessageHook(KitWindowHook hook) {
  Window().hook = hook;
  return 0;
}

int SetUseIMEFlag(bool on) {
  Window().settings.ime = on;
  ApplyToOpenWindow();
  return 0;
}

int SetGraphicsDeviceLostCallback(KitDeviceCallback callback, void* data) {
  Window().deviceLost = {callback, data};
  return 0;
}

int SetGraphicsDeviceRestoredCallback(KitDeviceCallback callback, void* data) {
  Window().deviceRestored = {callback, data};
  return 0;
}

int SetKitCursor(KitCursorKind kind) {
  if (kind < kCursorArrow || kind > kCursorGrab) return -1;
  Window().settings.cursor = kind;
  ApplyToOpenWindow();
  return 0;
}

KitCursorKind GetKitCursor() {
  return Window().settings.cursor;
}

void SetupKitMessageBoxes() {
  if (!KitIsHeadless() && KitDisplayNamed()) InstallSdlMessageBoxFace();
}

KitPresentRect ComputePresentRect(int windowWidth, int windowHeight, int logicalWidth,
                                  int logicalHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) {
    return {};
  }
  const int64_t ww = windowWidth, wh = windowHeight, lw = logicalWidth, lh = logicalHeight;
  KitPresentRect rect;
  if (ww * lh <= wh * lw) {
    // Limited by the width: bars above and below.
    rect.width = windowWidth;
    rect.height = static_cast<int>((ww * lh * 2 + lw) / (lw * 2));
  } else {
    rect.height = windowHeight;
    rect.width = static_cast<int>((wh * lw * 2 + lh) / (lh * 2));
  }
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}

void WindowToLogical(const KitPresentRect& rect, int logicalWidth, int logicalHeight,
                     double windowX, double windowY, int* logicalX, int* logicalY) {
  if (rect.width <= 0 || rect.height <= 0) {
    *logicalX = *logicalY = 0;
    return;
  }
  *logicalX = static_cast<int>(
      std::floor((windowX - rect.x + 0.5) * logicalWidth / static_cast<double>(rect.width)));
  *logicalY = static_cast<int>(
      std::floor((windowY - rect.y + 0.5) * logicalHeight / static_cast<double>(rect.height)));
}

void LogicalToWindow(const KitPresentRect& rect, int logicalWidth, int logicalHeight, int logicalX,
                     int logicalY, int* windowX, int* windowY) {
  if (logicalWidth <= 0 || logicalHeight <= 0) {
    *windowX = rect.x;
    *windowY = rect.y;
    return;
  }
  *windowX = rect.x + static_cast<int>(std::floor((logicalX + 0.5) * rect.width /
                                                  static_cast<double>(logicalWidth)));
  *windowY = rect.y + static_cast<int>(std::floor((logicalY + 0.5) * rect.height /
                                                  static_cast<double>(logicalHeight)));
}

bool KitDisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void KitWindowRequestClose() {
  Window().closed = true;
  StopAllDecodes();
}

void KitWindowQueueText(const char* utf8) {
  if (utf8) AppendUtf16(utf8, Window().typedUnits);
}

void KitWindowRaiseDeviceLost() {
  Window().deviceLostPending = true;
}
void KitWindowRaiseDeviceRestored() {
  Window().deviceRestoredPending = true;
}
int KitWindowPresentedFrames() {
  return Window().presentedFrames;
}
int KitWindowShownFrames() {
  return Window().shownFrames;
}
void KitWindowRefuseFullScreen(bool refuse) {
  Window().refuseFullScreen = refuse;
}

void KitWindowWarpMouse(int logicalX, int logicalY) {
  WindowState& w = Window();
  if (w.face) w.face->WarpMouse(logicalX, logicalY);
}

/*
 * Drives the window layer through whole runs: starting, pumping messages, flipping frames,
 * stopping, and the icons and scaling that go with them. The fixture asks for a headless run, so
 * the tests raise closes, typed text and device events through KitTest calls and then look for
 * their effect in the next ProcessMessage. One test switches to a real SDL window on the dummy
 * driver and counts the frames saved as files. The PresentRect tests need no run, being arithmetic
 * on sizes and points.
 */
#include "kit/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/image/decode_stop.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

// The SDL front end's open window (kit/sdl/sdl_face.h, which wants SDL on its own include path).
SDL_Window* SdlMainWindow();

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KUV_HEADLESS", "1", 1);
    typed.clear();
  }
  void TearDown() override {
    // Runs after every test, also after one that never called KitInit, ended the run itself or
    // left early on a failed ASSERT, so a run cannot leak into the next test.
    KitEnd();
    SetWindowMessageHook(nullptr);
  }

  // The hook is a plain function with no context argument, hence the static list. Every message is
  // marked handled, but only characters are recorded, one 16-bit unit per message.
  static int64_t RecordChar(unsigned message, uint64_t wParam, int64_t, bool* handled) {
    if (message == KIT_WM_CHAR) typed.push_back(static_cast<uint16_t>(wParam));
    *handled = true;
    return 1;
  }
  // Shared by all tests in the process, which is why SetUp empties it.
  static inline std::vector<uint16_t> typed;
};

TEST_F(WindowTest, HeadlessRunSizesTheBackBufferAndCountsPresentedFrames) {
  EXPECT_EQ(ProcessMessage(), -1) << "no window before KitInit";
  EXPECT_EQ(ScreenFlip(), -1);
  ASSERT_EQ(SetGraphMode(320, 240, 32), 0);
  ASSERT_EQ(KitInit(), 0);
  EXPECT_TRUE(KitIsHeadless());
  int w = 0, h = 0;
  ASSERT_EQ(GetGraphSize(DX_SCREEN_BACK, &w, &h), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(WaitVSync(0), 0);
    EXPECT_EQ(ScreenFlip(), 0);
  }
  // The flip refused before KitInit is not counted: three successful flips, count 3.
  EXPECT_EQ(KitTestPresentedFrames(), 3);
  EXPECT_EQ(ChangeWindowMode(false), 0);
  EXPECT_EQ(GetWindowModeFlag(), 0);
  EXPECT_EQ(ChangeWindowMode(true), 0);
  EXPECT_EQ(KitEnd(), 0);
  EXPECT_EQ(ScreenFlip(), -1);
  EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(WindowTest, RejectsGraphModesItCannotMake) {
  EXPECT_EQ(SetGraphMode(0, 480, 32), -1);
  EXPECT_EQ(SetGraphMode(640, -1, 32), -1);
  EXPECT_EQ(SetGraphMode(640, 480, 12), -1);
  // The same size passes at 32 bits, so the refusal above came from the depth of 12 alone.
  EXPECT_EQ(SetGraphMode(640, 480, 32), 0);
}

TEST_F(WindowTest, ClosedWindowEndsTheRunForGood) {
  ASSERT_EQ(KitInit(), 0);
  EXPECT_EQ(ProcessMessage(), 0);
  KitTestCloseWindow();
  EXPECT_EQ(ProcessMessage(), -1);
  // Asked twice because the close must stay in force, not be used up by the first call that
  // reports it.
  EXPECT_EQ(ProcessMessage(), -1);
  KitEnd();
  ASSERT_EQ(KitInit(), 0);
  EXPECT_EQ(ProcessMessage(), 0) << "a new start opens a new window";
}

TEST_F(WindowTest, StopSignalsEndTheRunAndTheOldHandlersComeBack) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    struct sigaction before;
    // With a null new action, sigaction only reads the current handler, leaving it in place for
    // KitInit to replace.
    sigaction(signal, nullptr, &before);
    ASSERT_EQ(KitInit(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    // The handler has run by the time raise returns, so the next ProcessMessage must already see
    // the stop. Without a handler installed, the default action would end the test program here.
    std::raise(signal);
    EXPECT_EQ(ProcessMessage(), -1);
    KitEnd();
    struct sigaction after;
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  }
}

// Regression: the stop was a flag of its own beside the decodes' one, and a start that read it
// before resuming the decodes lost a signal landing between the two. A signal's stop holds
// through anything that resumes the decodes, until the next run installs its handlers afresh.
TEST_F(WindowTest, AStopSignalIsNotLostToTheDecodesResuming) {
  ASSERT_EQ(KitInit(), 0);
  std::raise(SIGTERM);
  ResumeDecodes();
  EXPECT_TRUE(DecodeStopRequested());
  EXPECT_EQ(ProcessMessage(), -1);
  KitEnd();
  ASSERT_EQ(KitInit(), 0);
  EXPECT_FALSE(DecodeStopRequested());
  EXPECT_EQ(ProcessMessage(), 0);
}

TEST_F(WindowTest, TypedTextReachesTheHookAsUtf16UnitsInsideProcessMessage) {
  ASSERT_EQ(KitInit(), 0);
  SetWindowMessageHook(RecordChar);
  // a, e with acute, a character beyond the basic plane, a stray continuation byte.
  KitTestTypeText("a\xC3\xA9\xF0\x9D\x84\x9E\x80");
  // Typing only queues the text; the hook must not run before ProcessMessage does.
  EXPECT_TRUE(typed.empty());
  ProcessMessage();
  // C3 A9 decodes to 0xE9. F0 9D 84 9E is U+1D11E: less 0x10000 that leaves 0xD11E, whose upper
  // ten bits 0x34 give 0xD834 and lower ten 0x11E give 0xDD1E. The lone 0x80 becomes the
  // replacement character 0xFFFD.
  EXPECT_EQ(typed, (std::vector<uint16_t>{'a', 0xE9, 0xD834, 0xDD1E, 0xFFFD}));
  typed.clear();
  ProcessMessage();
  EXPECT_TRUE(typed.empty());
}

TEST_F(WindowTest, DeviceCallbacksRunOnlyWhenRaisedAndInsideProcessMessage) {
  // Static so that the lambdas below can use it without a capture; a capturing lambda would not
  // convert to a plain function pointer.
  static std::vector<int> calls;
  calls.clear();
  // Static as well, so the registered addresses stay valid after the test body returns.
  static int lost = 1, restored = 2;
  SetGraphicsDeviceLostCallback([](void* data) { calls.push_back(*static_cast<int*>(data)); },
                                &lost);
  SetGraphicsDeviceRestoredCallback([](void* data) { calls.push_back(*static_cast<int*>(data)); },
                                    &restored);
  ASSERT_EQ(KitInit(), 0);
  ProcessMessage();
  EXPECT_TRUE(calls.empty());
  KitTestRaiseDeviceLost();
  KitTestRaiseDeviceRestored();
  EXPECT_TRUE(calls.empty());
  ProcessMessage();
  // Shows both the order, lost before restored as raised, and that each callback gets its own data
  // pointer.
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  ProcessMessage();
  EXPECT_EQ(calls.size(), 2u);
}

// Writes straight RGBA rows as a PNG file.
bool WriteRgbaPng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where setjmp then returns nonzero. It must come
  // before the calls below, since they rely on this cleanup when they fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed without padding, so rgba must hold w * h * 4 bytes.
  for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + y * w * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may only reach the disk on closing, so a failed close counts as a failed write.
  return std::fclose(file) == 0;
}

TEST_F(WindowTest, IconFromAPngFileKeepsItsColoursInOrder) {
  const TempFolder folder("window_icon");
  const std::string path = folder / "icon.png";
  ASSERT_TRUE(WriteRgbaPng(path, 2, 1, {255, 0, 0, 255, 0, 16, 255, 128}));
  ASSERT_EQ(SetWindowIconFromFile(path.c_str()), 0);
  const KitWindowSettings& s = KitGetWindowSettings();
  EXPECT_EQ(s.iconWidth, 2);
  EXPECT_EQ(s.iconHeight, 1);
  // Bytes come in as R, G, B, A and are kept as 0xAARRGGBB: 0, 16, 255, 128 becomes 0x800010FF. No
  // KitInit was needed for the icon to be stored.
  EXPECT_EQ(s.iconArgb, (std::vector<uint32_t>{0xFFFF0000u, 0x800010FFu}));
}

TEST_F(WindowTest, IconFromAGraphIsKeptAsStraightColour) {
  ASSERT_EQ(KitInit(), 0);
  const int graph = MakeGraph(2, 1);
  KitTestWritePixel(graph, 0, 0, {128, 0, 64, 128});
  KitTestWritePixel(graph, 1, 0, {0, 0, 0, 0});
  ASSERT_EQ(SetWindowIconFromGraph(graph), 0);
  const KitWindowSettings& s = KitGetWindowSettings();
  ASSERT_EQ(s.iconWidth, 2);
  // Graph pixels hold colour already multiplied by alpha, and the icon undoes that: red 128 * 255
  // / 128 = 255, blue 64 * 255 / 128 = 127.5, rounded to 0x80. The pixel with alpha 0 has nothing
  // to divide by and stays 0.
  EXPECT_EQ(s.iconArgb, (std::vector<uint32_t>{0x80FF0080u, 0u}));
  EXPECT_EQ(SetWindowIconFromGraph(-1), -1);
  EXPECT_EQ(SetWindowIconFromFile("no/such/icon.png"), -1);
}

TEST_F(WindowTest, AFrameTheSdlWindowShowsAlreadyIsNotDrawnAgainUntilTheWindowIsExposed) {
  // SDL's dummy driver saves every frame that reaches the window as a BMP file.
  const TempFolder folder("sdl_present", true);
  // Replaces the fixture's headless setting, and like the two driver variables must be in place
  // before KitInit.
  const ScopedEnv window("KUV_HEADLESS", "0");
  const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  const ScopedEnv saveFrames("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1");
  auto framesShown = [&folder] { return folder.Listing().size(); };
  // The dot of the latest frame saved, as 0xRRGGBB.
  auto shownDot = [&folder](int x, int y) {
    std::vector<std::string> names = folder.Listing();
    std::sort(names.begin(), names.end());
    SDL_Surface* frame = names.empty() ? nullptr : SDL_LoadBMP((folder / names.back()).c_str());
    // All bits set lies outside 0xRRGGBB, so a missing or unreadable frame cannot match an
    // expected colour.
    if (!frame) return ~0u;
    uint8_t r = 0, g = 0, b = 0;
    SDL_LockSurface(frame);
    const auto* row = static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch;
    Uint32 value = 0;
    // Copies just the bytes of one pixel, as a frame of 3 bytes per pixel could not be read as a
    // whole Uint32.
    std::memcpy(&value, row + x * frame->format->BytesPerPixel, frame->format->BytesPerPixel);
    SDL_GetRGB(value, frame->format, &r, &g, &b);
    SDL_UnlockSurface(frame);
    SDL_FreeSurface(frame);
    return static_cast<unsigned>(r << 16 | g << 8 | b);
  };
  static std::vector<std::string> infoLines;
  infoLines.clear();
  SetKitLogSink([](KitLogLevel level, const char* message) {
    if (level == kKitLogInfo) infoLines.push_back(message);
  });
  SetGraphMode(64, 48, 32);
  ASSERT_EQ(KitInit(), 0);
  // Taken off right after the start, so infoLines holds only what KitInit logged.
  SetKitLogSink(nullptr);
  ASSERT_FALSE(KitIsHeadless());
  // No graphics processor behind the dummy driver: the window's own surface is drawn into.
  EXPECT_NE(std::find_if(infoLines.begin(), infoLines.end(),
                         [](const std::string& line) {
                           return line.rfind("window: presenting through the window surface", 0) ==
                                  0;
                         }),
            infoLines.end());
  // The window stays hidden until it has a picture to show.
  ASSERT_NE(SdlMainWindow(), nullptr);
  EXPECT_NE(SDL_GetWindowFlags(SdlMainWindow()) & SDL_WINDOW_HIDDEN, 0u);
  ProcessMessage();
  ASSERT_EQ(ScreenFlip(), 0);
  ASSERT_EQ(framesShown(), 1u);
  EXPECT_EQ(SDL_GetWindowFlags(SdlMainWindow()) & SDL_WINDOW_HIDDEN, 0u);

  // A still screen.
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(ScreenFlip(), 0);
  EXPECT_EQ(framesShown(), 1u);
  // One pixel changed is a new frame.
  SetDrawScreen(DX_SCREEN_BACK);
  // The right and bottom edges are exclusive, so this fills just the last pixel of the 64x48
  // screen.
  DrawBox(63, 47, 64, 48, GetColor(255, 0, 0), 1);
  ASSERT_EQ(ScreenFlip(), 0);
  // The second flip repeats the same picture and must add no file.
  ASSERT_EQ(ScreenFlip(), 0);
  EXPECT_EQ(framesShown(), 2u);
  EXPECT_EQ(shownDot(63, 47), 0xFF0000u);
  EXPECT_EQ(shownDot(62, 47), 0x000000u);
  // An uncovered window is drawn again though nothing changed.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  // The pushed event takes effect only once ProcessMessage has read it, so this precedes the
  // flips. The second flip then shows that one exposure buys one redraw.
  ProcessMessage();
  ASSERT_EQ(ScreenFlip(), 0);
  ASSERT_EQ(ScreenFlip(), 0);
  EXPECT_EQ(framesShown(), 3u);
  // 1 first flip, 3 still, 2 after the box and 2 after the exposure make 8, though only 3 reached
  // the window.
  EXPECT_EQ(KitTestPresentedFrames(), 8) << "every flip counts as presented";
}

TEST(PresentRect, ScalesToFitKeepingAspectWithCentredBars) {
  struct Case {
    int windowW, windowH, logicalW, logicalH;
    KitPresentRect expected;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},     // exact fit
      {1280, 720, 640, 480, {160, 0, 960, 720}},  // bars left and right
      {800, 800, 800, 600, {0, 100, 800, 600}},   // bars above and below
      {1001, 600, 640, 480, {100, 0, 800, 600}},  // odd spare pixel goes right
      {320, 200, 1280, 720, {0, 10, 320, 180}},   // shrinking
      {100, 100, 3, 1, {0, 33, 100, 33}},         // rounded height
      {0, 480, 640, 480, {0, 0, 0, 0}},           // minimised window
  };
  // The smaller of the two ratios wins: for 1280x720 over 640x480 that is 1.5, not 2, giving 960
  // wide and (1280 - 960) / 2 = 160 on the left. At 1001 wide, 201 spare pixels split into 100
  // left and 101 right.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.windowW << "x" << c.windowH);
    EXPECT_EQ(ComputePresentRect(c.windowW, c.windowH, c.logicalW, c.logicalH), c.expected);
  }
}

TEST(PresentRect, MapsPointsBothWaysAndPutsBarsOutsideTheScreen) {
  const KitPresentRect rect = ComputePresentRect(1280, 720, 640, 480);  // scale 1.5
  struct Case {
    double wx, wy;
    int lx, ly;
  };
  const Case cases[] = {
      {160, 0, 0, 0},         // top-left pixel of the picture
      {1119, 719, 639, 479},  // bottom-right pixel
      {640, 360, 320, 240},   // centre
      {100, 10, -40, 7},      // left bar
      {1200, 10, 693, 7},     // right bar
  };
  for (const Case& c : cases) {
    int lx = 0, ly = 0;
    // Points in the bars are not clamped: (100 - 160) / 1.5 = -40 and (1200 - 160) / 1.5 = 693,
    // past the last column 639. Row 10 / 1.5 = 6.67 must give 7, so plain truncation would fail.
    WindowToLogical(rect, 640, 480, c.wx, c.wy, &lx, &ly);
    EXPECT_EQ(lx, c.lx) << c.wx;
    EXPECT_EQ(ly, c.ly) << c.wy;
  }
  for (int x = 0; x < 640; ++x) {
    int wx = 0, wy = 0, lx = 0, ly = 0;
    // At scale 1.5 each logical pixel has a window pixel of its own, so the trip there and back
    // must be exact; a shrunken picture could not promise that. The remainder keeps y below the
    // height of 480.
    LogicalToWindow(rect, 640, 480, x, x % 480, &wx, &wy);
    ASSERT_GE(wx, rect.x);
    ASSERT_LT(wx, rect.x + rect.width);
    WindowToLogical(rect, 640, 480, wx, wy, &lx, &ly);
    ASSERT_EQ(lx, x);
    ASSERT_EQ(ly, x % 480);
  }
}

}  // namespace

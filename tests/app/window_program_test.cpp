// Runs the built program on a copy of the sample game: in a virtual X display, headless, or
// with no display at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/sample_game_fixture.h"
#include "kit/os_services.h"
#include "support/jpeg_writing.h"
#include "support/scoped_env.h"
#include "support/wait_for_sign.h"

#ifdef KUV_TEST_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif
#ifdef KUV_TEST_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

namespace {

namespace fs = std::filesystem;

bool HasCommand(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Exit status of the child, or -1 when it did not end within the time (it is then killed).
int WaitForExit(pid_t child, int seconds = kSignSeconds) {
  int status = 0;
  const bool ended =
      WaitForSign([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds);
  if (!ended) {
    kill(-child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Seconds within which a stop must end the run: the frame under way, the teardown and the
// options written, on a busy machine with the test build's checks.
constexpr int kStopSeconds = 5;

// What the first scene's loop loads at each turn.
enum class Loaded { kEffect, kPicture, kMissingPicture, kCostlyPicture };

// A copy of the sample game with its generated assets, and the built program to run on it.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    program_ = bin / "kuv";
    if (!fs::exists(program_)) GTEST_SKIP() << "kuv is not built; program test skipped";
    ASSERT_EQ(SampleTemplateMissing(), "");
    root_ = fs::path(::testing::TempDir()) /
            ("kuv_program_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    game_ = root_ / "game";
    fs::create_directories(root_ / "home");
    ASSERT_TRUE(CopySampleGame(game_));
    // The tool links a system face as the game font: without one the engine shows an error
    // box, which would wait for a click.
    ASSERT_TRUE(fs::exists(game_ / "kuv" / "fonts" / "font.ja_jp.ttf"));
  }
  void TearDown() override {
    // A run left behind by a failed assertion is ended with its display.
    int status = 0;
    if (running_ > 0 && waitpid(running_, &status, WNOHANG) == 0) {
      kill(-running_, SIGKILL);
      waitpid(running_, &status, 0);
    }
    if (!root_.empty()) fs::remove_all(root_);
  }

  fs::path UserFolder() const { return root_ / "home" / "data" / "kuv" / "sample"; }
  std::string DataHome() const { return (root_ / "home" / "data").string(); }

  // Starts `inner` (a shell command run in the game folder, $KUV the program) in a process
  // group of its own, in a virtual display when `display` is set. `unset` lists "-u NAME"
  // options and `assignments` "NAME=value" words for its environment. Its standard error, with
  // the log's information lines, goes to Errors().
  pid_t Start(const std::string& inner, bool display, const std::string& unset = "",
              const std::string& assignments = "") {
    const std::string environment =
        "env -u KUV_HEADLESS -u SDL_VIDEODRIVER " + unset + " HOME=" + (root_ / "home").string() +
        " XDG_DATA_HOME=" + DataHome() +
        " ASAN_OPTIONS=detect_leaks=0 KUV_LOG_STDERR=1 KUV=" + program_.string() + " " +
        assignments;
    const std::string command = std::string("exec ") +
                                (display ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "") +
                                environment + " sh -c '" + inner + "' 2> " + ErrorsFile().string();
    // Gone before the run starts, so that no line of an earlier run is taken for this one's.
    fs::remove(ErrorsFile());
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      if (chdir(game_.c_str()) != 0) _exit(127);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    running_ = child;
    return child;
  }

  fs::path ErrorsFile() const { return root_ / "errors"; }
  std::string Errors() const { return Contents(ErrorsFile()); }
  // The errors and warnings of the run, without its information lines.
  std::string ErrorsAndWarnings() const {
    std::istringstream in(Errors());
    std::string kept, line;
    while (std::getline(in, line)) {
      if (line.rfind("Info : ", 0) != 0) kept += line + "\n";
    }
    return kept;
  }

  // The run has drawn its first frame, as its log says.
  bool ReachedTheFrameLoop() {
    return WaitForSign(
        [this] { return Errors().find("first frame of the run drawn") != std::string::npos; });
  }

  // The game's first scene made a loop that replaces a picture without ever letting a frame go
  // by (WAIT.FRAME(1) waits no frame): each turn loads a file.
  void LoopInTheFirstScene(const std::string& statement) {
    std::ofstream(game_ / "data" / "scripts" / "opening.txt")
        << "LABEL LOOP\n" << statement << "\nWAIT.FRAME(1)\nGOTO LOOP\n";
  }
  // The loop has been cut short in a frame, as its log says, and has gone on into the frames
  // after it for a while: a stop then comes while the loop runs.
  bool LoopsWithoutAWait() {
    const bool cut =
        WaitForSign([this] { return Errors().find("without a wait") != std::string::npos; });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return cut;
  }

  // A picture that takes long to decode, whose loads a stop cuts short: 2048 x 2048 of noise in
  // libjpeg's progressive scans (12 MB), as the script names it.
  std::string WriteCostlyPicture() {
    constexpr int kSide = 2048;
    std::vector<uint8_t> rgb(size_t{kSide} * kSide * 3);
    uint32_t state = 1;
    for (uint8_t& b : rgb) {
      state = state * 1103515245u + 12345u;
      b = static_cast<uint8_t>(state >> 16);
    }
    const std::vector<uint8_t> jpeg = EncodeJpeg(kSide, kSide, JCS_RGB, 3, rgb, kProgressiveJpeg);
    std::ofstream(game_ / "data" / "bg" / "noise.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    return "LAYER.LOAD(0, \"bg\\noise.jpg\", 0, 0)";
  }
  // The statement that loads `what`, its file written when the sample has none.
  std::string Loading(Loaded what) {
    switch (what) {
      case Loaded::kEffect:
        return "EFFECT \"effect\\pinwheel_wind.efk\", 368, -112";
      case Loaded::kPicture:
        return "LAYER.LOAD(0, \"bg\\night.png\", 0, 0)";
      case Loaded::kMissingPicture:
        return "LAYER.LOAD(0, \"bg\\missing.png\", 0, 0)";
      case Loaded::kCostlyPicture:
        return WriteCostlyPicture();
    }
    return {};
  }

  // A run ended by a signal while its first scene loads `what` again and again.
  void ExpectASignalEndsTheLoopInOrder(Loaded what) {
    const fs::path pidFile = root_ / "pid";
    LoopInTheFirstScene(Loading(what));
    const pid_t child =
        Start("echo $$ > " + pidFile.string() + "; exec $KUV", false, "", "KUV_HEADLESS=1");
    ASSERT_TRUE(LoopsWithoutAWait()) << Errors();
    ASSERT_EQ(kill(ProgramId(pidFile), SIGTERM), 0);
    EXPECT_EQ(WaitForExit(child, kStopSeconds), 0);
    EXPECT_TRUE(fs::exists(UserFolder() / "globalconfig.kuvsettings"));
  }

  // The program's process id, written by `echo $$ > file` before the shell became it.
  static pid_t ProgramId(const fs::path& pidFile) {
    std::ifstream in(pidFile);
    pid_t program = 0;
    return in >> program ? program : 0;
  }

  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path program_, root_, game_;
  pid_t running_ = 0;
};

// The same in a virtual X display.
class WindowProgram : public ProgramRun {
 protected:
  void SetUp() override {
    if (!HasCommand("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed; window test skipped";
    ProgramRun::SetUp();
  }
  // A run ended by closing its window while its first scene loads `what` again and again.
  void ExpectClosingTheWindowEndsTheLoopInOrder(Loaded what);
};

TEST_F(ProgramRun, WithoutADisplayItEndsAtOnceWithAMessageAndAFailureStatus) {
  // SDL left to itself falls back to a driver that shows nothing; asked for X11 it fails.
  for (const char* driver : {"", "SDL_VIDEODRIVER=x11"}) {
    SCOPED_TRACE(driver);
    const pid_t child = Start("exec $KUV", false, "-u DISPLAY -u WAYLAND_DISPLAY", driver);
    const int status = WaitForExit(child);
    EXPECT_NE(status, -1) << "still running";
    EXPECT_NE(status, 0);
    EXPECT_NE(Errors().find("no display"), std::string::npos) << Errors();
  }
}

// An orderly end removes only the log.txt the run wrote, a test for each run.
TEST_F(ProgramRun, AnOrderlyEndKeepsALogTxtTheRunDidNotWrite) {
  const fs::path pidFile = root_ / "pid";
  const fs::path logTxt = game_ / "log.txt";
  std::ofstream(logTxt) << "the player's notes";
  const pid_t child =
      Start("echo $$ > " + pidFile.string() + "; exec $KUV", false, "", "KUV_HEADLESS=1");
  ASSERT_TRUE(ReachedTheFrameLoop());
  ASSERT_EQ(kill(ProgramId(pidFile), SIGTERM), 0);
  EXPECT_EQ(WaitForExit(child), 0);
  EXPECT_EQ(Contents(logTxt), "the player's notes");
}

TEST_F(ProgramRun, AnOrderlyEndRemovesTheLogTxtTheRunWrote) {
  // Asked for, the log file is the run's own while it runs and goes with it.
  const fs::path pidFile = root_ / "pid";
  const fs::path logTxt = game_ / "log.txt";
  const pid_t child = Start("echo $$ > " + pidFile.string() + "; exec $KUV", false, "",
                            "KUV_HEADLESS=1 KUV_LOG_FILE=1");
  ASSERT_TRUE(ReachedTheFrameLoop());
  EXPECT_TRUE(fs::exists(logTxt));
  ASSERT_EQ(kill(ProgramId(pidFile), SIGTERM), 0);
  EXPECT_EQ(WaitForExit(child), 0);
  EXPECT_FALSE(fs::exists(logTxt));
}

// A test for each load: every run of the program takes seconds under the checks.
TEST_F(ProgramRun, ASignalEndsTheRunInOrderWhileTheScriptLoadsAnEffectInALoop) {
  ExpectASignalEndsTheLoopInOrder(Loaded::kEffect);
}
TEST_F(ProgramRun, ASignalEndsTheRunInOrderWhileTheScriptLoadsAPictureInALoop) {
  ExpectASignalEndsTheLoopInOrder(Loaded::kPicture);
}
TEST_F(ProgramRun, ASignalEndsTheRunInOrderWhileTheScriptLoadsAMissingPictureInALoop) {
  ExpectASignalEndsTheLoopInOrder(Loaded::kMissingPicture);
}
TEST_F(ProgramRun, ASignalEndsTheRunInOrderWhileTheScriptLoadsAPictureSlowToDecodeInALoop) {
  ExpectASignalEndsTheLoopInOrder(Loaded::kCostlyPicture);
}

// True while `process`, running `program`, waits in a write to its standard error, as
// /proc/<pid>/syscall shows a call under way: its number and first argument.
bool WaitsToWriteItsErrors(pid_t process, const fs::path& program) {
  const std::string proc = "/proc/" + std::to_string(process);
  std::error_code error;
  if (fs::read_symlink(proc + "/exe", error) != program) return false;
  std::ifstream call(proc + "/syscall");
  long number = -1;
  std::string descriptor;
  return call >> number >> descriptor && number == SYS_write && descriptor == "0x2";
}

TEST_F(ProgramRun, ASignalWhileStillStartingEndsTheRunInOrder) {
  // Standard error is a pipe filled to the brim, so the program stops at its first line, the
  // start-up's first step, long before the window opens: the signal comes then, on any machine.
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall here";
  const fs::path pidFile = root_ / "pid";
  const fs::path pipe = root_ / "errors.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int drain = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(drain, 0);
  const int fill = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fill, 0);
  const std::string filler(4096, 'x');
  while (write(fill, filler.data(), filler.size()) > 0) {
  }
  while (write(fill, "x", 1) > 0) {
  }
  const pid_t child = Start("echo $$ > " + pidFile.string() + "; exec $KUV 2> " + pipe.string(),
                            false, "", "KUV_HEADLESS=1 KUV_LOG_FILE=1");
  pid_t program = 0;
  ASSERT_TRUE(WaitForSign([&] {
    program = ProgramId(pidFile);
    return program > 0 && WaitsToWriteItsErrors(program, program_);
  }));
  ASSERT_EQ(kill(program, SIGTERM), 0);
  // The pipe is kept empty from now on, and the run goes on to its end.
  int status = 0;
  const bool ended = WaitForSign([&] {
    char bytes[65536];
    while (read(drain, bytes, sizeof bytes) > 0) {
    }
    return waitpid(child, &status, WNOHANG) == child;
  });
  close(fill);
  close(drain);
  ASSERT_TRUE(ended) << "still running";
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(game_ / "log.txt")) << "the run's own log goes with it";
}

TEST_F(ProgramRun, AGamePackedIntoArchivesRunsAsItsLooseFolders) {
  const fs::path kuvpack = program_.parent_path() / "kuvpack";
  if (!fs::exists(kuvpack)) GTEST_SKIP() << "kuvpack is not built";
  const fs::path pidFile = root_ / "pid";
  // What the game reports loose, it reports packed: every file is found in the archives.
  const auto errorsOfARun = [&] {
    fs::remove_all(UserFolder());
    const pid_t child =
        Start("echo $$ > " + pidFile.string() + "; exec $KUV", false, "", "KUV_HEADLESS=1");
    EXPECT_TRUE(ReachedTheFrameLoop());
    EXPECT_EQ(kill(ProgramId(pidFile), SIGTERM), 0);
    EXPECT_EQ(WaitForExit(child), 0);
    return ErrorsAndWarnings();
  };
  // A copy of the game is packed while the loose one runs.
  const fs::path packed = root_ / "packed";
  ASSERT_TRUE(CopySampleGame(packed));
  std::string packFailure;
  std::thread packing([&] {
    for (const char* folder : {"kuv", "data"}) {
      const std::string command =
          kuvpack.string() + " --quiet " + (packed / folder).string() + " >/dev/null";
      if (std::system(command.c_str()) != 0) packFailure += std::string(folder) + " ";
      fs::remove_all(packed / folder);
    }
  });
  const std::string loose = errorsOfARun();
  packing.join();
  ASSERT_EQ(packFailure, "") << "folders kuvpack failed to pack";
  game_ = packed;
  EXPECT_EQ(errorsOfARun(), loose);
}

TEST_F(WindowProgram, TerminatedRunEndsInOrderAndSavesTheOptions) {
  const fs::path pidFile = root_ / "pid";
  const pid_t child = Start("echo $$ > " + pidFile.string() + "; exec $KUV", true);
  ASSERT_TRUE(ReachedTheFrameLoop());
  const pid_t program = ProgramId(pidFile);
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, 0), 0) << "the program ended by itself";
  kill(program, SIGTERM);
  EXPECT_EQ(WaitForExit(child), 0);
  EXPECT_TRUE(fs::exists(UserFolder() / "globalconfig.kuvsettings"));
}

#ifdef KUV_TEST_HAVE_X11
// The top-level window whose caption starts with `title` (the caption may carry more after it,
// such as the version); 0 when there is none.
Window FindWindow(Display* x, const char* title) {
  std::function<Window(Window)> find = [&](Window window) -> Window {
    XTextProperty name{};
    if (XGetWMName(x, window, &name) && name.value != nullptr) {
      const std::string caption(reinterpret_cast<const char*>(name.value), name.nitems);
      XFree(name.value);
      if (caption.rfind(title, 0) == 0) return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count && found == 0; ++i) found = find(children[i]);
      if (children != nullptr) XFree(children);
    }
    return found;
  };
  return find(DefaultRootWindow(x));
}

Display* OpenDisplay(const std::string& display, const std::string& authority) {
  setenv("XAUTHORITY", authority.c_str(), 1);
  return XOpenDisplay(display.c_str());
}

// Asks the window named `title` to close, as a window manager does when its close button is
// pressed: a WM_DELETE_WINDOW message. True when the window was found.
bool RequestWindowClose(const std::string& display, const std::string& authority,
                        const char* title) {
  Display* x = OpenDisplay(display, authority);
  if (x == nullptr) return false;
  const Window window = FindWindow(x, title);
  if (window != 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
  }
  XCloseDisplay(x);
  return window != 0;
}

TEST_F(WindowProgram, ClosingTheWindowEndsInOrderAndSavesTheOptions) {
  const fs::path displayFile = root_ / "display";
  const pid_t child =
      Start("echo $DISPLAY $XAUTHORITY > " + displayFile.string() + "; exec $KUV", true);
  ASSERT_TRUE(ReachedTheFrameLoop());
  std::ifstream in(displayFile);
  std::string display, authority;
  ASSERT_TRUE(in >> display >> authority);
  ASSERT_TRUE(RequestWindowClose(display, authority, "kuv sample"));
  EXPECT_EQ(WaitForExit(child), 0);
  EXPECT_TRUE(fs::exists(UserFolder() / "globalconfig.kuvsettings"));
}

void WindowProgram::ExpectClosingTheWindowEndsTheLoopInOrder(Loaded what) {
  LoopInTheFirstScene(Loading(what));
  const fs::path displayFile = root_ / "display";
  const pid_t child =
      Start("echo $DISPLAY $XAUTHORITY > " + displayFile.string() + "; exec $KUV", true);
  ASSERT_TRUE(LoopsWithoutAWait()) << Errors();
  std::ifstream in(displayFile);
  std::string display, authority;
  ASSERT_TRUE(in >> display >> authority);
  ASSERT_TRUE(RequestWindowClose(display, authority, "kuv sample"));
  EXPECT_EQ(WaitForExit(child, kStopSeconds), 0);
  EXPECT_TRUE(fs::exists(UserFolder() / "globalconfig.kuvsettings"));
}

TEST_F(WindowProgram, ClosingTheWindowEndsInOrderWhileTheScriptLoadsAnEffectInALoop) {
  ExpectClosingTheWindowEndsTheLoopInOrder(Loaded::kEffect);
}
// The decode holds the main thread, so the close is seen from inside it.
TEST_F(WindowProgram, ClosingTheWindowEndsInOrderWhileTheScriptLoadsAPictureSlowToDecodeInALoop) {
  ExpectClosingTheWindowEndsTheLoopInOrder(Loaded::kCostlyPicture);
}

// The X server going away (a session that ends, a display that crashes) ends the run at once:
// nothing is left spinning on a connection that is gone.
TEST_F(WindowProgram, ADisplayThatGoesAwayEndsTheRun) {
  const fs::path displayFile = root_ / "display";
  const pid_t child = Start("echo $DISPLAY > " + displayFile.string() + "; exec $KUV", true);
  ASSERT_TRUE(ReachedTheFrameLoop());
  std::ifstream in(displayFile);
  std::string display;
  ASSERT_TRUE(in >> display);
  // The display's server, started by xvfb-run in the run's process group.
  pid_t server = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const pid_t process = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
    if (process <= 0 || getpgid(process) != child) continue;
    const std::string command = Contents(entry.path() / "cmdline");
    if (command.rfind("Xvfb", 0) == 0 && command.find(display + '\0') != std::string::npos) {
      server = process;
    }
  }
  ASSERT_GT(server, 0) << "no Xvfb for " << display;
  ASSERT_EQ(kill(server, SIGKILL), 0);
  EXPECT_NE(WaitForExit(child, kStopSeconds), -1) << "still running";
}

TEST_F(WindowProgram, ASecondCopyShowsItsBoxOnTheDisplay) {
  // This test holds the lock of the copy already running.
  const ScopedEnv dataHome("XDG_DATA_HOME", DataHome().c_str());
  ASSERT_TRUE(AcquireSingleInstanceLock());
  const fs::path displayFile = root_ / "display";
  // A virtual display that fails to serve the box at once (a busy machine starting several)
  // gets a second try; a box that never shows fails.
  std::string shown;
  for (int attempt = 0; attempt < 2; ++attempt) {
    fs::remove(displayFile);
    const pid_t child =
        Start("echo $DISPLAY $XAUTHORITY > " + displayFile.string() + "; exec $KUV", true);
    std::string display, authority;
    ASSERT_TRUE(WaitForSign([&] {
      std::ifstream in(displayFile);
      return static_cast<bool>(in >> display >> authority);
    }));
    // The player closes the box.
    const bool closed = WaitForSign([&] {
      if (Errors().find("すでに起動しております") != std::string::npos) return true;
      return RequestWindowClose(display, authority, "Multiplex starting prevention Test B");
    });
    EXPECT_EQ(WaitForExit(child), 0);
    shown = Errors();
    if (closed && shown.find("すでに起動しております") == std::string::npos) break;
  }
  EXPECT_EQ(shown.find("すでに起動しております"), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(UserFolder())) << "the second copy touched no file";
  ReleaseSingleInstanceLock();
}

#ifdef KUV_TEST_HAVE_XTEST
// The dots of a rectangle of a window, as 0xRRGGBB words row by row; empty when it cannot be
// read.
std::vector<unsigned long> Dots(Display* x, Window window, int left, int top, int width,
                                int height) {
  std::vector<unsigned long> dots;
  XImage* image = XGetImage(x, window, left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return dots;
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < width; ++i) dots.push_back(XGetPixel(image, i, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return dots;
}

// Dots of near-white text among them.
int WhiteDots(const std::vector<unsigned long>& dots) {
  int count = 0;
  for (const unsigned long dot : dots) {
    if (((dot >> 16) & 0xFF) > 200 && ((dot >> 8) & 0xFF) > 200 && (dot & 0xFF) > 200) ++count;
  }
  return count;
}

TEST_F(WindowProgram, AClickShowsTheStorysNextLineInTheTextPanel) {
  const fs::path displayFile = root_ / "display";
  const pid_t child =
      Start("echo $DISPLAY $XAUTHORITY > " + displayFile.string() + "; exec $KUV", true);
  ASSERT_TRUE(ReachedTheFrameLoop());
  std::ifstream in(displayFile);
  std::string display, authority;
  ASSERT_TRUE(in >> display >> authority);
  Display* x = OpenDisplay(display, authority);
  ASSERT_NE(x, nullptr);
  const Window window = FindWindow(x, "kuv sample");
  ASSERT_NE(window, 0u);
  // The rows of the text panel, left of the title's turning pinwheel and the prompt.
  const auto panel = [&] { return Dots(x, window, 120, 530, 780, 130); };
  // The first text has come out whole (the title's call to click, then the story's lines):
  // white text that no longer changes.
  std::vector<unsigned long> first;
  const bool settled = WaitForSign([&] {
    const std::vector<unsigned long> before = panel();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    first = panel();
    return WhiteDots(first) > 200 && first == before;
  });
  ASSERT_TRUE(settled) << WhiteDots(first) << " white dots in the panel";

  // A click on the window, sent as the player's: the next line comes in its place.
  int rootX = 0, rootY = 0;
  Window under = 0;
  XTranslateCoordinates(x, window, DefaultRootWindow(x), 640, 400, &rootX, &rootY, &under);
  XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XFlush(x);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XFlush(x);
  std::vector<unsigned long> next;
  const bool changed = WaitForSign([&] {
    next = panel();
    return next != first && WhiteDots(next) > 200;
  });
  EXPECT_TRUE(changed) << "the panel still shows the first line";
  XCloseDisplay(x);
  ASSERT_TRUE(RequestWindowClose(display, authority, "kuv sample"));
  EXPECT_EQ(WaitForExit(child), 0);
}
#endif
#endif

}  // namespace

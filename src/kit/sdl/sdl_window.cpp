// The SDL window: the back buffer presented scaled with bars, events, cursors and the icon.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/sdl/sdl_face.h"
#include "kit/system.h"

namespace {

SDL_Window* g_window = nullptr;

constexpr char kNoDisplayMessage[] =
    "window: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
    "KUV_HEADLESS=1 runs without a window";

bool ShowsNothing(const char* driver) {
  if (!driver) return true;
  for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
    if (std::strcmp(driver, unseen) == 0) return true;
  }
  return false;
}

// A closed hand, 16 x 16: 'X' outline, '.' fill, ' ' clear.
constexpr const char* kGrabCursor[16] = {
    "                ", "                ", "                ", "                ",
    "    XX XX XX    ", "   X..X..X..XX  ", "   X........X.X ", "    X.........X ",
    "   XX.........X ", "  X...........X ", "  X..........X  ", "   X.........X  ",
    "    X.......X   ", "     X......X   ", "     X......X   ", "                ",
};

SDL_Cursor* MakeGrabCursor() {
  std::array<Uint8, 32> data{}, mask{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const char c = kGrabCursor[y][x];
      const int byte = y * 2 + x / 8;
      const Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      if (c != ' ') mask[byte] |= bit;
      if (c == 'X') data[byte] |= bit;
    }
  }
  return SDL_CreateCursor(data.data(), mask.data(), 16, 16, 8, 8);
}

class SdlWindowFace : public KitWindowFace {
 public:
  ~SdlWindowFace() override { Close(); }

  bool Open() override {
    // The kit takes SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The program keeps running while inactive; a full-screen window should stay up too.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (!KitDisplayNamed()) {
        KitLog(kKitLogError, "%s", kNoDisplayMessage);
      } else {
        KitLog(kKitLogError, "window: cannot start video: %s", SDL_GetError());
      }
      return false;
    }
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; the game would run on
    // unseen. A driver asked for by name is taken as it is.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (!(named && *named) && ShowsNothing(SDL_GetCurrentVideoDriver())) {
      KitLog(kKitLogError, "%s", kNoDisplayMessage);
      Close();
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      padsStarted_ = true;
    } else {
      KitLog(kKitLogWarning, "window: no game controllers: %s", SDL_GetError());
    }
    const KitWindowSettings& s = KitGetWindowSettings();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (!s.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(s.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               s.width, s.height, flags);
    if (!window_) {
      KitLog(kKitLogError, "window: cannot open the window: %s", SDL_GetError());
      Close();
      return false;
    }
    g_window = window_;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      KitLog(kKitLogError, "window: cannot draw into the window: %s", SDL_GetError());
      Close();
      return false;
    }
    cursors_[kCursorArrow] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[kCursorHand] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    cursors_[kCursorSizeAll] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
    cursors_[kCursorGrab] = MakeGrabCursor();
    if (!cursors_[kCursorGrab])
      cursors_[kCursorGrab] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    appliedWidth_ = s.width;
    appliedHeight_ = s.height;
    ApplySettings();
    if (padsStarted_) SdlOpenFirstGameController();
    return true;
  }

  void Close() override {
    SdlCloseGameController();
    for (SDL_Cursor*& cursor : cursors_) {
      if (cursor) SDL_FreeCursor(cursor);
      cursor = nullptr;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    shown_.clear();
    shownWidth_ = shownHeight_ = 0;
    repaintNeeded_ = true;
    window_ = nullptr;
    g_window = nullptr;
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (padsStarted_ || videoStarted_) SDL_Quit();
    padsStarted_ = videoStarted_ = false;
  }

  void PumpEvents() override {
    const KitWindowSettings& s = KitGetWindowSettings();
    const KitPresentRect rect = PresentRect();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          KitWindowRequestClose();
          break;
        case SDL_WINDOWEVENT:
          HandleWindowEvent(event.window);
          break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          repaintNeeded_ = true;
          break;
        case SDL_TEXTINPUT:
          KitWindowQueueText(event.text.text);
          break;
        default:
          SdlHandleInputEvent(event, rect, s.width, s.height);
          break;
      }
    }
    SdlPublishPad();
  }

  void WaitEvent(int timeoutMilliseconds) override {
    SDL_WaitEventTimeout(nullptr, timeoutMilliseconds);
  }

  bool Present(const uint32_t* pixels, int width, int height, int stride) override {
    if (!renderer_) return false;
    // A still screen costs only this comparison: uploading and scaling a frame the window
    // already shows is most of the work of a frame.
    const KitWindowSettings& s = KitGetWindowSettings();
    const uint32_t background = s.backgroundR << 16 | s.backgroundG << 8 | s.backgroundB;
    if (!repaintNeeded_ && background == shownBackground_ &&
        SameAsShown(pixels, width, height, stride)) {
      return true;
    }
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   width, height);
      if (!texture_) {
        KitLog(kKitLogError, "window: cannot make a %dx%d texture: %s", width, height,
               SDL_GetError());
        return false;
      }
      textureWidth_ = width;
      textureHeight_ = height;
    }
    // Pixels are 0xAARRGGBB words, the texture's own layout.
    if (SDL_UpdateTexture(texture_, nullptr, pixels, stride * 4) != 0) return false;
    SDL_SetRenderDrawColor(renderer_, s.backgroundR, s.backgroundG, s.backgroundB, 255);
    SDL_RenderClear(renderer_);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const KitPresentRect rect = ComputePresentRect(outputWidth, outputHeight, width, height);
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    if (SDL_RenderCopy(renderer_, texture_, nullptr, &target) != 0) return false;
    SDL_RenderPresent(renderer_);
    KeepShown(pixels, width, height, stride);
    shownBackground_ = background;
    repaintNeeded_ = false;
    return true;
  }

  bool SetWindowed(bool windowed) override {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      KitLog(kKitLogWarning, "window: %s", SDL_GetError());
      return false;
    }
    repaintNeeded_ = true;
    return true;
  }

  void ApplySettings() override {
    if (!window_) return;
    const KitWindowSettings& s = KitGetWindowSettings();
    if (s.caption != appliedCaption_) {
      SDL_SetWindowTitle(window_, s.caption.c_str());
      appliedCaption_ = s.caption;
    }
    if (s.iconArgb != appliedIcon_) {
      ApplyIcon(s);
      appliedIcon_ = s.iconArgb;
    }
    if (s.width != appliedWidth_ || s.height != appliedHeight_) {
      if (s.windowed) SDL_SetWindowSize(window_, s.width, s.height);
      appliedWidth_ = s.width;
      appliedHeight_ = s.height;
    }
    SDL_SetWindowResizable(window_, s.resizable ? SDL_TRUE : SDL_FALSE);
    if (s.cursor != appliedCursor_ && cursors_[s.cursor]) {
      SDL_SetCursor(cursors_[s.cursor]);
      appliedCursor_ = s.cursor;
    }
    SDL_ShowCursor(s.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    if (s.ime && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!s.ime && SDL_IsTextInputActive()) SDL_StopTextInput();
  }

  void WarpMouse(int logicalX, int logicalY) override {
    if (!window_) return;
    const KitWindowSettings& s = KitGetWindowSettings();
    int x = 0, y = 0;
    LogicalToWindow(PresentRect(), s.width, s.height, logicalX, logicalY, &x, &y);
    SDL_WarpMouseInWindow(window_, x, y);
  }

 private:
  // In window points, the unit of mouse and touch positions.
  KitPresentRect PresentRect() const {
    const KitWindowSettings& s = KitGetWindowSettings();
    int width = s.width, height = s.height;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
    return ComputePresentRect(width, height, s.width, s.height);
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        KitWindowRequestClose();
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        repaintNeeded_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        KitInputSetWindowActive(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys released elsewhere would otherwise stay down.
        KitInputSetWindowActive(false);
        KitInputReleaseAll();
        break;
    }
  }

  bool SameAsShown(const uint32_t* pixels, int width, int height, int stride) const {
    if (width != shownWidth_ || height != shownHeight_) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
      if (std::memcmp(pixels + static_cast<size_t>(y) * stride,
                      &shown_[static_cast<size_t>(y) * width], rowBytes) != 0) {
        return false;
      }
    }
    return true;
  }

  void KeepShown(const uint32_t* pixels, int width, int height, int stride) {
    shown_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      std::memcpy(&shown_[static_cast<size_t>(y) * width], pixels + static_cast<size_t>(y) * stride,
                  static_cast<size_t>(width) * 4);
    }
    shownWidth_ = width;
    shownHeight_ = height;
  }

  void ApplyIcon(const KitWindowSettings& s) {
    if (s.iconArgb.empty()) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(s.iconArgb.data()), s.iconWidth, s.iconHeight, 32, s.iconWidth * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  // The frame the window shows, and whether it must be drawn again whatever comes next.
  std::vector<uint32_t> shown_;
  int shownWidth_ = 0, shownHeight_ = 0;
  uint32_t shownBackground_ = 0;  // the colour of the bars, 0xRRGGBB
  bool repaintNeeded_ = true;
  bool videoStarted_ = false, padsStarted_ = false;
  std::array<SDL_Cursor*, 4> cursors_{};
  std::string appliedCaption_;
  std::vector<uint32_t> appliedIcon_;
  int appliedWidth_ = 0, appliedHeight_ = 0;
  int appliedCursor_ = -1;
};

}  // namespace

SDL_Window* SdlMainWindow() {
  return g_window;
}

KitWindowFace* CreateSdlWindowFace() {
  return new SdlWindowFace();
}

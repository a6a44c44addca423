// The SDL window: the back buffer presented scaled with bars, events, cursors and the icon.
#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kit/input.h"
#include "kit/sdl/sdl_face.h"
#include "kit/system.h"
#include "kit/system/window_present.h"

namespace {

SDL_Window* g_window = nullptr;
class SdlWindowFace;
const SdlWindowFace* g_face = nullptr;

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

// The GL renderer string of the current context (the renderer's own), or "".
std::string CurrentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  if (!SDL_GL_GetCurrentContext()) return {};
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// A "hardware" renderer that rasterises on the processor (Mesa's llvmpipe, softpipe, swrast)
// costs more than copying into the window directly.
bool RasterisesInSoftware(SDL_Renderer* renderer, std::string* description) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  *description = info.name ? info.name : "?";
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (description->rfind("opengl", 0) != 0) return false;
  const std::string gl = CurrentGlRenderer();
  *description += " (" + gl + ")";
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl.find(soft) != std::string::npos) return true;
  }
  return false;
}

// GL on a machine without a graphics device node rasterises on the processor whatever the
// driver says; starting it only to learn that costs hundreds of milliseconds and tens of
// megabytes of rasteriser.
bool HasGraphicsDevice() {
  if (DIR* dri = opendir("/dev/dri")) {
    bool found = false;
    while (const dirent* entry = readdir(dri)) {
      const std::string_view name = entry->d_name;
      if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) {
        found = true;
        break;
      }
    }
    closedir(dri);
    if (found) return true;
  }
  return access("/dev/nvidiactl", F_OK) == 0;
}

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
    // Shown with its first picture, so it is never a black frame waiting for the start-up.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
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
    g_face = this;
    if (!ChoosePresentation()) {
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
    useSurface_ = false;
    repaintNeeded_ = true;
    window_ = nullptr;
    shown_ = false;
    g_window = nullptr;
    if (g_face == this) g_face = nullptr;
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

  // Fetches what the system has for the queue and looks at the quit and window events in it;
  // every event stays queued for PumpEvents.
  bool PeekCloseRequest() override {
    SDL_PumpEvents();
    SDL_Event events[64];
    if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i) {
      if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    }
    return false;
  }

  bool NeedsRepaint() const {
    const KitWindowSettings& s = KitGetWindowSettings();
    return repaintNeeded_ || Background(s) != shownBackground_;
  }

  bool Present(const uint32_t* pixels, int width, int height, int stride) override {
    const KitWindowSettings& s = KitGetWindowSettings();
    if (!shown_) {
      SDL_ShowWindow(window_);
      shown_ = true;
      repaintNeeded_ = true;
    }
    if (useSurface_) return PresentToSurface(pixels, width, height, stride);
    if (!renderer_) return false;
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
    shownBackground_ = Background(s);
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

  static uint32_t Background(const KitWindowSettings& s) {
    return s.backgroundR << 16 | s.backgroundG << 8 | s.backgroundB;
  }

  // An accelerated renderer when there is a graphics processor; else the window's own surface,
  // copied into directly (else SDL's software renderer). KUV_PRESENT=surface or =renderer
  // chooses by hand.
  bool ChoosePresentation() {
    const char* asked = std::getenv("KUV_PRESENT");
    const std::string choice = asked ? asked : "";
    std::string description;
    const bool device = choice == "renderer" || HasGraphicsDevice();
    if (choice != "surface" && device) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (renderer_ && choice != "renderer" && RasterisesInSoftware(renderer_, &description)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
      if (renderer_) {
        KitLog(kKitLogInfo, "window: presenting through the accelerated renderer %s",
               description.c_str());
        return true;
      }
    }
    // The window's own buffer (shared memory on X11), not a GL texture standing in for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_)) {
      useSurface_ = true;
      if (!device) {
        KitLog(kKitLogInfo, "window: presenting through the window surface (no graphics device)");
      } else {
        KitLog(kKitLogInfo, "window: presenting through the window surface%s%s%s",
               description.empty() ? "" : " (the renderer ", description.c_str(),
               description.empty() ? "" : " draws on the processor)");
      }
      return true;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    KitLog(kKitLogInfo, "window: presenting through the software renderer");
    return true;
  }

  // Copies the frame into the window's surface, scaled into its place with bars around it; the
  // bars are filled only when the window was uncovered, resized or their colour changed.
  bool PresentToSurface(const uint32_t* pixels, int width, int height, int stride) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    const KitWindowSettings& s = KitGetWindowSettings();
    const KitPresentRect rect = ComputePresentRect(surface->w, surface->h, width, height);
    const bool whole = repaintNeeded_ || Background(s) != shownBackground_;
    if (whole) {
      SDL_FillRect(surface, nullptr,
                   SDL_MapRGB(surface->format, s.backgroundR, s.backgroundG, s.backgroundB));
    }
    // Pixels are 0xAARRGGBB words; read as the surface's own layout when it is the same
    // (alpha ignored), so the copy is a plain one.
    const Uint32 format = surface->format->format == SDL_PIXELFORMAT_RGB888
                              ? SDL_PIXELFORMAT_RGB888
                              : SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width,
                                                            height, 32, stride * 4, format);
    if (!frame) return false;
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    int result = 0;
    if (rect.width == width && rect.height == height) {
      result = SDL_BlitSurface(frame, nullptr, surface, &target);
    } else if (format == surface->format->format) {
      result = SDL_SoftStretchLinear(frame, nullptr, surface, &target);
    } else {
      result = SDL_BlitScaled(frame, nullptr, surface, &target);
    }
    SDL_FreeSurface(frame);
    if (result != 0) return false;
    const SDL_Rect changed{rect.x, rect.y, rect.width, rect.height};
    if (whole ? SDL_UpdateWindowSurface(window_) != 0
              : SDL_UpdateWindowSurfaceRects(window_, &changed, 1) != 0) {
      return false;
    }
    shownBackground_ = Background(s);
    repaintNeeded_ = false;
    return true;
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
  // Presenting by copying into the window's own surface instead of through the renderer.
  bool useSurface_ = false;
  // Whether the window must be drawn again whatever comes next.
  uint32_t shownBackground_ = 0;  // the colour of the bars, 0xRRGGBB
  bool repaintNeeded_ = true;
  bool shown_ = false;  // hidden until the first present
  bool videoStarted_ = false, padsStarted_ = false;
  std::array<SDL_Cursor*, 4> cursors_{};
  std::string appliedCaption_;
  std::vector<uint32_t> appliedIcon_;
  int appliedWidth_ = 0, appliedHeight_ = 0;
  int appliedCursor_ = -1;
};

}  // namespace

bool KitWindowNeedsRepaint() {
  return g_face && g_face->NeedsRepaint();
}

SDL_Window* SdlMainWindow() {
  return g_window;
}

KitWindowFace* CreateSdlWindowFace() {
  return new SdlWindowFace();
}

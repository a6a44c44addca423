/*
 * Shows an entry's pages at full size, with fades, page turns, zoom, pan and a row of dots for
 * picking a page. The pages are added first and ShowPage loads one, drawing its further layers
 * into the first layer's surface. Update then reads the input, which may change `page` or start
 * closing; a page that differs from `prevPage` makes Turn hand the old picture over to `previous`,
 * and zoom and pan are settled last. Closing runs on the same frame counter as the opening fade
 * and ends with the task deleting itself.
 */
#include "system/extras/gallery_system2_sub.h"

#include <algorithm>
#include <cmath>

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "io/button_host.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "kit/draw.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

constexpr float kAlphaStep = 0.05f;
// Pan speed is divided by this each update, so a pan of 8 runs out as 6.67, 5.56 and so on.
constexpr float kPanDecay = 1.2f;
// The outgoing picture's slide is multiplied by this instead and speeds up: 16, 17.6, 19.36.
constexpr float kSlideGrowth = 1.1f;
constexpr float kZoomDecay = 1.1f;
constexpr float kZoomKeyStep = 0.01f;
constexpr float kWheelDivisor = 80.0f;
constexpr float kArrowPan = 8.0f;
constexpr float kPageSlide = 16.0f;
constexpr float kFlickSlide = 64.0f;
constexpr int32_t kDotPitch = 32;
constexpr int32_t kDotRowAbove = 32;
constexpr int32_t kDotRowHidden = 60;
constexpr float kDotRadius = 3.0f;
constexpr float kDotCurrent = 8.0f;
constexpr float kDotHovered = 10.0f;
constexpr float kDotLocked = 1.0f;
constexpr float kDotShrink = 0.5f;
constexpr int32_t kPointingCursor = 2;

int32_t ScreenWidth() {
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  return width;
}

int32_t ScreenHeight() {
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  return height;
}

bool WentDown(const CInput& input, uint32_t bit) {
  return (input.buttons & bit) && !(input.prevButtons & bit);
}

// The name's large variant when the resource lookup finds it, else the name.
std::string LargeOrName(const std::string& name) {
  const std::string large = GetFolderName(name) + "large\\" + GetFileName(name);
  LogInfo("galley:%s", large.c_str());
  // The lookup needs the data folder in front, but the name handed back is without it, in the same
  // form as the one passed in.
  return GetImageCache(WithDataFolder(large)).empty() ? name : large;
}

}  // namespace

CGallerySystem2Sub::CGallerySystem2Sub() : Task(kPriority) {
  kind = kKind;
  // The lock and the open flag are both undone in the destructor, so they hold through the closing
  // fade as well.
  if (CSystemHost* story = SystemStory()) story->LockButtons();
  SetSystemScreenOpen(true);
  sounds.Load();
  contentW = ScreenWidth();
  contentH = ScreenHeight();
  x = static_cast<float>(contentW) / 2.0f;
  y = static_cast<float>(contentH) / 2.0f;
  if (const CInput* input = g_buttonHost.input) {
    // Starting from the real pointer position keeps the first update from taking it for a
    // movement.
    lastPointerX = static_cast<float>(input->mouseX);
    lastPointerY = static_cast<float>(input->mouseY);
  }
}

CGallerySystem2Sub::~CGallerySystem2Sub() {
  delete current;
  delete previous;
  SetSystemScreenOpen(false);
  if (CSystemHost* story = SystemStory()) story->UnlockButtons();
}

void CGallerySystem2Sub::AddPage(const std::string& image, int32_t layerX, int32_t layerY,
                                 bool locked) {
  pages.push_back(GalleryPage{GalleryLayer{image, layerX, layerY, locked}});
  // Worked out anew for each added page: the first unlocked page wins, so locked, locked, open
  // gives 2. While all are locked it stays one past the end, which makes Update close the view.
  page = static_cast<int32_t>(pages.size());
  for (size_t n = 0; n < pages.size(); ++n) {
    if (!pages[n].front().locked) {
      page = static_cast<int32_t>(n);
      break;
    }
  }
}

void CGallerySystem2Sub::AddLayer(const std::string& image, int32_t layerX, int32_t layerY) {
  // Expects AddPage to have run for this page and `pageCount` not to have been raised yet;
  // otherwise the layer is dropped.
  if (pageCount < 0 || pageCount >= static_cast<int32_t>(pages.size())) return;
  pages[static_cast<size_t>(pageCount)].push_back(GalleryLayer{image, layerX, layerY, false});
}

bool CGallerySystem2Sub::PageLocked(int32_t index) const {
  // The index must be in range. Reading the first layer is sound because AddPage creates each page
  // with one.
  return pages[static_cast<size_t>(index)].front().locked;
}

void CGallerySystem2Sub::ShowPage(int32_t index) {
  const int32_t shown = std::min(pageCount, static_cast<int32_t>(pages.size()));
  // An index outside the counted pages leaves the picture as it is. Pages that were added but not
  // yet counted are outside too.
  if (index < 0 || index >= shown) return;
  const GalleryPage& layers = pages[static_cast<size_t>(index)];
  LoadPageImage(layers.front().image);
  for (size_t n = 1; n < layers.size(); ++n) {
    CompositeLayer(layers[n].image, layers[n].x, layers[n].y);
  }
}

// Sets the starting scale and the zoom limits along with the picture, so nothing of the former
// page's zoom carries over.
void CGallerySystem2Sub::LoadPageImage(const std::string& name) {
  scaleX = scaleY = 1.0f;
  zoomMinX = zoomMinY = 1.0f;
  zoomMaxX = zoomMaxY = 2.0f;
  delete current;
  current = new CSprite();
  current->Load(false, false, true, false, true, LargeOrName(name));
  current->centred = true;
  const int32_t width = ScreenWidth();
  const int32_t height = ScreenHeight();
  if (current->kind == kSpriteSkeleton) {
    current->SetSpineAnimation("animation", false, 0, 0.0f);
    // Content of twice the screen size at a scale of 0.5 covers the screen exactly, and the upper
    // limit of 1.0 doubles that.
    scaleX = scaleY = 0.5f;
    contentW = width * 2;
    contentH = height * 2;
    zoomMinX = zoomMinY = 0.5f;
    zoomMaxX = zoomMaxY = 1.0f;
    return;
  }
  const CSurface* image = current->sources[0] ? current->sources[0].get() : nullptr;
  // The minimum of 1 keeps the divisions below valid when the image is missing or has no width.
  contentW = image ? std::max(image->width, 1) : 1;
  contentH = image ? std::max(image->height, 1) : 1;
  // Fits the width: an image 2560 wide on a screen of 1280 starts at 0.5 and zooms from 0.5 to
  // 1.0, while one 640 wide starts at 2.0 and zooms up to 4.0.
  if (contentW != width) {
    const float s = static_cast<float>(width) / static_cast<float>(contentW);
    scaleX = scaleY = zoomMinX = zoomMinY = s;
    zoomMaxX = zoomMaxY = 2.0f * s;
  }
  // A tall picture takes its limits from the height but keeps its starting scale: 1280 by 1440 on
  // a 1280 by 720 screen starts at 1.0 and can shrink to 0.5, where its whole height fits.
  if (contentH > height) {
    const float s = static_cast<float>(height) / static_cast<float>(contentH);
    zoomMinX = zoomMinY = s;
    zoomMaxX = zoomMaxY = 2.0f * s;
  }
}

void CGallerySystem2Sub::CompositeLayer(const std::string& name, int32_t layerX, int32_t layerY) {
  if (!current || !current->sources[0]) return;
  CSprite layer;
  layer.Load(false, false, true, false, true, LargeOrName(name));
  if (!layer.sources[0] || layer.sources[0]->graph == -1) return;
  SetBlendMode(0, 255);
  // Draws into the current picture's own surface, so the layer sprite can go at the end of this
  // call and later zooming and panning treat the page as one image.
  current->sources[0]->Compose(*layer.sources[0], layerX, layerY, 1.0f, 3);
}

void CGallerySystem2Sub::StartClosing() {
  visState = kClosing;
  // The closing fade counts its frames from here.
  frameCount = 0;
}

// Passes over locked pages and changes just the number; Update sees the difference and does the
// turn. With page 1 of three locked, a step on from 0 lands on 2, and a further step finds nothing
// and closes the view. A step back from the first open page closes it too.
void CGallerySystem2Sub::GoPage(int32_t direction) {
  PlayLoaded(sounds.click);
  const int32_t old = page;
  const int32_t count = std::min(pageCount, static_cast<int32_t>(pages.size()));
  for (int32_t next = page + direction; next >= 0 && next < count; next += direction) {
    if (!PageLocked(next)) {
      page = next;
      return;
    }
  }
  page = old;
  PlayLoaded(sounds.cancel);
  StartClosing();
}

void CGallerySystem2Sub::StepDotRow(bool pointerMoved) {
  const int32_t c = ++dotTimer;
  // The sum 1 + 2 + ... + c makes the row start slowly and gather speed. It reaches 465 at c = 30
  // and 1830 at c = 60, the divisors below, so appearing covers the whole distance in 30 updates
  // and hiding in 60. At c = 15 the sum is 120 and an appearing row stands at 60 - 15 = 45.
  const int32_t t = c * (c + 1) / 2;
  switch (dotState) {
    case kDotsAppearing:
      dotOffset = kDotRowHidden - t * kDotRowHidden / 465;
      if (c > 30) {
        dotState = kDotsShown;
        dotTimer = 0;
      }
      break;
    case kDotsShown:
      dotOffset = 0;
      // Each pointer movement restarts the wait, so the row hides after some 120 updates without
      // one.
      if (pointerMoved) {
        dotTimer = 0;
      } else if (c > 120) {
        dotState = kDotsHiding;
        dotTimer = 0;
      }
      break;
    default:
      dotOffset = std::min(kDotRowHidden, t * kDotRowHidden / 1830);
      if (pointerMoved) {
        dotState = kDotsAppearing;
        dotTimer = 0;
      } else if (c > 60) {
        // Holding the timer here keeps the sum from growing without bound while the row stays
        // hidden.
        dotTimer = 60;
      }
      break;
  }
}

void CGallerySystem2Sub::StepDots(bool decide) {
  const int32_t width = ScreenWidth();
  const int32_t height = ScreenHeight();
  const CInput* input = g_buttonHost.input;
  // Without input the pointer is put far off the screen, where it can't touch a dot.
  const float mx = input ? static_cast<float>(input->mouseX) : -1.0e6f;
  const float my = input ? static_cast<float>(input->mouseY) : -1.0e6f;
  const int32_t spacing = static_cast<int32_t>(dotScale * kDotPitch);
  const int32_t half = static_cast<int32_t>(static_cast<float>(pageCount) * dotScale * kDotPitch) / 2;
  // The row holds the first kMaxDots pages; pages past them still turn, without a dot.
  const int32_t dots = std::min({pageCount, static_cast<int32_t>(pages.size()), kMaxDots});
  bool taken = false;
  for (int32_t i = 0; i < dots; ++i) {
    Dot& dot = dotRecords[static_cast<size_t>(i)];
    // Five pages at full scale on a screen 1280 wide have a spacing of 32 and a half width of 80,
    // so the dots stand at 560, 592, 624, 656 and 688.
    dot.x = static_cast<float>(width / 2 - half + i * spacing);
    dot.y = static_cast<float>(height - kDotRowAbove + dotOffset);
    // The current dot is set to 8 and shrunk in the next line, so it shows at 7.5; once the page
    // changes it loses 0.5 per update until it is back at 3.
    if (i == page) dot.radius = kDotCurrent;
    dot.radius = std::max(kDotRadius, dot.radius - kDotShrink);
    if (PageLocked(i)) {
      dot.radius = kDotLocked;
      continue;
    }
    // The hit area grows with the dot: a resting dot of radius 3 reacts within 6 pixels, a hovered
    // one of 10 within 19 after its shrink, which steadies the hover.
    const float reach = 2.0f * dot.radius;
    if (std::fabs(mx - dot.x) < reach && std::fabs(my - dot.y) < reach) {
      if (g_buttonHost.mouseCursor) g_buttonHost.mouseCursor->Request(kPointingCursor);
      dot.radius = kDotHovered;
      if (decide) {
        page = i;
        taken = true;
      }
    }
  }
  // A decide press away from the dots turns to the next page, or closes the view when no open page
  // follows. A press on the current page's dot counts as taken and changes nothing.
  if (decide && !taken) GoPage(1);
}

// Hands the picture over with its place and scale, so it can fade and slide on its own. `current`
// must be null before ShowPage, because loading deletes whatever it still holds.
void CGallerySystem2Sub::Turn() {
  delete previous;
  previous = current;
  current = nullptr;
  prevX = x;
  prevY = y;
  prevScaleX = scaleX;
  prevScaleY = scaleY;
  previousAlpha = 1.0f;
  ShowPage(page);
  zoomVX = zoomVY = 0.0f;
  // Only a placeholder: StepZoomAndPan, called next in the same update, sets the real position
  // from the cleared pan.
  x = y = 0.0f;
  panX = panY = panVX = panVY = 0.0f;
  if (dotState != kDotsShown) dotState = kDotsAppearing;
  dotTimer = 0;
}

void CGallerySystem2Sub::StepZoomAndPan() {
  const CInput* input = g_buttonHost.input;
  // Decay and key step balance out: holding the up key brings the speed towards 0.11 per update,
  // where a tenth part lost equals the 0.01 added.
  zoomVX /= kZoomDecay;
  zoomVY /= kZoomDecay;
  if (input) {
    float step = 0.0f;
    if (input->buttons & InputDown) step -= kZoomKeyStep;
    if (input->buttons & InputUp) step += kZoomKeyStep;
    step += input->wheel / kWheelDivisor;
    zoomVX += step;
    zoomVY += step;
  }
  if (current) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    scaleX = std::clamp(scaleX + zoomVX, zoomMinX, std::max(zoomMinX, zoomMaxX));
    scaleY = std::clamp(scaleY + zoomVY, zoomMinY, std::max(zoomMinY, zoomMaxY));
  }
  const float width = static_cast<float>(ScreenWidth());
  const float height = static_cast<float>(ScreenHeight());
  const float cw = static_cast<float>(contentW) * scaleX;
  const float ch = static_cast<float>(contentH) * scaleY;
  // Stops the pan at the picture's edges: 1920 pixels shown on a screen of 1280 allow -320 to 320.
  // For a picture narrower than the screen these bounds cross, so the position below ignores the
  // pan and centres it.
  panX = std::min(std::max(panX, width / 2.0f - cw / 2.0f), cw / 2.0f - width / 2.0f);
  panY = std::min(std::max(panY, height / 2.0f - ch / 2.0f), ch / 2.0f - height / 2.0f);
  x = width > cw ? width / 2.0f : width / 2.0f + panX;
  y = height > ch ? height / 2.0f : height / 2.0f + panY;
}

void CGallerySystem2Sub::Update() {
  CInput* input = g_buttonHost.input;
  if (previousAlpha > 0.0f) previousAlpha -= kAlphaStep;
  // Long entries get a tighter row: from 21 pages the pitch falls from 32 to 22, and from 41 to
  // 16.
  dotScale = pageCount > 40 ? 0.5f : pageCount > 20 ? 0.7f : 1.0f;
  const float mx = input ? static_cast<float>(input->mouseX) : lastPointerX;
  const float my = input ? static_cast<float>(input->mouseY) : lastPointerY;
  StepDotRow(mx != lastPointerX || my != lastPointerY);

  ++frameCount;
  if (visState == kAppearing) {
    alpha = std::min(1.0f, static_cast<float>(frameCount) / kFadeFrames);
    if (frameCount >= kFadeFrames) {
      visState = kShown;
      frameCount = 0;
    }
  } else if (visState == kClosing) {
    alpha = std::max(0.0f, 1.0f - static_cast<float>(frameCount) / kFadeFrames);
    // Closing reads no more input; the picture drifts on with whatever slide the closing key or
    // flick left, slowing down as it fades.
    x += slideVX;
    y += slideVY;
    slideVX /= kPanDecay;
    slideVY /= kPanDecay;
    if (frameCount >= kFadeFrames) delete this;
    return;
  }

  // The outgoing picture's slide speeds up only while that picture still shows; once it has
  // faded the slide stops, so it neither grows past any bound nor throws a later close aside.
  if (previousAlpha <= 0.0f) {
    slideVX = 0.0f;
    slideVY = 0.0f;
  }
  // Taken before the input can change `page`; the comparison near the end relies on it.
  prevPage = page;
  // Above a scale of 1 the arrow keys serve panning alone, and flicks neither turn nor close.
  const bool atRest = scaleX <= 1.0f && scaleY <= 1.0f;
  if (input && atRest) {
    if (WentDown(*input, InputLeft) || input->flickRight) {
      GoPage(-1);
      // Set after GoPage and used either way: it moves the outgoing picture after a turn, or the
      // current one if GoPage began closing.
      slideVX = kPageSlide;
    } else if (WentDown(*input, InputRight) || input->flickLeft) {
      GoPage(1);
      slideVX = -kPageSlide;
    }
    if (input->flickDown || input->flickUp) {
      slideVY = input->flickDown ? kFlickSlide : -kFlickSlide;
      PlayLoaded(sounds.cancel);
      StartClosing();
    }
  }
  if (input) {
    if (input->buttons & InputLeft) panVX = -kArrowPan;
    if (input->buttons & InputRight) panVX = kArrowPan;
    if (input->buttons & InputUp) panVY = -kArrowPan;
    if (input->buttons & InputDown) panVY = kArrowPan;
  }
  const bool decide = input && (WentDown(*input, InputDecide) || WentDown(*input, InputAltDecide));
  // While a press is held the pointer's motion drives the pan and the dots are not stepped, so
  // dragging across the row can't pick a page.
  if (input && input->pressing && input->wheel == 0.0f) {
    panVX = static_cast<float>(-input->mouseDeltaX);
    panVY = static_cast<float>(-input->mouseDeltaY);
  } else if (visState != kClosing) {
    StepDots(decide);
  }

  lastPointerX = mx;
  lastPointerY = my;
  panX += panVX;
  panY += panVY;
  panVX /= kPanDecay;
  panVY /= kPanDecay;
  prevX += slideVX;
  prevY += slideVY;
  slideVX *= kSlideGrowth;
  slideVY *= kSlideGrowth;

  // The state test keeps a close begun earlier in this update from being restarted with a second
  // cancel sound.
  if (input && input->IsCancelPressed() && visState != kClosing) {
    PlayLoaded(sounds.cancel);
    StartClosing();
  }
  const int32_t count = std::min(pageCount, static_cast<int32_t>(pages.size()));
  // Reached when there are no pages or none is unlocked: with no pages 0 exceeds -1. The return
  // keeps Turn from running on a page that doesn't exist.
  if (page > count - 1) {
    page = 0;
    PlayLoaded(sounds.cancel);
    StartClosing();
    return;
  }
  if (page < 0) page = count - 1;
  if (page != prevPage) Turn();
  StepZoomAndPan();
  if (current) current->Update(x, y, 0, alpha, scaleX, scaleY, 0.0f);
  if (previous) previous->Update(prevX, prevY, 0, previousAlpha, prevScaleX, prevScaleY, 0.0f);
}

void CGallerySystem2Sub::Draw() {
  const int32_t width = ScreenWidth();
  const int32_t height = ScreenHeight();
  // The backdrop reaches half strength, 127 of 255, when the picture is fully shown, and follows
  // it through both fades.
  const float dim = alpha / 2.0f;
  if (dim > 0.0f) {
    const int32_t ox = DrawOffsetX();
    const int32_t oy = DrawOffsetY();
    SetBlendMode(0, static_cast<int32_t>(std::min(dim, 1.0f) * 255.0f));
    DrawBox(ox, oy, ox + width, oy + height, GetColor(0, 0, 0), 1);
  }
  if (current) {
    current->Draw(0, static_cast<int32_t>(x), static_cast<int32_t>(y), alpha, scaleX, scaleY,
                  0.0f, 0);
  }
  // The outgoing picture lies over the new one and uncovers it as it fades.
  if (previous && previousAlpha > 0.0f) {
    previous->Draw(0, static_cast<int32_t>(prevX), static_cast<int32_t>(prevY), previousAlpha,
                   prevScaleX, prevScaleY, 0.0f, 0);
  }
  // The same limit as in StepDots, so the dots drawn are those whose places are kept up to date
  // there.
  const int32_t dots = std::min({pageCount, static_cast<int32_t>(pages.size()), kMaxDots});
  if (dots <= 0) return;
  SetBlendMode(0, static_cast<int32_t>(std::clamp(alpha * 127.5f, 0.0f, 255.0f)));
  for (int32_t i = 0; i < dots; ++i) {
    const Dot& dot = dotRecords[static_cast<size_t>(i)];
    DrawCircleAA(dot.x, dot.y, dot.radius, 32, GetColor(255, 255, 255), 1);
  }
}

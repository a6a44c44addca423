/*
 * Plays the credits as a list of items, each with a start frame and a start position. The Add
 * methods append items, most of them at startCursor, which they then move on so that the next
 * entry follows below. Update counts frames, and Draw works out each position afresh from the
 * frames since the item's start, so no item stores its movement. Items stay in the list after
 * leaving the screen; IsRolling tells from the start frames when the roll is over.
 */
#include "system/staff_roll.h"

#include <algorithm>

#include "base/log.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "system/system_host.h"

namespace {

// These gaps are added to a start frame, yet read as dots: at speed 1 an item starting 60 frames
// later runs 60 dots lower.
constexpr int32_t kNameAdvance = 60;
constexpr int32_t kImageGap = 10;
constexpr int32_t kCentredImageGap = 60;

int32_t ScreenWidth() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return std::max(0, width);
}

// Empty without a host; ApplyTextStyle then leaves the renderers' font name alone.
std::string MessageFontName() {
  return g_systemHost ? g_systemHost->MessageFontName() : std::string();
}

}  // namespace

int32_t StaffRollScreenHeight() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return std::max(0, height);
}

CStaffRoll::CStaffRoll() : Task(kPriority) {
  kind = kKind;
  ApplyTextStyle();
}

// Defined here, where CSurface is complete; the header only declares it, and the items' unique_ptr
// needs the full type to delete it.
CStaffRoll::~CStaffRoll() = default;

void CStaffRoll::Update() {
  // Stops at the largest value, since overflowing a signed counter is undefined.
  if (frameCounter < INT32_MAX) ++frameCounter;
}

void CStaffRoll::Draw() {
  const int32_t height = StaffRollScreenHeight();
  for (StaffRollItem& item : items) {
    if (frameCounter < item.startFrame) continue;
    // With y 720, start 100 and speed 1, frame 400 gives 720 - 300 = 420; at speed 2 it gives 120.
    const float y = static_cast<float>(item.y) -
                    static_cast<float>(frameCounter - item.startFrame) * item.speed;
    if (y > static_cast<float>(height)) continue;
    if (item.kind == 1) {
      // AddPicture keeps an item whose picture failed to load, so the surface can be null.
      if (!item.surface) continue;
      const float width = static_cast<float>(item.surface->width) * item.scale;
      if (y + static_cast<float>(item.surface->height) * item.scale < 0.0f) continue;
      const float x = item.x == kCentred ? (static_cast<float>(ScreenWidth()) - width) / 2.0f
                                         : static_cast<float>(item.x);
      item.surface->DrawScaled(x, y, item.scale, item.scale, item.alpha, false);
      continue;
    }
    CText& text = renderers[item.renderer == 1 ? 1 : 0];
    if (y + static_cast<float>(text.size) < 0.0f) continue;
    // Lines share two renderers, so the text is set before its width is measured for centring, and
    // skipped when the renderer already holds it.
    if (text.text != item.text) text.SetText(item.text);
    const float x = item.x == kCentred ? static_cast<float>(ScreenWidth() - text.GetWidth()) / 2.0f
                                       : static_cast<float>(item.x);
    text.DrawString(x, y, item.alpha);
  }
}

void CStaffRoll::AddTextLine(int32_t renderer, int32_t x, int32_t y, int32_t start,
                             const std::string& text) {
  StaffRollItem item;
  item.kind = 0;
  item.x = x;
  item.y = y;
  item.startFrame = start;
  item.text = text;
  item.renderer = renderer;
  items.push_back(std::move(item));
}

void CStaffRoll::AddName(bool centred, const std::string& first, const std::string& second) {
  const int32_t y = StaffRollScreenHeight();
  AddTextLine(0, centred ? kCentred : kNameX, y, startCursor, first);
  // Both lines share a start frame, so the role stays 3 dots below the name's position all the way
  // up.
  if (!second.empty()) AddTextLine(1, centred ? kCentred : kRoleX, y + 3, startCursor, second);
  startCursor += kNameAdvance;
}

std::unique_ptr<CSurface> CStaffRoll::LoadPicture(const std::string& image) {
  auto surface = std::make_unique<CSurface>();
  if (!surface->Load(false, false, true, image)) {
    LogError("staff roll: cannot load %s", image.c_str());
    return nullptr;
  }
  return surface;
}

void CStaffRoll::AddPictureItem(std::unique_ptr<CSurface> surface, int32_t x, int32_t y) {
  StaffRollItem item;
  item.kind = 1;
  item.x = x;
  item.y = y;
  item.startFrame = startCursor;
  item.surface = std::move(surface);
  items.push_back(std::move(item));
}

void CStaffRoll::AddImage(bool centred, const std::string& image, const std::string& second) {
  std::unique_ptr<CSurface> picture = LoadPicture(image);
  // A picture that fails to load counts as height 0: the cursor still moves on by 10, where one
  // 200 high moves it 210.
  const int32_t height = picture ? picture->height : 0;
  const int32_t y = StaffRollScreenHeight();
  if (picture) AddPictureItem(std::move(picture), centred ? kCentred : kNameX, y);
  if (!second.empty()) {
    if (std::unique_ptr<CSurface> role = LoadPicture(second)) {
      AddPictureItem(std::move(role), centred ? kCentred : kRoleX, y);
    }
  }
  startCursor += height + kImageGap;
}

void CStaffRoll::AddCenteredImage(const std::string& image) {
  std::unique_ptr<CSurface> picture = LoadPicture(image);
  const int32_t height = picture ? picture->height : 0;
  if (picture) AddPictureItem(std::move(picture), kCentred, StaffRollScreenHeight());
  startCursor += height + kCentredImageGap;
}

void CStaffRoll::AddPicture(const std::string& image, int32_t x, int32_t y, float speed,
                            float scale, float alpha) {
  StaffRollItem item;
  item.kind = 1;
  item.x = x;
  item.y = y;
  // The cursor stays put, so the next entry starts in the same frame as this picture.
  item.startFrame = startCursor;
  item.surface = LoadPicture(image);
  item.speed = speed;
  item.scale = scale;
  item.alpha = alpha;
  items.push_back(std::move(item));
}

// Later changes to the sizes or colours reach the renderers through another call of this.
void CStaffRoll::ApplyTextStyle() {
  const std::string font = MessageFontName();
  const int32_t sizes[2] = {firstSize, secondSize};
  for (int i = 0; i < 2; ++i) {
    CText& text = renderers[i];
    if (sizes[i] >= 1 && sizes[i] <= 255) text.SetFontSize(sizes[i]);
    if (!font.empty()) text.fontName = font;
    text.SetColor(textColour);
    text.edgeColor = edgeColour;
    text.edge = true;
    text.SetupFont();
  }
}

bool CStaffRoll::IsRolling() const {
  // At frame 1000 on a screen 720 high the limit is 280: an item started at 280 still counts, one
  // at 279 does not. Items yet to start count too, and an empty list is not rolling.
  const int64_t limit = int64_t{frameCounter} - StaffRollScreenHeight();
  return std::any_of(items.begin(), items.end(),
                     [limit](const StaffRollItem& item) { return item.startFrame >= limit; });
}

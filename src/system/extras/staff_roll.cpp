/*
 * Collects the lines and pictures of a credits roll as items with a start frame, then launches
 * each as a CStaffRollSub task when the frame counter reaches it. Text is drawn into a picture as
 * it is added, so both sorts share one path from then on. AddName and the image methods place
 * items at the bottom edge of the screen and move a shared cursor on, so the order of the calls is
 * the order of the roll.
 */
#include "system/extras/staff_roll.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "kit/graph.h"
#include "system/extras/staff_roll_sub.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

constexpr int32_t kImageGap = 10;
constexpr int32_t kCentredImageGap = 60;
constexpr int32_t kWhite = 0xFFFFFF;

std::string MessageFontName() {
  return g_systemHost ? g_systemHost->MessageFontName() : std::string();
}

// The image in a new picture; an image that cannot be loaded gives an empty picture (logged by
// the load) that still takes its place in the roll.
std::unique_ptr<CSurface> LoadPicture(const std::string& image) {
  auto picture = std::make_unique<CSurface>();
  picture->Load(false, false, true, image);
  return picture;
}

// 0 for a failed load, so such an image moves the cursor by its gap alone, 10 or 60 frames.
int32_t PictureHeight(const CSurface& picture) {
  return picture.loaded ? picture.height : 0;
}

int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t StaffRollScreenHeight() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return std::max(0, height);
}

int32_t StaffRollScreenWidth() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return std::max(0, width);
}

// Each half is rounded by itself: 301 wide on 1280 gives 640 - 150 = 490.
int32_t StaffRollCentredX(int32_t width) {
  return StaffRollScreenWidth() / 2 - width / 2;
}

CStaffRoll::CStaffRoll() : Task(kPriority) {
  kind = kKind;
  ApplyTextStyle();
}

CStaffRoll::~CStaffRoll() {
  DeleteTasksOfKind(CStaffRollSub::kKind);
}

void CStaffRoll::Update() {
  if (SystemScreenOpen()) return;
  for (StaffRollItem& item : items) {
    // The match is exact, so an item whose start frame has passed is not launched later. The
    // picture is moved out at launch, and the null check stops a second launch when the counter
    // stands still at INT32_MAX.
    if (item.kind != 1 || item.startFrame != frameCounter || !item.picture) continue;
    new CStaffRollSub(static_cast<float>(item.x), static_cast<float>(item.y), item.scale,
                      item.alpha, item.speed, std::move(item.picture));
  }
  if (frameCounter < INT32_MAX) ++frameCounter;
}

void CStaffRoll::AddTextLine(CText& renderer, int32_t x, int32_t y, int32_t start,
                             const std::string& text) {
  renderer.SetText(text);
  renderer.SetColor(kWhite);
  auto picture = std::make_unique<CSurface>();
  // The width is read after SetText, so it belongs to this line; the 6 extra pixels leave 3 on
  // either side.
  picture->CreateScreen(std::max(1, renderer.GetWidth() + 6), std::max(1, renderer.size + 12));
  const int previous = GetDrawScreen();
  SetDrawScreen(picture->graph);
  // The text lands at (3, 3) of the picture whatever the draw offset.
  renderer.DrawString(static_cast<float>(3 - DrawOffsetX()), static_cast<float>(3 - DrawOffsetY()),
                      1.0f);
  SetDrawScreen(previous);
  const int32_t left = x == kCentred ? StaffRollCentredX(picture->width) : x;
  StaffRollItem item;
  item.x = left;
  item.y = y;
  item.startFrame = start;
  item.picture = std::move(picture);
  items.push_back(std::move(item));
}

void CStaffRoll::AddName(bool centred, const std::string& name, const std::string& official) {
  const int32_t height = StaffRollScreenHeight();
  if (centred) {
    AddTextLine(nameText, kCentred, height, cursor, name);
  } else {
    AddTextLine(nameText, kNameX, height, cursor, name);
    if (!official.empty()) AddTextLine(officialText, kOfficialX, height + 3, cursor, official);
  }
  Advance(kLineAdvance);
}

void CStaffRoll::AppendPicture(std::unique_ptr<CSurface> picture, int32_t x, int32_t y) {
  StaffRollItem item;
  item.x = x == kCentred ? StaffRollCentredX(picture->loaded ? picture->width : 0) : x;
  item.y = y;
  item.startFrame = cursor;
  item.picture = std::move(picture);
  items.push_back(std::move(item));
}

void CStaffRoll::AddImage(bool centred, const std::string& image, const std::string& second) {
  const int32_t y = StaffRollScreenHeight();
  std::unique_ptr<CSurface> picture = LoadPicture(image);
  int32_t lastHeight = PictureHeight(*picture);
  AppendPicture(std::move(picture), centred ? kCentred : kNameX, y);
  if (!second.empty()) {
    std::unique_ptr<CSurface> beside = LoadPicture(second);
    // With two pictures the second one's height alone counts: 200 and 80 tall move the cursor by
    // 80 + 10 = 90.
    lastHeight = PictureHeight(*beside);
    AppendPicture(std::move(beside), kOfficialX, y);
  }
  Advance(int64_t{lastHeight} + kImageGap);
}

void CStaffRoll::AddCenteredImage(const std::string& image) {
  std::unique_ptr<CSurface> picture = LoadPicture(image);
  const int32_t height = PictureHeight(*picture);
  AppendPicture(std::move(picture), kCentred, StaffRollScreenHeight());
  Advance(int64_t{height} + kCentredImageGap);
}

// Leaves the cursor alone, so whatever is added next starts on the same frame.
void CStaffRoll::AddPicture(const std::string& image, int32_t x, int32_t y, float speed,
                            float scale, float alpha) {
  StaffRollItem item;
  item.x = x;
  item.y = y;
  item.startFrame = cursor;
  item.picture = LoadPicture(image);
  item.speed = speed;
  item.scale = scale;
  item.alpha = alpha;
  items.push_back(std::move(item));
}

void CStaffRoll::Advance(int64_t frames) {
  // Summed in 64 bits, so a cursor near INT32_MAX stops at the limit instead of wrapping to a
  // negative frame.
  cursor = Saturated(int64_t{cursor} + frames);
}

// Lines already added are pictures and keep their look; only later ones take the new style. A size
// outside 1 to 255 or an empty font name leaves the renderer's own.
void CStaffRoll::ApplyTextStyle() {
  const std::string font = MessageFontName();
  const int32_t sizes[2] = {nameSize, officialSize};
  CText* texts[2] = {&nameText, &officialText};
  for (int i = 0; i < 2; ++i) {
    CText& text = *texts[i];
    if (sizes[i] >= 1 && sizes[i] <= 255) text.SetFontSize(sizes[i]);
    if (!font.empty()) text.fontName = font;
    text.SetColor(textColour);
    text.edgeColor = edgeColour;
    text.edge = true;
    text.SetupFont();
  }
}

bool CStaffRoll::IsRolling() const {
  // An item counts until the counter is more than a screen height past its start: start 100 on a
  // 720 high screen holds through frame 820 and ends at 821.
  const int64_t limit = int64_t{frameCounter} - StaffRollScreenHeight();
  return std::any_of(items.begin(), items.end(),
                     [limit](const StaffRollItem& item) { return item.startFrame >= limit; });
}

// The closing credits: names, titles and pictures that rise from below the screen, one after
// another. Each line added is rendered (or loaded) into a picture with a start frame taken from a
// running cursor; the roll counts frames and, when an item's frame comes, hands its picture to a
// CStaffRollSub that carries it upwards. Lines added by the name, title and picture operations
// rise a pixel a frame, so the gap between two of them on the screen is the gap of their starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/text/text.h"

class CSurface;

struct StaffRollItem {
  // Only items of kind 1 are spawned; every added item is.
  int32_t kind = 1;
  int32_t x = 0;
  // The top edge at the start: the screen height, below the visible area.
  int32_t y = 0;
  int32_t startFrame = 0;
  // Owned until the item is spawned; then its element owns it.
  std::unique_ptr<CSurface> picture;
  float scale = 1.0f;
  float alpha = 1.0f;
  // Pixels a frame upwards.
  float speed = 1.0f;
};

class CStaffRoll : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 20000.0f;
  static constexpr int32_t kNameX = 700;
  static constexpr int32_t kOfficialX = 400;
  // An x of kCentred centres the picture across the screen.
  static constexpr int32_t kCentred = -1;
  static constexpr int32_t kLineAdvance = 60;

  // White text with a black edge, sizes 32 and 24, in the message window's font.
  CStaffRoll();
  // Removes every rising element and the pictures never spawned.
  ~CStaffRoll() override;
  CStaffRoll(const CStaffRoll&) = delete;
  CStaffRoll& operator=(const CStaffRoll&) = delete;

  // Spawns the items whose start frame is this frame, then counts it; stands still while a system
  // screen is open.
  void Update() override;
  void Draw() override {}

  // Renders the text with the renderer into a picture and appends it at (x, y) starting at
  // `start`. The cursor stays.
  void AddTextLine(CText& renderer, int32_t x, int32_t y, int32_t start, const std::string& text);
  // A name line at the cursor: the name at x 700 and a non-empty official text beside it at x 400,
  // 3 pixels lower; centred, the name alone. The cursor moves on 60.
  void AddName(bool centred, const std::string& name, const std::string& official);
  // The image at x 700 (or centred) and a second image at x 400, both at the cursor; the cursor
  // moves on by the height of the last picture loaded + 10.
  void AddImage(bool centred, const std::string& image, const std::string& second);
  // A centred image at the cursor; the cursor moves on by its height + 60.
  void AddCenteredImage(const std::string& image);
  // An image at (x, y) starting at the cursor, with its own speed, scale and alpha.
  void AddPicture(const std::string& image, int32_t x, int32_t y, float speed, float scale,
                  float alpha);
  // Moves the cursor on; it saturates instead of wrapping round.
  void Advance(int64_t frames);
  // Sizes (when 1..255), the message window's font, the colours and the edge onto both texts.
  void ApplyTextStyle();
  // True while an item has not yet risen a screen height past its start.
  bool IsRolling() const;

  int32_t frameCounter = 0;
  int32_t cursor = 0;
  CText nameText;
  CText officialText;
  int32_t nameSize = 32;
  int32_t officialSize = 24;
  // Kept and applied to both texts, though every line is rendered white.
  uint32_t textColour = 0xFFFFFF;
  uint32_t edgeColour = 0x000000;
  std::vector<StaffRollItem> items;

 private:
  void AppendPicture(std::unique_ptr<CSurface> picture, int32_t x, int32_t y);
};

// The logical screen size the roll rises over.
int32_t StaffRollScreenHeight();
int32_t StaffRollScreenWidth();
// x of a picture `width` wide centred on the screen, each half taken with integer division.
int32_t StaffRollCentredX(int32_t width);

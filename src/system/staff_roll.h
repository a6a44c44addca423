// The closing credits: names, titles and pictures that scroll up the screen, each starting at
// its own frame; a line scrolls one dot a frame, times its speed factor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/text/text.h"

class CSurface;

struct StaffRollItem {
  // 0 a text line, 1 a picture.
  int32_t kind = 0;
  // -1 centres the item across the screen.
  int32_t x = 0;
  int32_t y = 0;
  int32_t startFrame = 0;
  std::unique_ptr<CSurface> surface;
  // Text lines: the text and which renderer draws it (0 names and titles, 1 roles).
  std::string text;
  int32_t renderer = 0;
  float scale = 1.0f;
  float alpha = 1.0f;
  float speed = 1.0f;
};

class CStaffRoll : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 20000.0f;
  static constexpr int32_t kNameX = 700;
  static constexpr int32_t kRoleX = 400;
  static constexpr int32_t kCentred = -1;

  // White text with a black edge, sizes 32 and 24, applied at once.
  CStaffRoll();
  ~CStaffRoll() override;
  CStaffRoll(const CStaffRoll&) = delete;
  CStaffRoll& operator=(const CStaffRoll&) = delete;

  void Update() override;
  void Draw() override;

  void AddTextLine(int32_t renderer, int32_t x, int32_t y, int32_t start, const std::string& text);
  // The first text as a name and a non-empty second one as its role; the cursor moves on 60.
  void AddName(bool centred, const std::string& first, const std::string& second);
  // The picture (and a second one at the role's place) at the cursor; the cursor moves on by
  // the picture's height + 10.
  void AddImage(bool centred, const std::string& image, const std::string& second);
  // A centred picture at the cursor; the cursor moves on by its height + 60.
  void AddCenteredImage(const std::string& image);
  // A picture at (x, y) with its own speed, scale and alpha factors, starting at the cursor.
  void AddPicture(const std::string& image, int32_t x, int32_t y, float speed, float scale,
                  float alpha);
  // Sizes (when 1..255), the message window's font, the colours and the edge onto both
  // renderers.
  void ApplyTextStyle();
  // True while an item has not yet scrolled a screen height past its start.
  bool IsRolling() const;

  int32_t startCursor = 0;
  CText renderers[2];
  int32_t firstSize = 32;
  int32_t secondSize = 24;
  uint32_t textColour = 0xFFFFFF;
  uint32_t edgeColour = 0x000000;
  std::vector<StaffRollItem> items;
  int32_t frameCounter = 0;
  int32_t scrollSpeed = 120;
  int32_t scaleX = 100;
  int32_t scaleY = 100;

 private:
  // The picture's surface, null (logged) when it cannot be loaded.
  std::unique_ptr<CSurface> LoadPicture(const std::string& image);
  void AddPictureItem(std::unique_ptr<CSurface> surface, int32_t x, int32_t y);
};

// The logical screen height the roll scrolls over.
int32_t StaffRollScreenHeight();

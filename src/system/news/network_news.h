// The news ticker: one line fetched from an address when it is made (or the offline message)
// that scrolls from right to left without end across a dark band.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/text/text.h"

// Shown when networking is off or the fetch gives nothing (UTF-8).
extern const char kNetworkNewsOfflineMessage[];

// Whether the ticker may fetch: the configuration offers networking and the player left it on.
bool NetworkNewsAllowed();
// A fetched text as the ticker shows it: bytes that are not UTF-8 become U+FFFD, line breaks
// and other control characters blanks (it is one line), and blanks at either end go.
std::string NetworkNewsLine(const std::string& fetched);

class CNetworkNews : public Task {
 public:
  static constexpr int32_t kKind = 33;
  static constexpr float kPriority = 5000.0f;
  // Dots between the end of one copy of the text and the start of the next.
  static constexpr int32_t kGap = 32;
  // Dots the text moves left each frame.
  static constexpr float kStep = 2.0f;
  // A script may give any place and size; they are held within this many dots of 0, where the
  // band's corners, the text's places and their sums with the screen size stay exact in both
  // float and int.
  static constexpr int32_t kPlaceBound = 1 << 20;

  // Fetches the text at once (the frame waits, within the network bounds) when networking is
  // allowed; on any failure, or when it is not, the offline message shows.
  CNetworkNews(int32_t x, int32_t y, int32_t size, const std::string& url);
  ~CNetworkNews() override;
  CNetworkNews(const CNetworkNews&) = delete;
  CNetworkNews& operator=(const CNetworkNews&) = delete;

  void Update() override;
  void Draw() override;

  std::string text;
  CText renderer;
  float left = 0.0f;
  float top = 0.0f;
  float firstX = 0.0f;
  float secondX = 0.0f;
  int32_t width = 0;
  // As given; the band is this + 8 high even when the font keeps its own size.
  int32_t size = 0;
};

// The debug windows' first places: inside the display and under the menu bar, none at another's
// place, no title bar (nor the Script View's menu bar and status line) under the VOICE window,
// and, opened in the order of the window menu (of all windows where the display has the room),
// none hiding those lines of one opened before it.
#include "debug/debug_window_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kSlots = static_cast<int>(DebugWindowSlot::kFileCopy) + 1;
// LOG, LAYER, Script View, VARIABLE and SYSTEM.
constexpr int kWindowMenuSlots = static_cast<int>(DebugWindowSlot::kSystem) + 1;

// The Script View's title bar, menu bar, window padding and status line; ImGui's dark style
// pads a frame by 3 above and below its text and a window by 8.
float HeadHeight(int slot, float bar) {
  return slot == static_cast<int>(DebugWindowSlot::kScriptView) ? bar + bar + 8.0f + (bar - 6.0f)
                                                                : bar;
}

bool Meets(ImVec2 a0, ImVec2 a1, ImVec2 b0, ImVec2 b1) {
  return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
}

TEST(DebugWindowPlace, NoWindowOpensOverTheTitleBarOfOneOpenedBefore) {
  struct Case {
    ImVec2 display;
    float bar;
    int clearSlots;          // the first slots that hide no title bar of a slot before them
    float scriptViewHeight;  // 600, or what is left under VOICE where 600 does not fit there
  };
  const Case cases[] = {
      {{1280.0f, 720.0f}, 19.0f, kWindowMenuSlots, 600.0f},  // ImGui's own font
      {{1280.0f, 720.0f}, 34.0f, kWindowMenuSlots, 464.0f},  // the sample's font
      {{1920.0f, 1080.0f}, 34.0f, kSlots, 600.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.display.x) + " x " + std::to_string(c.display.y) + ", bar " +
                 std::to_string(c.bar));
    const DebugWindowFirstUse voice = VoiceWindowFirstPlace(c.display);
    EXPECT_EQ(voice.place.x, 128.0f);
    EXPECT_EQ(voice.place.y, 128.0f);
    const ImVec2 voiceEnd(voice.place.x + voice.size.x, voice.place.y + voice.size.y);
    std::vector<DebugWindowFirstUse> windows;
    for (int k = 0; k < kSlots; ++k) {
      SCOPED_TRACE("slot " + std::to_string(k));
      const DebugWindowFirstUse first =
          DebugWindowFirstPlace(static_cast<DebugWindowSlot>(k), c.display, c.bar);
      const ImVec2 end(first.place.x + first.size.x, first.place.y + first.size.y);
      const ImVec2 headEnd(end.x, first.place.y + HeadHeight(k, c.bar));
      EXPECT_GE(first.place.x, 0.0f);
      EXPECT_GE(first.place.y, c.bar) << "under the menu bar";
      EXPECT_LE(end.x, c.display.x);
      EXPECT_LE(end.y, c.display.y);
      EXPECT_FALSE(Meets(first.place, headEnd, voice.place, voiceEnd)) << "under VOICE";
      if (k == static_cast<int>(DebugWindowSlot::kScriptView)) {
        EXPECT_EQ(first.size.x, 800.0f);
        EXPECT_GE(first.size.y, c.scriptViewHeight);
        EXPECT_LE(first.size.y, 600.0f);
      }
      for (size_t j = 0; j < windows.size(); ++j) {
        const ImVec2 other = windows[j].place;
        EXPECT_FALSE(other.x == first.place.x && other.y == first.place.y) << "at slot " << j;
        if (k < c.clearSlots) {
          const ImVec2 otherHeadEnd(other.x + windows[j].size.x,
                                    other.y + HeadHeight(static_cast<int>(j), c.bar));
          EXPECT_FALSE(Meets(first.place, end, other, otherHeadEnd)) << "head of slot " << j;
        }
      }
      windows.push_back(first);
    }
  }
}

}  // namespace

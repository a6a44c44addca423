// Where the debug windows open: inside the display and under the menu bar, none at another's
// place, no title bar (nor the Script View's menu bar and status line) under the VOICE window,
// and, opened in any order, none hiding those lines of a window shown (of all windows where the
// display has the room for it; on 1280 x 720 of the window menu's but the Script View, which is
// too high there to keep clear of the title bars of the others); two windows that fit side by side
// open apart; a window opened again goes back where it was unless it would hide a title bar there.
#include "debug/debug_window_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kSlots = static_cast<int>(DebugWindowSlot::kFileCopy) + 1;
// LOG, LAYER, Script View, VARIABLE and SYSTEM: the windows of the window menu but VOICE.
constexpr int kWindowMenuSlots = static_cast<int>(DebugWindowSlot::kSystem) + 1;

// The Script View's title bar, menu bar, window padding and status line; ImGui's dark style
// pads a frame by 3 above and below its text and a window by 8.
float HeadHeight(DebugWindowSlot slot, float bar) {
  return slot == DebugWindowSlot::kScriptView ? bar + bar + 8.0f + (bar - 6.0f) : bar;
}

bool Meets(ImVec2 a0, ImVec2 a1, ImVec2 b0, ImVec2 b1) {
  return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
}

ImVec2 End(const DebugWindowBox& box) {
  return ImVec2(box.place.x + box.size.x, box.place.y + box.size.y);
}

ImVec2 HeadEnd(const ShownDebugWindow& window, float bar) {
  return ImVec2(window.box.place.x + window.box.size.x,
                window.box.place.y + HeadHeight(window.slot, bar));
}

std::string Name(DebugWindowSlot slot) {
  return "slot " + std::to_string(static_cast<int>(slot));
}

TEST(DebugWindowPlace, NoWindowOpensOverATitleBarOfAWindowShownWhateverTheOrder) {
  struct Case {
    ImVec2 display;
    float bar;
    bool scriptViewClear;  // the Script View is among the windows opened in every order
    // Windows opened up to this many hide no title bar of one shown: in every order, and in
    // the order of the menus.
    int clearSlots;
    int clearSlotsInMenuOrder;
    float scriptViewHeight;  // 600, or what is left under VOICE where 600 does not fit there
  };
  const int kAllButScriptView = kWindowMenuSlots - 1;
  const Case cases[] = {
      // ImGui's own font; the sample's.
      {{1280.0f, 720.0f}, 19.0f, false, kAllButScriptView, kAllButScriptView, 464.0f},
      {{1280.0f, 720.0f}, 34.0f, false, kAllButScriptView, kAllButScriptView, 464.0f},
      {{1920.0f, 1080.0f}, 34.0f, true, 7, kSlots, 600.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.display.x) + " x " + std::to_string(c.display.y) + ", bar " +
                 std::to_string(c.bar));
    const DebugWindowBox voice =
        DebugWindowOpenPlace(DebugWindowSlot::kVoice, nullptr, {}, c.display, c.bar);
    EXPECT_EQ(voice.place.x, 128.0f);
    EXPECT_EQ(voice.place.y, 128.0f);
    EXPECT_EQ(voice.size.x, c.display.x * 0.5f);
    // The window menu's windows in every order (the Script View after them where it is not
    // among them), then the editors and tools in theirs.
    std::vector<DebugWindowSlot> order;
    for (int k = 0; k < kSlots; ++k) order.push_back(static_cast<DebugWindowSlot>(k));
    const auto permuted =
        order.begin() + (c.scriptViewClear ? kWindowMenuSlots : kAllButScriptView);
    if (!c.scriptViewClear) {
      std::rotate(order.begin() + static_cast<int>(DebugWindowSlot::kScriptView),
                  order.begin() + static_cast<int>(DebugWindowSlot::kScriptView) + 1,
                  order.begin() + kWindowMenuSlots);
    }
    bool menuOrder = true;
    do {
      const int clearSlots = menuOrder ? c.clearSlotsInMenuOrder : c.clearSlots;
      menuOrder = false;
      std::string opened;
      std::vector<ShownDebugWindow> shown;
      for (const DebugWindowSlot slot : order) {
        opened += " " + std::to_string(static_cast<int>(slot));
        SCOPED_TRACE("opened:" + opened);
        const DebugWindowBox box = DebugWindowOpenPlace(slot, nullptr, shown, c.display, c.bar);
        const ImVec2 end = End(box);
        const ImVec2 headEnd(end.x, box.place.y + HeadHeight(slot, c.bar));
        ASSERT_GE(box.place.x, 0.0f);
        ASSERT_GE(box.place.y, c.bar) << "under the menu bar";
        ASSERT_LE(end.x, c.display.x);
        ASSERT_LE(end.y, c.display.y);
        ASSERT_FALSE(Meets(box.place, headEnd, voice.place, End(voice))) << "under VOICE";
        if (slot == DebugWindowSlot::kScriptView) {
          EXPECT_EQ(box.size.x, 800.0f);
          EXPECT_GE(box.size.y, c.scriptViewHeight);
          EXPECT_LE(box.size.y, 600.0f);
        }
        for (const ShownDebugWindow& other : shown) {
          ASSERT_FALSE(other.box.place.x == box.place.x && other.box.place.y == box.place.y)
              << "at " << Name(other.slot);
          if (static_cast<int>(shown.size()) < clearSlots) {
            ASSERT_FALSE(Meets(box.place, end, other.box.place, HeadEnd(other, c.bar)))
                << "head of " << Name(other.slot);
          }
        }
        shown.push_back({slot, box});
      }
    } while (std::next_permutation(order.begin(), permuted));
  }
}

TEST(DebugWindowPlace, TwoWindowsThatFitSideBySideOpenApart) {
  using S = DebugWindowSlot;
  const ImVec2 display(1280.0f, 720.0f);
  const float bar = 34.0f;
  const S pairs[][2] = {{S::kSystem, S::kVariables},
                        {S::kVariables, S::kSystem},
                        {S::kLog, S::kSystem},
                        {S::kLayer, S::kVariables},
                        {S::kLog, S::kLayer}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(Name(pair[0]) + " then " + Name(pair[1]));
    const DebugWindowBox first = DebugWindowOpenPlace(pair[0], nullptr, {}, display, bar);
    const ShownDebugWindow shown[] = {{pair[0], first}};
    const DebugWindowBox second = DebugWindowOpenPlace(pair[1], nullptr, shown, display, bar);
    EXPECT_FALSE(Meets(first.place, End(first), second.place, End(second)));
  }
}

TEST(DebugWindowPlace, AWindowOpenedAgainGoesBackWhereItWasUnlessItWouldHideATitleBarThere) {
  const ImVec2 display(1280.0f, 720.0f);
  const float bar = 34.0f;
  // Moved by the user and made smaller.
  const DebugWindowBox was{{300.0f, 260.0f}, {350.0f, 200.0f}};
  struct Case {
    const char* what;
    std::vector<ShownDebugWindow> shown;
    bool backWhereItWas;
  };
  const Case cases[] = {
      {"nothing shown", {}, true},
      {"a window shown whose body only it covers",
       {{DebugWindowSlot::kLog, {{200.0f, 100.0f}, {500.0f, 400.0f}}}},
       true},
      {"a window shown whose title bar it would hide",
       {{DebugWindowSlot::kLog, {{200.0f, 300.0f}, {500.0f, 400.0f}}}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DebugWindowBox box =
        DebugWindowOpenPlace(DebugWindowSlot::kVariables, &was, c.shown, display, bar);
    EXPECT_EQ(box.size.x, was.size.x);
    EXPECT_EQ(box.size.y, was.size.y);
    EXPECT_EQ(box.place.x == was.place.x && box.place.y == was.place.y, c.backWhereItWas);
    for (const ShownDebugWindow& other : c.shown) {
      EXPECT_FALSE(Meets(box.place, End(box), other.box.place, HeadEnd(other, bar)));
    }
  }
}

}  // namespace

// Holds on the ImGui screen count: each holder counts once, from its making to its end.
#include "io/imgui_screen_hold.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ImGuiScreenHold, EachHolderCountsOnceUntilItGoes) {
  ASSERT_EQ(ImGuiScreenHolds(), 0);
  auto first = std::make_unique<ImGuiScreenHold>();
  {
    ImGuiScreenHold second;
    EXPECT_EQ(ImGuiScreenHolds(), 2);
    first.reset();
    // The other screen is still up.
    EXPECT_EQ(ImGuiScreenHolds(), 1);
    EXPECT_TRUE(ImGuiScreenOpen());
  }
  EXPECT_EQ(ImGuiScreenHolds(), 0);
  EXPECT_FALSE(ImGuiScreenOpen());
}

TEST(ImGuiScreenHold, LettingGoAndTakingAgainNeverCountsTwice) {
  ImGuiScreenHold other;
  {
    ImGuiScreenHold menu;
    menu.Give();
    menu.Give();
    EXPECT_FALSE(menu.Held());
    EXPECT_EQ(ImGuiScreenHolds(), 1);
    menu.Take();
    menu.Take();
    EXPECT_TRUE(menu.Held());
    EXPECT_EQ(ImGuiScreenHolds(), 2);
    menu.Give();
  }
  // Given back before its end, it gives nothing more when it goes.
  EXPECT_EQ(ImGuiScreenHolds(), 1);
  other.Give();
  EXPECT_EQ(ImGuiScreenHolds(), 0);
}

}  // namespace

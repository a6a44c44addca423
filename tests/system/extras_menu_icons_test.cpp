// The icon labels of the music room and the extra menu are code points of the icon faces merged
// into the ImGui font: each must have a glyph there, or the button shows a box.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/start_up.h"

namespace {

TEST(ExtrasIcons, EveryIconOfTheMusicRoomAndTheExtraMenuHasAGlyph) {
  const auto folder = std::filesystem::path(::testing::TempDir()) /
                      ("kuv_extras_icons_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ImGui::CreateContext();
  ::testing::internal::CaptureStderr();
  ImFont* font = LoadImGuiFonts(0);
  ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(cwd);
  ASSERT_NE(font, nullptr);
  const ImWchar icons[] = {
      // The music room: note, composer, length, previous, stop, play, pause, next, hold.
      0xE405, 0xE06F, 0xE192, 0xE045, 0xE047, 0xE037, 0xE034, 0xE044, 0xE040,
      // The extra menu: player, the two idle buttons, exit, and the two tabs.
      0xE3A1, 0xE8AC, 0xE88A, 0xE042, 0xE3B6, 0xE0BA};
  for (ImWchar icon : icons) {
    EXPECT_NE(font->FindGlyphNoFallback(icon), nullptr) << std::hex << icon;
  }
  ImGui::DestroyContext();
  std::filesystem::remove_all(folder);
}

}  // namespace

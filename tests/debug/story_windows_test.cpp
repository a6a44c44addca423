// The debug windows over a running story: a script error opens the LOG window after what the
// start wrote, the story's layer and variables show in their windows, and the windows drawn
// over the story raise no ImGui assertion; their bodies hide the game under them (the VOICE
// window, a light strip over the game, lets it show).
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>

#include "adv/state_fixture.h"
#include "debug/debug_system.h"
#include "io/imgui_backend.h"
#include "kit/draw.h"
#include "kit/testing.h"

namespace {

constexpr char kStory[] =
    "LABEL START\n"
    "LAYER.LOAD(0, \"bg\\red.png\", 0, 0)\n"
    "V = 2\n"
    "\n＠\nHello.\n\n"
    "GOTO MISSING\n"
    "LABEL LATER\n"
    "V = 3\n"
    "END\n";

class StoryWindows : public StateFixture {
 protected:
  StoryWindows() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    settings_->debugMode = true;
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
  }
  void TearDown() override {
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    StateFixture::TearDown();
  }
  static bool Drawn(const char* title) {
    const ImGuiWindow* window = ImGui::FindWindowByName(title);
    return window && window->Active;
  }
};

TEST_F(StoryWindows, AScriptErrorOpensTheLogAfterTheStartAndTheStoryShowsInTheWindows) {
  LogInfo("start-up text");
  MakeHost({{"a.txt", kStory}});
  CDebugSystem& debug = *g_debugSystem;
  debug.layerWindowOpen = true;
  debug.variableWindowOpen = true;
  debug.systemWindowOpen = true;
  debug.voiceWindowOpen = true;
  Frames(3);
  // The fixture's start logs errors of its own (no materials, no name-plate pictures).
  debug.logWindowOpen = false;
  Frames(1);
  EXPECT_FALSE(Drawn("LOG WINDOW"));
  ASSERT_NE(host_->GetLayer(0), nullptr);
  // The LAYER window asks the layer for its work surface and shows it from then on.
  EXPECT_NE(host_->GetLayer(0)->workSurface, nullptr);
  EXPECT_TRUE(Drawn("LAYER INFORMAION"));
  EXPECT_TRUE(Drawn("VARIABLE INFORMAION"));

  // The message read, the story goes on into the error.
  Frames(40);
  ClickAt(5, 400);
  Frames(5);
  EXPECT_TRUE(debug.logWindowOpen);
  EXPECT_TRUE(Drawn("LOG WINDOW"));
  EXPECT_EQ(host_->scriptsRunning, 0);
  const std::string_view log = debug.logPanel.Text();
  const size_t start = log.find("Info : start-up text\n");
  const size_t error = log.find("MISSING");
  ASSERT_NE(start, std::string_view::npos);
  ASSERT_NE(error, std::string_view::npos);
  EXPECT_LT(start, error);
  EXPECT_EQ(g_gameData->GetVariableValue("V"), 2.0);
  Frames(2);
}

TEST_F(StoryWindows, TheWindowBodiesHideTheGameUnderThem) {
  MakeHost({{"a.txt", "\n＠\nHello.\n\n"}});
  main_->backgroundColour = GetColor(255, 255, 255);
  CDebugSystem& debug = *g_debugSystem;
  Frames(3);
  debug.logWindowOpen = false;
  struct Case {
    const char* title;
    bool CDebugSystem::*open;
    float alpha;  // of the body; 0 for the style's window background
  };
  const Case cases[] = {
      {"LOG WINDOW", &CDebugSystem::logWindowOpen, 0.0f},
      {"LAYER INFORMAION", &CDebugSystem::layerWindowOpen, 0.0f},
      {"VARIABLE INFORMAION", &CDebugSystem::variableWindowOpen, 0.0f},
      {"SYSTEM INFORMAION", &CDebugSystem::systemWindowOpen, 0.0f},
      {"VOICE INFORMAION", &CDebugSystem::voiceWindowOpen, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    debug.*c.open = true;
    Frames(2);
    const ImGuiWindow* window = ImGui::FindWindowByName(c.title);
    ASSERT_TRUE(window && window->Active);
    const ImVec4 body = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    const float alpha = c.alpha > 0.0f ? c.alpha : body.w;
    if (c.alpha == 0.0f) {
      EXPECT_GE(alpha, 0.94f) << "nearly opaque";
    }
    // Inside the left padding, halfway down: nothing is drawn there but the body.
    const KitPixel pixel =
        KitTestReadPixel(main_->overlayScreen, static_cast<int>(window->Pos.x) + 3,
                         static_cast<int>(window->Pos.y + window->Size.y / 2));
    const auto expected = [&](float channel) {
      return static_cast<int>(std::lround(255.0f * (channel * alpha + (1.0f - alpha))));
    };
    EXPECT_NEAR(pixel.r, expected(body.x), 3);
    EXPECT_NEAR(pixel.g, expected(body.y), 3);
    EXPECT_NEAR(pixel.b, expected(body.z), 3);
    debug.*c.open = false;
  }
}

}  // namespace

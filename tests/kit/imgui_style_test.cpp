// The ImGui style presets: each resets the whole style to its look; unknown numbers are refused.
#include "kit/imgui_style.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "kit/system.h"

namespace {

// The sink lambda captures nothing, so the lines it receives live in this function-local static,
// created on the first call and shared by the tests. SetUp empties it, or one test's messages
// would count in the next.
std::vector<std::string>& Logged() {
  static std::vector<std::string> lines;
  return lines;
}

class ImGuiStyleTest : public ::testing::Test {
 protected:
  // ImGui::GetStyle needs a current context, so the context comes first and each test begins with
  // a fresh style.
  void SetUp() override {
    ImGui::CreateContext();
    Logged().clear();
    SetKitLogSink([](KitLogLevel, const char* message) { Logged().push_back(message); });
  }
  void TearDown() override {
    SetKitLogSink(nullptr);
    ImGui::DestroyContext();
  }
};

bool Same(const ImVec4& a, const ImVec4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Changes a size and a colour so that a reset must put them back.
void Spoil(ImGuiStyle& style) {
  style.Alpha = 0.25f;
  style.WindowRounding = 99.0f;
  style.Colors[ImGuiCol_Text] = ImVec4(0.1f, 0.2f, 0.3f, 0.4f);
}

TEST_F(ImGuiStyleTest, EachPresetResetsTheWholeStyleToItsLook) {
  // The StyleColors functions write colours only, so sizes such as WindowRounding in these three
  // references stay at ImGuiStyle's constructor defaults, which the presets must restore.
  ImGuiStyle classic, dark, light;
  ImGui::StyleColorsClassic(&classic);
  ImGui::StyleColorsDark(&dark);
  ImGui::StyleColorsLight(&light);
  const struct {
    int preset;
    const ImGuiStyle* same;  // the ImGui look it equals; null for the screen look
    float windowRounding;
    ImVec2 windowPadding;
    float modalDimAlpha;
  } cases[] = {
      {kImGuiStyleClassic, &classic, classic.WindowRounding, classic.WindowPadding,
       classic.Colors[ImGuiCol_ModalWindowDimBg].w},
      {kImGuiStyleDark, &dark, dark.WindowRounding, dark.WindowPadding,
       dark.Colors[ImGuiCol_ModalWindowDimBg].w},
      {kImGuiStyleLight, &light, light.WindowRounding, light.WindowPadding,
       light.Colors[ImGuiCol_ModalWindowDimBg].w},
      {kImGuiStyleScreen, nullptr, 8.0f, ImVec2(20.0f, 20.0f), 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    ImGuiStyle& style = ImGui::GetStyle();
    // Without spoiling before each case, a preset that only repainted the colours would pass on
    // sizes left right by the case before.
    Spoil(style);
    ASSERT_TRUE(ResetImGuiStyle(c.preset));
    EXPECT_EQ(style.Alpha, 1.0f);
    EXPECT_EQ(style.WindowRounding, c.windowRounding);
    EXPECT_EQ(style.WindowPadding.x, c.windowPadding.x);
    EXPECT_EQ(style.WindowPadding.y, c.windowPadding.y);
    EXPECT_EQ(style.Colors[ImGuiCol_ModalWindowDimBg].w, c.modalDimAlpha);
    // The screen look has no ImGui counterpart, so only the values in its row are checked.
    if (c.same) {
      for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        EXPECT_TRUE(Same(style.Colors[i], c.same->Colors[i])) << ImGui::GetStyleColorName(i);
      }
    }
  }
  EXPECT_TRUE(Logged().empty());
}

TEST_F(ImGuiStyleTest, PresetsDifferWhereTheirLooksDo) {
  ImGuiStyle looks[4];
  const int presets[] = {kImGuiStyleClassic, kImGuiStyleDark, kImGuiStyleLight, kImGuiStyleScreen};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ResetImGuiStyle(presets[i], &looks[i]));
  for (int i = 0; i < 4; ++i) {
    // Starting at i + 1 compares each pair once, six in all, and never a look with itself.
    for (int j = i + 1; j < 4; ++j) {
      EXPECT_FALSE(Same(looks[i].Colors[ImGuiCol_WindowBg], looks[j].Colors[ImGuiCol_WindowBg]))
          << presets[i] << " and " << presets[j];
    }
  }
  // The screen look sets the tab colours itself: no style sheet paints them.
  EXPECT_FALSE(Same(looks[3].Colors[ImGuiCol_Tab], looks[1].Colors[ImGuiCol_Tab]));
}

TEST_F(ImGuiStyleTest, UnknownPresetIsRefusedLoggedAndChangesNothing) {
  for (int preset : {-1, 3, 15, 17, 1000}) {
    SCOPED_TRACE(preset);
    // Emptied for each number, so that the single line expected below belongs to this refusal
    // alone.
    Logged().clear();
    ImGuiStyle& style = ImGui::GetStyle();
    Spoil(style);
    EXPECT_FALSE(ResetImGuiStyle(preset));
    // Spoil's values must survive: a reset done before the number is checked would leave Alpha at
    // 1.
    EXPECT_EQ(style.Alpha, 0.25f);
    EXPECT_EQ(style.WindowRounding, 99.0f);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_NE(Logged()[0].find(std::to_string(preset)), std::string::npos);
  }
}

}  // namespace

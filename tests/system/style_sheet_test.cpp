// The style sheet: colours and sizes read from the style XML, errors logged, and the copy into
// ImGui's style.
#include "system/style/style_sheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// Writes small style XML texts into a temporary folder, loads them into a StyleSheet and compares
// its colours, sizes and log text with what is expected. Most reading rules are rows of one table,
// while separate tests cover a foreign root element, files that cannot be read, and the copy into
// a live ImGui context. The pending log text is a global shared by all of these steps, so it is
// cleared wherever a later check must see only its own messages.
class StyleSheetTest : public ::testing::Test {
 protected:
  // Loads a sheet from the text, written to a file.
  StyleSheet Load(const std::string& text) {
    StyleSheet sheet;
    // The file has to exist before the sheet reads it. What Write returns lives until the end of
    // this statement, so the pointer from c_str() holds for the whole call.
    sheet.Load(folder_.Write("style.xml", text).c_str());
    return sheet;
  }

  TempFolder folder_{"style_sheet"};
  LogCapture log_;
};

// Components come from divisions by 255 and 100, so they are compared with a tolerance. One step
// of a colour byte is about 0.0039, far above 1e-6, so a wrong digit still fails.
void ExpectColor(const ImVec4& actual, const ImVec4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
  EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

// Zero is the state of a sheet that has never loaded. It differs from what a readable file without
// elements gives: opaque black, padding 20, indent 25 and child border 1.
void ExpectAllZero(const StyleSheet& sheet) {
  for (const ImVec4& c : sheet.colors) ExpectColor(c, ImVec4(0, 0, 0, 0));
  EXPECT_EQ(sheet.windowPaddingX, 0.0f);
  EXPECT_EQ(sheet.indentSpacing, 0.0f);
  EXPECT_EQ(sheet.childBorderSize, 0.0f);
}

// Hex 80 is 128, which gives about 0.502 and not 0.5. An alpha of 50 is a percentage and does give
// 0.5.
constexpr float k128 = 128.0f / 255.0f;
const ImVec4 kOpaqueBlack(0, 0, 0, 1);

TEST_F(StyleSheetTest, ReadsColoursAndSizesAsWritten) {
  using Size = float StyleSheet::*;
  // Digits are taken from the right: "#12FF8000" keeps FF8000, and "#FFF" counts as 000FFF, so red
  // is 0, green 15/255 and blue 1. A missing element and a missing attribute differ: with only
  // <window rounding="4"/>, the window paddings become 0 while frameRounding keeps its default of
  // 8.
  const struct {
    const char* what;
    std::string body;  // inside <style>
    std::vector<std::pair<StyleColor, ImVec4>> colors = {};
    // Pointers to members let one loop check any size field. Sizes are read as whole numbers and
    // then held to a range: "2.5" gives 2, "x7" gives 0, -5 rises to 0 and 99999999999 falls to
    // kStyleSizeLimit, while 1000 is still accepted.
    std::vector<std::pair<Size, float>> sizes = {};
    // Null is itself an expectation: the row must log nothing at all.
    const char* logged = nullptr;
  } cases[] = {
      {"hex colour and percent alpha",
       R"(<text color="#FF8000" alpha="50"/>)",
       {{kStyleText, ImVec4(1, k128, 0, 0.5f)}, {kStyleWindowBg, kOpaqueBlack}}},
      {"alpha above 100 kept",
       R"(<button color="#000000" alpha="150"/>)",
       {{kStyleButton, ImVec4(0, 0, 0, 1.5f)}}},
      {"no alpha: transparent",
       R"(<border color="#FFFFFF"/>)",
       {{kStyleBorder, ImVec4(1, 1, 1, 0)}}},
      {"no colour: black", R"(<header alpha="40"/>)", {{kStyleHeader, ImVec4(0, 0, 0, 0.4f)}}},
      {"three digits",
       R"(<textDesc color="#FFF" alpha="100"/>)",
       {{kStyleTextDesc, ImVec4(0, 15.0f / 255.0f, 1, 1)}}},
      {"last six of more digits",
       R"(<navHighlight color="#12FF8000" alpha="100"/>)",
       {{kStyleNavHighlight, ImVec4(1, k128, 0, 1)}}},
      {"quoted, blanks, lower case",
       R"(<checkMark color='  "#ff8000"' alpha=" +100"/>)",
       {{kStyleCheckMark, ImVec4(1, k128, 0, 1)}}},
      {"no hash, empty colour",
       R"(<text color="FF8000" alpha="100"/><border color="" alpha="100"/>)",
       {{kStyleText, kOpaqueBlack}, {kStyleBorder, kOpaqueBlack}}},
      {"first of two elements counts",
       R"(<background color="#0000FF" alpha="30"/><background color="#FF0000" alpha="100"/>)",
       {{kStyleBackground, ImVec4(0, 0, 1, 0.3f)}}},
      {"digits as far as they go",
       R"(<window paddingx="2.5" paddingy="x7" rounding=" -0" border="+3"/>)",
       {},
       {{&StyleSheet::windowPaddingX, 2},
        {&StyleSheet::windowPaddingY, 0},
        {&StyleSheet::windowRounding, 0},
        {&StyleSheet::windowBorderSize, 3}},
       "<window paddingx=\"2.5\"> is not a whole number; 2 is used instead"},
      {"absent attribute of a present element is 0",
       R"(<window rounding="4"/>)",
       {},
       {{&StyleSheet::windowRounding, 4},
        {&StyleSheet::windowPaddingX, 0},
        {&StyleSheet::windowPaddingY, 0},
        {&StyleSheet::windowBorderSize, 0},
        {&StyleSheet::frameRounding, 8}}},
      {"every group read, order free",
       R"(<child border="9"/><popup border="8"/><grab minSize="7" rounding="6"/>)"
       R"(<scroll barSize="5" rounding="4"/><indent spacing="3"/>)"
       R"(<item spacingx="11" spacingy="12" innerSpacingx="13" innerSpacingy="14"/>)"
       R"(<frame paddingx="21" paddingy="22" border="23" rounding="24"/><unknown x="1"/>)",
       {},
       {{&StyleSheet::childBorderSize, 9},
        {&StyleSheet::popupBorderSize, 8},
        {&StyleSheet::grabMinSize, 7},
        {&StyleSheet::grabRounding, 6},
        {&StyleSheet::scrollbarSize, 5},
        {&StyleSheet::scrollbarRounding, 4},
        {&StyleSheet::indentSpacing, 3},
        {&StyleSheet::itemSpacingX, 11},
        {&StyleSheet::itemSpacingY, 12},
        {&StyleSheet::itemInnerSpacingX, 13},
        {&StyleSheet::itemInnerSpacingY, 14},
        {&StyleSheet::framePaddingX, 21},
        {&StyleSheet::framePaddingY, 22},
        {&StyleSheet::frameBorderSize, 23},
        {&StyleSheet::frameRounding, 24}}},
      {"no size element: defaults",
       "",
       {},
       {{&StyleSheet::windowPaddingX, 20},
        {&StyleSheet::windowPaddingY, 20},
        {&StyleSheet::windowRounding, 8},
        {&StyleSheet::windowBorderSize, 1},
        {&StyleSheet::framePaddingX, 20},
        {&StyleSheet::framePaddingY, 2},
        {&StyleSheet::frameBorderSize, 1},
        {&StyleSheet::frameRounding, 8},
        {&StyleSheet::itemSpacingX, 20},
        {&StyleSheet::itemSpacingY, 8},
        {&StyleSheet::itemInnerSpacingX, 8},
        {&StyleSheet::itemInnerSpacingY, 6},
        {&StyleSheet::indentSpacing, 25},
        {&StyleSheet::scrollbarSize, 20},
        {&StyleSheet::scrollbarRounding, 9},
        {&StyleSheet::grabMinSize, 20},
        {&StyleSheet::grabRounding, 3},
        {&StyleSheet::popupBorderSize, 1},
        {&StyleSheet::childBorderSize, 1}}},
      {"sizes held to what ImGui can lay out",
       R"(<window paddingx="-5" paddingy="99999999999" rounding="1000"/>)",
       {},
       {{&StyleSheet::windowPaddingX, 0},
        {&StyleSheet::windowPaddingY, kStyleSizeLimit},
        {&StyleSheet::windowRounding, 1000}},
       "window paddingx=\"-5\" is out of 0..1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one log. Without this, the message about "2.5" would fail the next row, which
    // expects an empty log.
    g_pendingLogText.clear();
    const StyleSheet sheet = Load("<?xml version=\"1.0\"?><style>" + c.body + "</style>");
    for (const auto& [which, expected] : c.colors) ExpectColor(sheet.Color(which), expected);
    // Exact comparison works here because the expected sizes are whole numbers, which a float of
    // this magnitude holds without rounding.
    for (const auto& [field, expected] : c.sizes) EXPECT_EQ(sheet.*field, expected);
    if (c.logged) {
      EXPECT_TRUE(log_.Has(c.logged)) << g_pendingLogText;
    } else {
      EXPECT_EQ(g_pendingLogText, "");
    }
  }
}

// A well-formed document with another root counts as read, not as a failure. Its elements are
// ignored, so the white text colour must not show up, and nothing is logged.
TEST_F(StyleSheetTest, DocumentWithoutStyleRootGivesOpaqueBlackAndDefaultSizes) {
  const StyleSheet sheet = Load(R"(<look><text color="#FFFFFF" alpha="100"/></look>)");
  for (const ImVec4& c : sheet.colors) ExpectColor(c, kOpaqueBlack);
  EXPECT_EQ(sheet.windowPaddingX, 20.0f);
  EXPECT_EQ(sheet.childBorderSize, 1.0f);
  EXPECT_EQ(g_pendingLogText, "");
}

// A failed load logs the path and leaves the sheet as it was, whether it was still all zero or
// already filled. It does not fall back to the defaults.
TEST_F(StyleSheetTest, MissingOrBrokenFileIsLoggedAndKeepsTheSheet) {
  StyleSheet fresh;
  const std::string missing = folder_ / "missing.xml";
  fresh.Load(missing.c_str());
  EXPECT_TRUE(log_.Has(missing + " 読み込みに失敗しました"));
  ExpectAllZero(fresh);

  StyleSheet loaded = Load(R"(<style><text color="#FF0000" alpha="100"/></style>)");
  g_pendingLogText.clear();
  // The text stops inside the tag, so it is not well-formed. Its green differs from the red
  // already loaded, which would reveal a sheet overwritten from a half-read file.
  const std::string broken = folder_.Write("broken.xml", R"(<style><text color="#00FF00")");
  loaded.Load(broken.c_str());
  EXPECT_TRUE(log_.Has(broken + " 読み込みに失敗しました"));
  ExpectColor(loaded.Color(kStyleText), ImVec4(1, 0, 0, 1));
  EXPECT_EQ(loaded.windowPaddingX, 20.0f);
}

TEST_F(StyleSheetTest, ApplyWritesEachColourToItsImGuiSlotAndOnlyThose) {
  // Every colour distinct: red carries the sheet index.
  std::string body;
  for (int i = 0; i < kStyleColorCount; ++i) {
    char element[96];
    // The index is stored plus one, so sheet colour 0 becomes #010000 and stays distinct from
    // black. An element longer than the buffer would be cut before its closing "/>", so longer
    // names need a larger buffer.
    std::snprintf(element, sizeof element, R"(<%s color="#%02X0000" alpha="100"/>)",
                  kStyleColorNames[i], i + 1);
    body += element;
  }
  const StyleSheet sheet = Load("<style>" + body + R"(<grab rounding="5"/></style>)");

  // GetStyle needs a current context, and the reference it returns points into that context, so it
  // is usable only until DestroyContext.
  ImGui::CreateContext();
  ImGuiStyle& style = ImGui::GetStyle();
  // The sheet colours written here all have green 0, so a green of 0.5 marks a slot that Apply did
  // not write.
  const ImVec4 untouched(0.25f, 0.5f, 0.75f, 0.5f);
  for (ImVec4& c : style.Colors) c = untouched;
  // Both flags start as the opposite of what Apply must set. Alpha gets an unusual value because
  // Apply must leave it alone.
  style.AntiAliasedLines = style.AntiAliasedFill = false;
  style.Alpha = 0.5f;
  sheet.Apply();

  // A sample of the mapping, including slots whose ImGui name differs from the sheet's. Slots not
  // listed here are checked only by the general rules in the loop.
  const std::pair<int, StyleColor> written[] = {
      {ImGuiCol_Text, kStyleText},
      {ImGuiCol_TextDisabled, kStyleTextDisabled},
      {ImGuiCol_WindowBg, kStyleWindowBg},
      {ImGuiCol_BorderShadow, kStyleBorderShadow},
      {ImGuiCol_TitleBgCollapsed, kStyleTitleBgCollapsed},
      {ImGuiCol_ScrollbarGrabActive, kStyleScrollbarGrabActive},
      {ImGuiCol_Button, kStyleButton},
      {ImGuiCol_ResizeGripActive, kStyleResizeGripActive},
      {ImGuiCol_PlotLines, kStylePlotLines},
      {ImGuiCol_TextSelectedBg, kStyleTextSelectedBg},
      {ImGuiCol_ModalWindowDimBg, kStyleModalWindowDarkening},
      {ImGuiCol_NavHighlight, kStyleNavHighlight},
  };
  int matched = 0;
  for (int slot = 0; slot < ImGuiCol_COUNT; ++slot) {
    SCOPED_TRACE(ImGui::GetStyleColorName(slot));
    const ImVec4& c = style.Colors[slot];
    if (c.x == untouched.x && c.y == untouched.y) continue;
    ++matched;
    // Undoes the encoding: sheet colour 4 was written as red 5/255, which scales back to about 5,
    // is rounded by the added half and gives 4 after the subtraction.
    const int index = static_cast<int>(c.x * 255.0f + 0.5f) - 1;
    // A slot filled with black would give -1 here, meaning its colour was not read from the sheet.
    ASSERT_GE(index, 0);
    // Neither the backdrop, the description text nor the close-button colours reach ImGui.
    EXPECT_NE(index, kStyleBackground);
    EXPECT_NE(index, kStyleTextDesc);
    EXPECT_FALSE(index >= kStyleCloseButton && index <= kStyleCloseButtonActive);
    for (const auto& [imguiSlot, sheetColor] : written) {
      if (imguiSlot == slot) {
        EXPECT_EQ(index, sheetColor);
      }
    }
  }
  // The five colours left out are the backdrop, the description text and the close-button range.
  // This counts slots written, so a slot that Apply misses shows up even if it is absent from the
  // table above.
  EXPECT_EQ(matched, kStyleColorCount - 5);
  // Apply has to leave these slots at whatever they held before.
  for (int slot :
       {ImGuiCol_Tab, ImGuiCol_TabHovered, ImGuiCol_TabActive, ImGuiCol_TabUnfocused,
        ImGuiCol_TabUnfocusedActive, ImGuiCol_NavWindowingHighlight, ImGuiCol_NavWindowingDimBg}) {
    ExpectColor(style.Colors[slot], untouched);
  }
  EXPECT_TRUE(style.AntiAliasedLines);
  EXPECT_TRUE(style.AntiAliasedFill);
  EXPECT_EQ(style.Alpha, 0.5f);
  EXPECT_EQ(style.GrabRounding, 5.0f);
  EXPECT_EQ(style.WindowPadding.x, 20.0f);
  EXPECT_EQ(style.ChildBorderSize, 1.0f);

  // ImGui stops the program on a scroll bar without width: an unloaded sheet gives it 1.
  StyleSheet().Apply();
  EXPECT_EQ(style.ScrollbarSize, 1.0f);
  // The first Apply set this to 20, so 0 shows that the second one replaced it. Only the scroll
  // bar width is raised above the sheet's zero here.
  EXPECT_EQ(style.WindowPadding.x, 0.0f);
  ImGui::DestroyContext();
}

}  // namespace

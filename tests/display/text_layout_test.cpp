// Message-text layout: line breaks, the Japanese line-breaking rules, the Latin word wrap, start
// times, and every tag, on the test font (every character 10 wide, line pitch 20).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "display/text/text.h"
#include "display/text_fixture.h"
#include "kit/draw.h"
#include "settings/global_config.h"

namespace {

// One segment as a line of text: a glyph "text x,y @time" (with " *scale" when scaled), a gaiji
// "gaiji<n> x,y @time", an action "k<kind>[:file] @time" with its loop points or shake values.
std::string Describe(const TextSegment& s) {
  std::string line;
  if (s.kind == kSegmentGlyph || s.kind == kSegmentGaiji) {
    line = s.kind == kSegmentGlyph ? s.text : "gaiji" + std::to_string(s.gaijiNumber);
    line += " " + std::to_string(s.x) + "," + std::to_string(s.y);
  } else {
    line = "k" + std::to_string(s.kind);
    if (!s.parameter.empty()) line += ":" + s.parameter;
    if (s.kind == kSegmentBgmPlay) {
      line += " " + std::to_string(s.loopStart) + "-" + std::to_string(s.loopEnd);
    }
    if (s.kind == kSegmentShake) {
      line += " " + std::to_string(s.shakeFrames) + "x" + std::to_string(s.shakePower);
    }
  }
  line += " @" + std::to_string(s.startTime);
  if (s.kind == kSegmentGlyph && s.scaleX != 1.0f) {
    char scale[16];
    std::snprintf(scale, sizeof scale, " *%g", s.scaleX);
    line += scale;
  }
  return line;
}

std::vector<std::string> DescribeAll(const CText& text) {
  std::vector<std::string> lines;
  for (const TextSegment& s : text.segments) lines.push_back(Describe(s));
  return lines;
}

struct LayoutCase {
  std::string text;
  int width;
  std::vector<std::string> expected;
  bool indent = false;  // the script host's AddSpaceAtConversation is on
};

using TextLayoutTest = TextFontFixture;

TEST_F(TextLayoutTest, PlacesCharactersBreaksLinesAndTimesTheReveal) {
  const std::vector<LayoutCase> cases = {
      // The first character past the width ends the line; 。 joins it, and so does each
      // further line-start-forbidden character.
      {"あいうえお。か",
       30,
       {"あ 0,0 @0", "い 10,0 @3", "う 20,0 @6", "え 30,0 @9", "お 40,0 @12", "。 50,0 @15",
        "か 0,20 @27"}},
      {"あいうえお」。か",
       30,
       {"あ 0,0 @0", "い 10,0 @3", "う 20,0 @6", "え 30,0 @9", "お 40,0 @12", "」 50,0 @15",
        "。 60,0 @18", "か 0,20 @30"}},
      // An opening bracket past the width begins the next line instead.
      {"あいうえ「か",
       30,
       {"あ 0,0 @0", "い 10,0 @3", "う 20,0 @6", "え 30,0 @9", "「 0,20 @12", "か 10,20 @15"}},
      // With the indent, wrapped lines start one ideographic space in; the first does not.
      {"「あいうえおか",
       30,
       {"「 0,0 @0", "あ 10,0 @3", "い 20,0 @6", "う 30,0 @9", "え 40,0 @12", "お 10,20 @15",
        "か 20,20 @18"},
       true},
      // The word that crosses the width moves down, one space width in; the space stays above.
      {"ab cdef",
       45,
       {"a 0,0 @0", "b 10,0 @3", "  20,0 @6", "c 10,20 @9", "d 20,20 @12", "e 30,20 @15",
        "f 40,20 @18"}},
      // "<BR>" in any case breaks the line; with a slash it is text.
      {"a<BR>b<br>c<bR>d<br/>e",
       100,
       {"a 0,0 @0", "b 0,20 @3", "c 0,40 @6", "d 0,60 @9", "< 10,60 @12", "b 20,60 @15",
        "r 30,60 @18", "/ 40,60 @21", "> 50,60 @24", "e 60,60 @27"}},
      {"a\\rb\\xc", 100, {"a 0,0 @0", "b 0,20 @3", "\\ 10,20 @6", "x 20,20 @9", "c 30,20 @12"}},
      // CR LF is one break, two line feeds one, three two.
      {"a\r\nb\n\nc\n\n\nd", 100, {"a 0,0 @0", "b 0,20 @3", "c 0,40 @6", "d 0,80 @9"}},
      // A line feed right after an automatic break adds no line.
      {"あいうえお\nか",
       30,
       {"あ 0,0 @0", "い 10,0 @3", "う 20,0 @6", "え 30,0 @9", "お 40,0 @12", "か 0,20 @15"}},
      // Pauses: 、 costs four waits; "/>" waits before the next character; time 0 shows the
      // enclosed characters together.
      {"あ、い", 100, {"あ 0,0 @0", "、 10,0 @3", "い 20,0 @15"}},
      {"a<WAIT time=2/>b<WAIT time=0>cd</WAIT>e</WAIT>f",
       100,
       {"a 0,0 @0", "b 10,0 @9", "c 20,0 @12", "d 30,0 @12", "e 40,0 @12", "f 50,0 @15"}},
      // Sizes: +2 draws at 1.8 lifted by size - int(size x 1.8) + 4; -1 at 0.75 lowered; any
      // other size resets; "</FONT>" restores.
      {"<FONT size=+2>a</FONT>b<FONT size=-1>c<FONT size=3>d</FONT></FONT>e",
       100,
       {"a 0,-8 @0 *1.8", "b 18,0 @3", "c 28,4 @6 *0.75", "d 35,0 @9", "e 45,0 @12"}},
      // The ruby is centred over its base and due with the base's last character.
      {"<RUBY text=\"かな\">漢字</RUBY>x",
       100,
       {"かな 4,-10 @6 *0.6", "漢 0,0 @0", "字 10,0 @3", "x 20,0 @6"}},
      // A gaiji takes the width of the character before it (none at the start) and no time.
      {"<GAIJI no=1>漢<GAIJI no=3/>x</GAIJI>y",
       100,
       {"gaiji1 0,0 @0", "漢 0,0 @0", "gaiji3 10,0 @3", "x 20,0 @3", "y 30,0 @6"}},
      {"<SHAKE>a<SHAKE time=30 power=4>b</SHAKE>",
       100,
       {"k14 60x8 @0", "a 0,0 @0", "k14 30x4 @0", "b 10,0 @3", "k14 0x8 @3"}},
      // Actions fire with the character before them; names and attributes ignore case.
      {"abc<SE file=\"x.ogg\">d<BGMONCE file=m.ogg />e<BGM loopin=10 file=n.ogg loopout=\"20\">"
       "<se File=\"y.ogg\"/></se>",
       100,
       {"a 0,0 @0", "b 10,0 @3", "c 20,0 @6", "k3:x.ogg @6", "d 30,0 @9", "k12:m.ogg @9",
        "e 40,0 @12", "k11:n.ogg 10-20 @12", "k3:y.ogg @12", "k4 @12"}},
      {"<HSE file=\"h\"></HSE><BGSE file=\"b\"></BGSE><BGHSE file=\"c\"></BGHSE></BGM>",
       100,
       {"k5:h @0", "k6 @0", "k7:b @0", "k8 @0", "k9:c @0", "k10 @0", "k13 @0"}},
      // Blanks before a tag vanish.
      {"a \t<SE file=\"x\">b", 100, {"a 0,0 @0", "k3:x @0", "b 10,0 @3"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.indent) UseScriptHost(true);
    CText text;
    UseTestFont(text);
    text.areaWidth = c.width;
    text.SetText(c.text);
    EXPECT_EQ(DescribeAll(text), c.expected);
    RemoveStoryHosts();
  }
}

TEST_F(TextLayoutTest, BrokenMarkupNeverStopsTheLayoutFromEnding) {
  const std::vector<LayoutCase> cases = {
      // The text ends inside a tag: the tag makes nothing and the layout ends.
      {"ab<SE file=x", 100, {"a 0,0 @0", "b 10,0 @3"}},
      {"<SE", 100, {}},
      {"<FONT size=", 100, {}},
      {"a<RUBY text=\"x", 100, {"a 0,0 @0"}},
      {"a<SHAKE time=3 power=", 100, {"a 0,0 @0"}},
      // Text a tag does not know skips the tag to its ">".
      {"a<SE volume=3 file=\"x\">b", 100, {"a 0,0 @0", "b 10,0 @3"}},
      {"a<SEX>b", 100, {"a 0,0 @0", "b 10,0 @3"}},
      {"a<FONT size=2/>b", 100, {"a 0,0 @0", "b 10,-8 @3 *1.8"}},
      // A word value written against ">" runs on; the tag ends at the next ">" it meets.
      {"a<SE file=x.ogg>b <WAIT time=1/>c", 100, {"a 0,0 @0", "c 10,0 @3"}},
      // An unreadable colour ends the layout.
      {"a<FONT color=red>b", 100, {"a 0,0 @0"}},
      // An empty file name or an integer without digits abandons the tag: the rest is text.
      {"a<SE file=\"\">b", 100, {"a 0,0 @0", "> 10,0 @3", "b 20,0 @6"}},
      {"a<WAIT time=x>b", 100, {"a 0,0 @0", "x 10,0 @3", "> 20,0 @6", "b 30,0 @9"}},
      // Tags the table does not name, and a closing tag without its opening one, show or do
      // nothing.
      {"<FOO>a",
       100,
       {"< 0,0 @0", "F 10,0 @3", "O 20,0 @6", "O 30,0 @9", "> 40,0 @12", "a 50,0 @15"}},
      {"a</WAIT></RUBY></FONT>b", 100, {"a 0,0 @0", "b 10,0 @3"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.text);
    CText text;
    UseTestFont(text);
    text.SetText(c.text);
    EXPECT_EQ(DescribeAll(text), c.expected);
  }
  EXPECT_TRUE(log_.Has("<Font>タグが一致していません"));
}

TEST_F(TextLayoutTest, FontColourAndStyleLastUntilTheirClosingTag) {
  CText text;
  UseTestFont(text);
  text.edge = true;
  text.SetText("a<FONT color=\"#FF8000\" size=1>b<FONT color=#0000ff>c</FONT>d</FONT>e");
  ASSERT_EQ(text.segments.size(), 5u);
  const uint32_t white = GetColor(255, 255, 255);
  const uint32_t orange = GetColor(255, 128, 0);
  const uint32_t blue = GetColor(0, 0, 255);
  const std::vector<uint32_t> colours = {white, orange, blue, orange, white};
  for (size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(text.segments[i].color, colours[i]) << i;
    EXPECT_TRUE(text.segments[i].edge) << i;
  }
  EXPECT_FLOAT_EQ(text.segments[3].scaleX, 1.4f);
  EXPECT_EQ(text.segments[4].scaleX, 1.0f);
  EXPECT_FALSE(log_.Has("<Font>"));
}

TEST_F(TextLayoutTest, TextHeightIsTheBottomOfTheLastLine) {
  CText text;
  UseTestFont(text);
  text.SetText("a");
  EXPECT_EQ(text.textHeight, 16 + 4);
  text.SetText("a\nb<BR>c");
  EXPECT_EQ(text.textHeight, 40 + 16 + 4);
  // Size scale scales the size and the gap; the line pitch follows.
  text.sizeScale = 2.0f;
  text.SetText("a\nb");
  EXPECT_EQ(text.segments[1].y, 40);
  EXPECT_EQ(text.textHeight, 40 + 16 * 2 + 4 * 2);
}

// Wrapped lines of an indented text start an ideographic space in, or an ASCII space in English.
TEST_F(TextLayoutTest, IndentWidthFollowsTheLanguage) {
  TestFontPlan plan = StandardTestFont();
  for (TestFontGlyph& glyph : plan.glyphs) {
    if (glyph.code == 0x3000) glyph.advance = 20;
  }
  const std::vector<uint8_t> bytes = WriteTestFont(plan);
  const std::string wide = folder_.Write("wide.fntf", std::string(bytes.begin(), bytes.end()));
  UseScriptHost(true);
  CGlobalConfig options;
  g_globalConfig = &options;
  for (const auto& [language, indent] : {std::pair{0, 20}, std::pair{1, 10}}) {
    options.languageMode = language;
    CText text;
    text.fontFile = wide;
    text.SetupFont();
    text.lineGap = 4;
    text.size = 16;
    text.areaWidth = 25;
    text.SetText("「abcde");
    EXPECT_TRUE(text.indent);
    ASSERT_EQ(text.segments.size(), 6u);
    EXPECT_EQ(Describe(text.segments[3]), "c 30,0 @9") << language;
    EXPECT_EQ(Describe(text.segments[4]), "d " + std::to_string(indent) + ",20 @12") << language;
  }
  g_globalConfig = nullptr;
}

}  // namespace

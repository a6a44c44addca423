// The text object: the shared font cache, set-up rules, the typewriter lines, actions that fire
// once, and glyphs with their edge rings and shadows by pixels.
#include "display/text/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/files/folders.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "display/text_fixture.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "settings/design_records.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "support/pixels.h"
#include "support/wav_writer.h"

namespace {

constexpr KitPixel kEmpty{0, 0, 0, 0};

using TextTest = TextFontFixture;

TEST_F(TextTest, EqualFontParametersShareOneKitFontForTheWholeRun) {
  KitTestResetCallLog();
  int32_t handle = -1;
  {
    CText first;
    CText second;
    first.fontFile = second.fontFile = fontPath_;
    first.SetupFont();
    second.SetupFont();
    handle = first.fontHandle;
    EXPECT_NE(handle, -1);
    EXPECT_EQ(second.fontHandle, handle);
    // The edge size keys the cache too.
    CText edged;
    edged.fontFile = fontPath_;
    edged.edgeSize = 2;
    edged.SetupFont();
    EXPECT_NE(edged.fontHandle, handle);
    EXPECT_EQ(KitTestLastArgs(KitCall::LoadFontDataToHandle), std::vector<double>{0});
  }
  CText third;
  third.fontFile = fontPath_;
  third.SetupFont();
  EXPECT_EQ(third.fontHandle, handle);
  EXPECT_EQ(KitTestCallCount(KitCall::LoadFontDataToHandle), 2);
  EXPECT_EQ(KitTestCallCount(KitCall::DeleteFontToHandle), 0);
  ASSERT_EQ(g_fontCache.size(), 2u);

  // A set-up again takes the same entry without a new kit font; releasing leaves the cache's
  // own reference.
  third.SetupFont();
  EXPECT_EQ(third.fontHandle, handle);
  third.ReleaseFont();
  EXPECT_EQ(third.fontHandle, -1);
  for (const FontCacheEntry* entry : g_fontCache) EXPECT_EQ(entry->referenceCount, 1);

  // System faces by name, size, thickness and type: one kit font for equal parameters.
  CText a;
  CText b;
  a.SetupFont();
  b.SetupFont();
  EXPECT_EQ(a.fontHandle, b.fontHandle);
  EXPECT_EQ(KitTestCallCount(KitCall::CreateFontToHandle), 1);
  b.thickness = 7;
  b.SetupFont();
  EXPECT_EQ(KitTestCallCount(KitCall::CreateFontToHandle), 2);
}

TEST_F(TextTest, AFontThatCannotBeMadeIsAskedForOnce) {
  KitTestResetCallLog();
  CText first;
  CText second;
  first.fontFile = second.fontFile = folder_ / "missing.fntf";
  first.SetupFont();
  second.SetupFont();
  EXPECT_EQ(first.fontHandle, -1);
  EXPECT_EQ(second.fontHandle, -1);
  EXPECT_EQ(KitTestCallCount(KitCall::LoadFontDataToHandle), 1);
  EXPECT_TRUE(log_.Has("フォント作成エラー"));
  // Without a font nothing is drawn, but the text is still laid out and measured as 0.
  KitTestResetCallLog();
  first.SetText("ab");
  EXPECT_EQ(first.segments.size(), 2u);
  EXPECT_EQ(first.GetWidth(), 0);
  first.DrawString(0, 0, 1.0f);
  first.DrawLines(0, 0, 100, 1.0f, false);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawStringToHandle), 0);
}

TEST_F(TextTest, SetUpTakesSizesInRangeAndDerivesThePitches) {
  CText text;
  for (const auto& [asked, kept] : {std::pair{0, 28}, std::pair{256, 28}, std::pair{-5, 28},
                                    std::pair{1, 1}, std::pair{255, 255}}) {
    text.size = 28;
    text.SetFontSize(asked);
    EXPECT_EQ(text.size, kept) << asked;
  }
  text.size = 20;
  text.fontFile = fontPath_;
  EXPECT_TRUE(text.SetupFont());
  EXPECT_EQ(text.lineHeight, 28);  // int(20 x 1.4)
  EXPECT_EQ(text.lineGap, 14);     // int(20 x 0.6 + 2)

  FontSettings settings;
  settings.size = 30;
  settings.name = "Face";
  settings.color = {1.0f, 0.5f, 0.0f, 1.0f};
  settings.verticalMargin = 0.5f;
  text.ApplyFontSettings(settings, 2.0f);  // disabled: nothing changes
  EXPECT_EQ(text.size, 20);
  settings.enable = true;
  text.ApplyFontSettings(settings, 2.0f);
  EXPECT_EQ(text.size, 60);
  EXPECT_EQ(text.fontName, "Face");
  EXPECT_EQ(text.color, GetColor(255, 127, 0));
  EXPECT_EQ(text.lineGap, 15);             // the record's own size, unscaled
  text.ApplyFontSettings(settings, 9.0f);  // 270 is out of range
  EXPECT_EQ(text.size, 60);
}

TEST_F(TextTest, ATextOpeningWithABracketIsIndentedWhenTheHostAsks) {
  struct Case {
    std::string text;
    bool setting;
    bool indent;
  };
  const std::vector<Case> cases = {
      {"「あいう」", true, true},   {"（あい", true, true},    {"【あい", true, true},
      {"『あい", true, true},       {"「あ", true, false},     {"あ「いう」", true, false},
      {"「あいう」", false, false}, {"abc「def", true, false},
  };
  for (const Case& c : cases) {
    UseScriptHost(c.setting);
    CText text;
    text.SetText(c.text);
    EXPECT_EQ(text.indent, c.indent) << c.text;
    EXPECT_EQ(text.readPosition, 0);
  }
  RemoveStoryHosts();
  CText text;
  text.SetText("「あいう」");
  EXPECT_FALSE(text.indent);
}

TEST_F(TextTest, SetNumberPadsWithSpaces) {
  CText text;
  for (const auto& [value, width, shown] :
       {std::tuple{42, 5, "   42"}, std::tuple{-7, 0, "-7"}, std::tuple{123456, 3, "123456"},
        std::tuple{-2147483647 - 1, 0, "-2147483648"}}) {
    text.SetNumber(value, width);
    EXPECT_EQ(text.text, shown);
  }
}

TEST_F(TextTest, ALongTextIsCutAtTheLastWholeCharacterThatFits) {
  std::string longText;
  while (longText.size() < 30000) longText += "あ";
  CText text;
  text.SetText(longText);
  EXPECT_EQ(text.text.size(), 24573u);  // 8191 characters of 3 bytes
  EXPECT_EQ(text.textLength, 24573);
  EXPECT_EQ(text.segments.size(), 8191u);
  EXPECT_TRUE(log_.Has("Warning:"));
  // NextChar reads the same text as the layout did, and ends with it.
  text.readPosition = 24570;
  EXPECT_EQ(text.NextChar(), "あ");
  EXPECT_EQ(text.NextChar(), "");

  // A text ends at its first NUL, and a lead byte at the end gives only what is there.
  text.SetText(std::string("ab\0cd", 5));
  EXPECT_EQ(text.text, "ab");
  text.SetText("a\xE3");
  EXPECT_EQ(text.NextChar(), "a");
  EXPECT_EQ(text.NextChar(), "\xE3");
  EXPECT_EQ(text.NextChar(), "");
}

TEST_F(TextTest, DrawLinesRevealsCharacterByCharacter) {
  CText text;
  UseTestFont(text);
  text.SetText("あ、い");
  for (const auto& [time, shown] :
       {std::pair{0, "あ"}, std::pair{2, "あ"}, std::pair{3, "あ、"}, std::pair{14, "あ、"},
        std::pair{15, "あ、い"}, std::pair{1, "あ、い"}}) {
    text.DrawLines(0, 0, time, 1.0f, true);
    EXPECT_EQ(text.lines[0], shown) << time;
  }

  // "\n" markers and line feeds break the line and take no time; a backslash hides the
  // character after it.
  text.SetText("ab\\ncd\\x\nef");
  text.DrawLines(0, 0, 100, 1.0f, true);
  EXPECT_EQ(text.lineIndex, 2);
  EXPECT_EQ(text.lines[0], "ab");
  EXPECT_EQ(text.lines[1], "cd");
  EXPECT_EQ(text.lines[2], "ef");
  EXPECT_EQ(text.revealTime, 18);

  // A wait of 0 or less reveals everything at once and still ends.
  for (const int32_t wait : {0, -3}) {
    text.charWait = wait;
    text.SetText("abc\ndef");
    text.DrawLines(0, 0, 0, 1.0f, true);
    EXPECT_EQ(text.lines[1], "def") << wait;
  }
}

TEST_F(TextTest, DrawLinesStopsAtTheLineLimit) {
  std::string many;
  for (int i = 0; i < 25; ++i) many += std::to_string(i) + "\n";
  for (const auto& [limit, lastFilled] :
       {std::pair{100, 19}, std::pair{20, 19}, std::pair{3, 2}, std::pair{0, -1}}) {
    CText text;
    UseTestFont(text);
    text.lineLimit = limit;
    text.SetText(many);
    text.DrawLines(0, 0, 1000, 1.0f, false);
    for (int i = 0; i < CText::kLineStrings; ++i) {
      EXPECT_EQ(text.lines[static_cast<size_t>(i)], i <= lastFilled ? std::to_string(i) : "")
          << limit << " " << i;
    }
    EXPECT_EQ(text.lineIndex, lastFilled + 1) << limit;
  }
  // Indented lines start with an ideographic space.
  UseScriptHost(true);
  CText text;
  UseTestFont(text);
  text.SetText("「あいう\nえ");
  text.DrawLines(0, 0, 100, 1.0f, false);
  EXPECT_EQ(text.lines[1], "　え");
  EXPECT_EQ(text.endX, 20);  // the width of the last line
  EXPECT_EQ(text.endY, text.lineHeight);
}

TEST_F(TextTest, DrawShowsWhatIsDueAndReportsWhereItEnded) {
  CText text;
  UseTestFont(text);
  text.x = 7;
  text.y = 2;
  text.Draw(0, 0, 100, 1.0f);  // no text: nothing
  EXPECT_FALSE(text.allShown);
  EXPECT_EQ(text.GetWidth(), 0);
  text.SetText("ab\ncd\\nx");
  // Up to the marker "\n": "ab", a line feed (no glyph in the test font) and "cd".
  EXPECT_EQ(text.GetWidth(), 40);

  KitTestResetCallLog();
  text.Draw(0.5f, 0, 3, 1.0f);
  EXPECT_EQ(KitTestCallCount(KitCall::DrawExtendStringToHandle), 2);
  EXPECT_FALSE(text.allShown);
  EXPECT_EQ(text.endX, 7 + 10 + 16);  // object x + segment x + size
  EXPECT_EQ(text.endY, 2);
  EXPECT_EQ(text.largestShownY, 0);
  text.Draw(0, 0, 1000, 1.0f);
  EXPECT_TRUE(text.allShown);
  EXPECT_EQ(text.largestShownY, 20);
  EXPECT_EQ(text.endX, 7 + 40 + 16);
  EXPECT_EQ(text.endY, 2 + 20);
  text.SetText("z");
  EXPECT_FALSE(text.allShown);
  EXPECT_EQ(text.largestShownY, 0);
}

// Draw stops at the first segment not yet due: the ruby holds its base back until both show.
TEST_F(TextTest, RubyAndBaseAppearTogether) {
  CText text;
  UseTestFont(text);
  text.SetText("<RUBY text=\"かな\">漢字</RUBY>x");
  for (const auto& [time, glyphs] : {std::pair{5, 0}, std::pair{6, 4}}) {
    KitTestResetCallLog();
    text.Draw(0, 0, time, 1.0f);
    EXPECT_EQ(KitTestCallCount(KitCall::DrawExtendStringToHandle), glyphs) << time;
  }
}

TEST_F(TextTest, EachActionFiresOncePerText) {
  CGameData data;
  g_gameData = &data;
  for (const char* name : {"se.wav", "h.wav", "g.wav", "k.wav", "m.wav"}) {
    folder_.Write(name, MakeToneWav(48000));
  }
  g_dataFolder = folder_.Path().string() + "/";
  g_saveDataFolder = g_dataFolder + "save/";
  KitTestSetManualMixer(true);
  CSE se;
  CHSE hse;
  CBGM bgm;
  CBackgroundSE backgroundSe;
  CBackgroundHSE backgroundHse;
  int32_t quakeFrames = 0;
  int32_t quakeAmplitude = 0;
  UseScriptHost(true);
  g_soundHost.se = &se;
  g_soundHost.hse = &hse;
  g_soundHost.seCount = 1;
  g_soundHost.bgm = &bgm;
  g_soundHost.backgroundSe = &backgroundSe;
  g_soundHost.backgroundHse = &backgroundHse;
  g_screenHost.quakeFrames = &quakeFrames;
  g_screenHost.quakeAmplitude = &quakeAmplitude;

  CText text;
  UseTestFont(text);
  text.SetText(
      "abc<SE file=\"se.wav\">d<HSE file=\"h.wav\"><BGSE file=\"g.wav\"><BGHSE file=\"k.wav\">"
      "<BGM file=\"m.wav\" loopin=5 loopout=9><SHAKE time=30 power=4>e");
  KitTestResetCallLog();
  text.Draw(0, 0, 5, 1.0f);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 0);
  // The sound effect is due at 6, the rest by 100.
  for (const auto& [time, plays] :
       {std::pair{6, 1}, std::pair{6, 1}, std::pair{100, 5}, std::pair{3, 5}}) {
    text.Draw(0, 0, time, 1.0f);
    EXPECT_EQ(KitTestCallCount(KitCall::LoadSoundMem), plays) << time;
    EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), plays) << time;
  }
  // A new name goes to the other object of a cross-fading channel.
  const CSound* started[] = {&se, &hse, &backgroundSe.objects[1], &backgroundHse.objects[1],
                             &bgm.objects[1]};
  for (const CSound* sound : started) EXPECT_EQ(CheckSoundMem(sound->handle), 1);
  EXPECT_EQ(backgroundSe.name, "g.wav");
  EXPECT_EQ(bgm.name, "m.wav");
  EXPECT_EQ(bgm.loopStart, 5);
  EXPECT_EQ(quakeFrames, 30);
  EXPECT_EQ(quakeAmplitude, 4);
  GameSaveRecord& record = *data.gameSaveRecord;
  EXPECT_EQ(record.backgroundSeState.playing, 1);
  EXPECT_EQ(record.backgroundHseState.playing, 1);

  // A new text arms its actions again once the sound's cooldown has passed with a frame; the
  // closing tags stop, fade and calm.
  StepSoundRegistry();
  text.SetText("<SE file=\"se.wav\"/>");
  text.Draw(0, 0, 0, 1.0f);
  EXPECT_EQ(KitTestCallCount(KitCall::PlaySoundMem), 6);
  record.bgmState.playing = 1;
  backgroundSe.objects[1].factor = 0.5f;
  text.SetText("</SE></HSE></BGSE></BGHSE></BGM></SHAKE>");
  text.Draw(0, 0, 0, 1.0f);
  EXPECT_EQ(CheckSoundMem(se.handle), 0);
  EXPECT_EQ(CheckSoundMem(hse.handle), 0);
  EXPECT_EQ(CheckSoundMem(bgm.objects[1].handle), 0);
  EXPECT_EQ(record.backgroundSeState.playing, 0);
  EXPECT_EQ(record.backgroundHseState.playing, 0);
  EXPECT_EQ(record.bgmState.playing, 0);
  EXPECT_EQ(bgm.name, "");
  const CSound& faded = backgroundSe.objects[1];
  EXPECT_EQ(faded.fadeStart, 0.5f);
  EXPECT_EQ(faded.fadeTarget, 0.0f);
  EXPECT_EQ(faded.fadeLength, 120);
  EXPECT_EQ(faded.fadeRemaining, 120);
  EXPECT_EQ(backgroundHse.objects[1].fadeRemaining, 120);
  EXPECT_EQ(quakeFrames, 0);
  EXPECT_EQ(quakeAmplitude, 8);
  g_screenHost = ScreenHost();
  g_soundHost = SoundHost();
  g_gameData = nullptr;
  KitTestSetManualMixer(false);
  g_dataFolder.clear();
  g_saveDataFolder.clear();
}

// Pixels of glyph copies: each copy is the test font's solid 8 x 16 block one dot right of its
// position, in a colour at a blend parameter, drawn over what is there in the normal mode.
struct Copy {
  int x, y;
  KitPixel colour;
  int p;
};

class TextPixelTest : public TextFontFixture {
 protected:
  static constexpr int kSize = 60;
  void SetUp() override {
    TextFontFixture::SetUp();
    InitGraph();
    target_ = MakeScreen(kSize, kSize, true);
    SetDrawScreen(target_);
    ClearDrawScreen();
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
  }
  void TearDown() override {
    InitGraph();
    TextFontFixture::TearDown();
  }

  static std::vector<KitPixel> Expected(const std::vector<Copy>& copies) {
    std::vector<KitPixel> canvas(kSize * kSize, kEmpty);
    for (const Copy& c : copies) {
      for (int y = c.y; y < c.y + 16; ++y) {
        for (int x = c.x + 1; x < c.x + 9; ++x) {
          if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
          KitPixel& dot = canvas[static_cast<size_t>(y * kSize + x)];
          dot = Over(c.colour, dot, c.p);
        }
      }
    }
    return canvas;
  }
  void ExpectCanvas(const std::vector<Copy>& copies) const {
    const std::vector<KitPixel> expected = Expected(copies);
    int wrong = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const KitPixel got = KitTestReadPixel(target_, x, y);
        const KitPixel want = expected[static_cast<size_t>(y * kSize + x)];
        if (got != want && ++wrong <= 3) {
          ADD_FAILURE() << "(" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g)
                        << "," << int(got.b) << "," << int(got.a) << ", expected " << int(want.r)
                        << "," << int(want.g) << "," << int(want.b) << "," << int(want.a);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  int target_ = -1;
  static constexpr KitPixel kWhite{255, 255, 255, 255};
  static constexpr KitPixel kBlue{0, 0, 255, 255};
  static constexpr KitPixel kRed{255, 0, 0, 255};
};

// The eight offsets of a ring at distance d, in drawing order; bold widens the right side.
std::vector<std::pair<int, int>> Ring(int d, int bold) {
  return {{-d, 0},  {d + bold, 0}, {0, d},        {0, -d},
          {-d, -d}, {-d, d},       {d + bold, d}, {d + bold, -d}};
}

TEST_F(TextPixelTest, GlyphEdgeRingsShadowAndBoldByPixels) {
  CGlobalConfig options;
  options.drawOffsetX = 3;
  options.drawOffsetY = -2;
  g_globalConfig = &options;
  for (const float alpha : {1.0f, 0.5f}) {
    SCOPED_TRACE(alpha);
    ClearDrawScreen();
    CText text;
    UseTestFont(text);
    text.x = 10;
    text.y = 5;
    text.edge = text.bold = text.shadow = true;
    text.edgeColor = GetColor(0, 0, 255);
    text.shadowColor = GetColor(255, 0, 0);
    text.SetText("A");
    text.Draw(10.5f, 15.7f, 0, alpha);
    // x0 = 3 + 10 + 0 + 10.5, y0 = -2 + 5 + 0 + 15.7, truncated.
    const int x0 = 23;
    const int y0 = 18;
    const int a = static_cast<int>(alpha * 255.0f);
    std::vector<Copy> copies = {{x0 + 3, y0 + 3, kRed, a}};
    for (const auto& [d, factor] : {std::pair{1, 0.6f}, std::pair{2, 0.3f}}) {
      for (const auto& [dx, dy] : Ring(d, 1)) {
        copies.push_back({x0 + dx, y0 + dy, kBlue, static_cast<int>(alpha * 255.0f * factor)});
      }
    }
    copies.push_back({x0 + 1, y0, kWhite, a});
    copies.push_back({x0, y0, kWhite, a});
    ExpectCanvas(copies);
  }
  g_globalConfig = nullptr;
}

// DrawString puts the shadow under the edge ring; the line slots draw the ring first and the
// shadow over it. Shadows lie size / 10 + 1 down and right.
TEST_F(TextPixelTest, StringAndLineShadowsLieOnOppositeSidesOfTheEdge) {
  CText text;
  UseTestFont(text);
  text.edge = text.shadow = true;
  text.edgeColor = GetColor(0, 0, 255);
  text.shadowColor = GetColor(255, 0, 0);
  text.SetText("A");
  const int x0 = 20;
  const int y0 = 10;
  const int shift = 2;  // int(16 / 10 + 1)

  std::vector<Copy> string = {{x0 + shift, y0 + shift, kRed, 127}};
  std::vector<Copy> lines;
  for (const auto& [dx, dy] : Ring(2, 0)) {
    string.push_back({x0 + dx, y0 + dy, kBlue, 255});
    lines.push_back({x0 + dx, y0 + dy, kBlue, 255});
  }
  lines.push_back({x0 + shift, y0 + shift, kRed, 127});
  string.push_back({x0, y0, kWhite, 255});
  lines.push_back({x0, y0, kWhite, 255});

  text.DrawString(static_cast<float>(x0), static_cast<float>(y0), 1.0f);
  ExpectCanvas(string);
  ClearDrawScreen();
  text.DrawLines(static_cast<float>(x0), static_cast<float>(y0), 100, 1.0f, false);
  ExpectCanvas(lines);
}

TEST_F(TextPixelTest, GaijiIsDrawnOpaqueWithoutTheObjectOrigin) {
  UseScriptHost(true);
  auto* picture = new CSurface();  // the host deletes its gaiji
  picture->CreateScreen(4, 4);
  const KitPixel green{0, 200, 0, 255};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) KitTestWritePixel(picture->graph, x, y, green);
  }
  script_->gaiji[19] = picture;
  CText text;
  UseTestFont(text);
  text.x = 100;  // not applied to gaiji
  text.SetText("<GAIJI no=19><GAIJI no=20><GAIJI no=-1>");
  text.Draw(30, 10, 0, 0.25f);
  EXPECT_EQ(KitTestReadPixel(target_, 30, 10), green);
  EXPECT_EQ(KitTestReadPixel(target_, 33, 13), green);
  EXPECT_EQ(KitTestReadPixel(target_, 34, 10), kEmpty);
  EXPECT_TRUE(text.allShown);
}

// The default face: characters advance by the widths the kit reports, and the glyphs stay in
// the laid-out box.
TEST_F(TextPixelTest, JapaneseInTheDefaultFaceAdvancesByTheKitWidths) {
  CText text;
  text.SetupFont();
  ASSERT_NE(text.fontHandle, -1);
  const std::string sentence = "日本語の文章です。";
  text.SetText(sentence);
  ASSERT_EQ(text.segments.size(), 9u);
  int32_t total = 0;
  for (size_t i = 0; i < text.segments.size(); ++i) {
    const TextSegment& s = text.segments[i];
    EXPECT_EQ(s.x, total) << i;
    EXPECT_EQ(s.y, 0);
    const int width =
        GetDrawStringWidthToHandle(s.text.c_str(), static_cast<int>(s.text.size()), s.fontHandle);
    EXPECT_GT(width, 0);
    total += width;
  }
  const int canvas = MakeScreen(400, 60, true);
  SetDrawScreen(canvas);
  ClearDrawScreen();
  text.Draw(10, 10, 1000, 1.0f);
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (KitTestReadPixel(canvas, x, y) == kEmpty) continue;
      const bool inBox = x >= 10 && x < 10 + total && y >= 10 && y < 10 + text.textHeight;
      ++(inBox ? inside : outside);
    }
  }
  EXPECT_GT(inside, 9 * 20);
  EXPECT_EQ(outside, 0);
}

}  // namespace

// Number displays: counting, digit strings, the right-to-left layout with group gaps and a
// leading scale, popups, strips of cells from the sprite cache and digits from sprite motions.
#include "display/figure/figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/asset_drawing.h"
#include "base/rand.h"
#include "display/blend_mode.h"
#include "display/figure/digit_walk.h"
#include "display/motion_writer.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// An opaque colour drawn over an empty dot in the normal mode with blend parameter p.
KitPixel Drawn(KitPixel c, int p) {
  return {static_cast<uint8_t>(Div255(c.r * p)), static_cast<uint8_t>(Div255(c.g * p)),
          static_cast<uint8_t>(Div255(c.b * p)), static_cast<uint8_t>(Div255(255 * p))};
}

// A distinct opaque colour for each picture number (0..9 digits, 10 plus, 11 minus).
KitPixel SymbolColour(int symbol) {
  return {static_cast<uint8_t>(20 + 20 * symbol), static_cast<uint8_t>(250 - 20 * symbol),
          static_cast<uint8_t>(7 * symbol), 255};
}

constexpr KitPixel kEmpty{0, 0, 0, 0};

// Fills `graph` with `cells` cells of w x h side by side (or stacked), cell i in the colour of
// picture number first + i.
void FillCells(int graph, int cells, int w, int h, bool stacked, int first = 0) {
  for (int cell = 0; cell < cells; ++cell) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        KitTestWritePixel(graph, stacked ? x : cell * w + x, stacked ? cell * h + y : y,
                          SymbolColour(first + cell));
      }
    }
  }
}

// Dots of one picture number along a row, from `left` on.
struct Span {
  int left, width, symbol;
};

class FigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraph();
    SetBackBufferSize(640, 480);
    // Digit strips: ten cells of 4 x 6 in a row, and the same stacked in a column.
    for (bool stacked : {false, true}) {
      const int strip = stacked ? MakeScreen(4, 60, true) : MakeScreen(40, 6, true);
      FillCells(strip, 10, 4, 6, stacked);
      ASSERT_TRUE(WritePng(strip, folder_ / (stacked ? "column.png" : "digits.png")));
      DeleteGraph(strip);
    }
    // Separate images of 6 x 8 for CFigure: n0.png .. n9.png, n+.png, n-.png.
    for (int symbol = 0; symbol < 12; ++symbol) {
      const int image = MakeScreen(6, 8, true);
      FillCells(image, 1, 6, 8, false, symbol);
      const std::string suffix = symbol < 10 ? std::to_string(symbol) : symbol == 10 ? "+" : "-";
      ASSERT_TRUE(WritePng(image, folder_ / ("n" + suffix + ".png")));
      DeleteGraph(image);
    }

    target_ = MakeScreen(300, 100, true);
    SetDrawScreen(target_);
    ClearDrawScreen();
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
    g_spriteHost.cache = cache_.get();
    KitTestResetCallLog();
  }
  void TearDown() override {
    g_spriteHost = SpriteHost();
    cache_.reset();
    InitGraph();
  }

  // The picture number drawn at each x of row y, from `from` to `to`; -1 for an empty dot and -2
  // for a colour that is no picture's (drawn with blend parameter p).
  std::vector<int> RowSymbols(int y, int from, int to, int p = 255) const {
    std::vector<int> row;
    for (int x = from; x <= to; ++x) {
      const KitPixel dot = KitTestReadPixel(target_, x, y);
      int found = dot == kEmpty ? -1 : -2;
      for (int symbol = 0; symbol < 12; ++symbol) {
        if (dot == Drawn(SymbolColour(symbol), p)) found = symbol;
      }
      row.push_back(found);
    }
    return row;
  }
  // The expected row: the spans in the order they were drawn (a later one covers an earlier
  // one), empty elsewhere.
  static std::vector<int> Expected(int from, int to, const std::vector<Span>& spans) {
    std::vector<int> row(to - from + 1, -1);
    for (const Span& span : spans) {
      for (int x = span.left; x < span.left + span.width; ++x) {
        if (x >= from && x <= to) row[x - from] = span.symbol;
      }
    }
    return row;
  }

  int KitDraws() const {
    return KitTestCallCount(KitCall::DrawRectGraph) +
           KitTestCallCount(KitCall::DrawRectExtendGraph) +
           KitTestCallCount(KitCall::DrawExtendGraph);
  }

  TempFolder folder_{"figure"};
  DataFolders data_{folder_.Path().string()};
  LogCapture log_;
  std::unique_ptr<CSpriteHandler> cache_ = std::make_unique<CSpriteHandler>();
  int target_ = -1;
};

TEST_F(FigureTest, CountsTowardTheNewValue) {
  enum Kind { kFigure, kSurface, kSprite };
  struct Case {
    const char* what;
    Kind kind;
    int64_t from, to;
    // noCounting for CSurfaceFigure, popup for the others.
    bool instant;
    // The digit string after each of the first draws.
    std::vector<std::string> shown;
  } cases[] = {
      // 50 + int(-50), then 50 + int(-50 / 1.08) and so on.
      {"up by 50", kSurface, 0, 50, false, {"0", "4", "8", "11", "14"}},
      {"down by 50", kSurface, 50, 0, false, {"50", "46", "42", "39", "36"}},
      // The count starts a million below: 5,000,000 - 1,000,000, then - int(1,000,000 / 1.08).
      {"clamped", kSurface, 0, 5000000, false, {"4000000", "4074075"}},
      {"no counting", kSurface, 0, 5000000, true, {"5000000", "5000000"}},
      {"sprite figure clamped", kSprite, 0, 5000000, false, {"4000000", "4074075"}},
      {"sprite figure popup", kSprite, 0, 42, true, {"42"}},
      // CFigure starts at the old value whatever the distance.
      {"figure unclamped", kFigure, 0, 5000000, false, {"0", "370371"}},
      {"figure popup", kFigure, 0, 12, true, {"12"}},
  };
  CSprite emptySprite;
  for (const Case& c : cases) {
    CFigure figure;
    CSurfaceFigure surfaceFigure;
    CSpriteFigure spriteFigure;
    ASSERT_TRUE(surfaceFigure.Load(10, "digits.png"));
    spriteFigure.sprite = &emptySprite;
    figure.loaded = true;  // draws count without images
    figure.value = static_cast<int32_t>(c.from);
    figure.popup = c.instant;
    surfaceFigure.value = c.from;
    surfaceFigure.noCounting = c.instant;
    spriteFigure.value = c.from;
    spriteFigure.popup = c.instant;

    auto countTo = [&](int64_t value) {
      if (c.kind == kFigure) figure.CountTo(static_cast<int32_t>(value));
      if (c.kind == kSurface) surfaceFigure.CountTo(value);
      if (c.kind == kSprite) spriteFigure.CountTo(value);
    };
    auto draw = [&]() -> std::string {
      if (c.kind == kFigure) {
        figure.alpha = 255;  // the popup's fade must not unload it in the long run below
        figure.Draw(0, 0);
        return figure.digitString;
      }
      if (c.kind == kSurface) {
        surfaceFigure.Draw(0, 0, 1.0f, 1.0f, 1.0f);
        return surfaceFigure.digitString;
      }
      spriteFigure.Draw(0, 0);
      return spriteFigure.digitString;
    };

    countTo(c.to);
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(draw(), c.shown[i]) << c.what << ", draw " << i + 1;
    }
    // The count ends on the value and stays there.
    std::string last;
    for (int i = 0; i < 250; ++i) last = draw();
    EXPECT_EQ(last, std::to_string(c.to)) << c.what;
  }
}

TEST_F(FigureTest, SurfaceFigureSetValueShowsTheValueAtOnce) {
  CSurfaceFigure figure;
  ASSERT_TRUE(figure.Load(10, "digits.png"));
  figure.CountTo(10);
  figure.rolling = true;
  figure.SetValue(50);
  EXPECT_FALSE(figure.rolling);
  for (int i = 0; i < 2; ++i) {
    figure.Draw(0, 0, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(figure.digitString, "50") << "draw " << i + 1;
  }
}

TEST_F(FigureTest, ZeroWidthPadsTheDigitString) {
  struct Case {
    int32_t zeroWidth;
    int64_t value;
    const char* afterCountTo;
    const char* firstDraw;  // counting up from 0
  } cases[] = {
      {3, 7, "007", "000"},
      {3, 1234, "1234", "000"},
      {0, 7, "7", "0"},
      // The zeros go between the sign and the digits.
      {3, -7, "-07", "000"},
      {5, -1234, "-1234", "00000"},
  };
  for (const Case& c : cases) {
    CSurfaceFigure figure;
    ASSERT_TRUE(figure.Load(10, "digits.png"));
    figure.zeroWidth = c.zeroWidth;
    figure.CountTo(c.value);
    EXPECT_EQ(figure.digitString, c.afterCountTo) << c.value;
    figure.Draw(0, 0, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(figure.digitString, c.firstDraw) << c.value;
  }
}

TEST_F(FigureTest, GroupGapsFollowTheThirdAndSixthDigit) {
  CSurfaceFigure figure;
  ASSERT_TRUE(figure.Load(10, "digits.png"));
  figure.noCounting = true;
  figure.groupSize = 3;
  figure.groupGap = 8;
  figure.CountTo(1234567);
  figure.Draw(100, 10, 1.0f, 1.0f, 1.0f);
  // Cells of 4 dots from x = 100 leftwards, 8 more dots after "567" and after "234".
  EXPECT_EQ(
      RowSymbols(12, 50, 110),
      Expected(
          50, 110,
          {{100, 4, 7}, {96, 4, 6}, {92, 4, 5}, {80, 4, 4}, {76, 4, 3}, {72, 4, 2}, {60, 4, 1}}));
}

TEST_F(FigureTest, SurfaceFigureCutsRowsAndColumns) {
  struct Case {
    const char* file;
    int32_t cellWidth, cellHeight;
  } cases[] = {{"digits.png", 4, 6}, {"column.png", 4, 6}};
  for (const Case& c : cases) {
    ClearDrawScreen();
    CSurfaceFigure figure;
    ASSERT_TRUE(figure.Load(10, c.file)) << c.file;
    EXPECT_EQ(figure.cellWidth, c.cellWidth) << c.file;
    EXPECT_EQ(figure.cellHeight, c.cellHeight) << c.file;
    EXPECT_EQ(figure.name, c.file);
    figure.SetValue(93);
    figure.Draw(20, 30, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(RowSymbols(33, 14, 26), Expected(14, 26, {{20, 4, 3}, {16, 4, 9}})) << c.file;
  }
}

TEST_F(FigureTest, FailedSurfaceFigureReloadHoldsNoSpriteAndDrawsNothing) {
  CSurfaceFigure figure;
  ASSERT_TRUE(figure.Load(10, "digits.png"));
  figure.SetValue(5);

  // The missing file still takes a cache slot for its unloaded sprite; the figure gives it back.
  EXPECT_FALSE(figure.Load(10, "missing.png"));
  EXPECT_FALSE(figure.loaded);
  EXPECT_EQ(figure.sprite, nullptr);
  EXPECT_EQ(cache_->Get(0), nullptr);
  EXPECT_EQ(cache_->Get(1), nullptr);

  KitTestResetCallLog();
  figure.Draw(10, 10, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(KitDraws(), 0);

  // Without a main object there is no cache to load from.
  g_spriteHost.cache = nullptr;
  EXPECT_FALSE(figure.Load(10, "digits.png"));
  EXPECT_FALSE(figure.loaded);
}

TEST_F(FigureTest, SurfaceFigureRefusesCellCountsBelowOne) {
  for (int32_t cells : {0, -3}) {
    CSurfaceFigure figure;
    ASSERT_TRUE(figure.Load(10, "digits.png"));
    g_pendingLogText.clear();
    EXPECT_FALSE(figure.Load(cells, "digits.png")) << cells;
    EXPECT_FALSE(figure.loaded) << cells;
    EXPECT_EQ(figure.sprite, nullptr) << cells;
    EXPECT_TRUE(log_.Has("Error:")) << cells;
    EXPECT_EQ(cache_->Get(0), nullptr) << cells;
    figure.SetValue(5);
    figure.Draw(0, 0, 1.0f, 1.0f, 1.0f);
  }
}

TEST_F(FigureTest, RollingShowsANewNumberFromTheMainGeneratorEveryDraw) {
  CSurfaceFigure figure;
  ASSERT_TRUE(figure.Load(10, "digits.png"));
  figure.rolling = true;
  figure.rollMinimum = 100;
  figure.rollMaximum = 1000;

  CRand rand;
  CRand same;
  g_spriteHost.rand = &rand;
  for (int i = 0; i < 3; ++i) {
    figure.Draw(0, 0, 1.0f, 1.0f, 1.0f);
    const int32_t expected = same.Range(100, 1000);
    EXPECT_EQ(figure.value, expected);
    EXPECT_EQ(figure.digitString, std::to_string(expected));
  }

  // With no main object the lowest number of the roll shows.
  g_spriteHost.rand = nullptr;
  figure.Draw(0, 0, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(figure.digitString, "100");

  figure.CountTo(7);
  EXPECT_FALSE(figure.rolling);
}

// Images of 6 x 8 drawn with alpha 255 / 256, which the blend takes as 254.
constexpr int kFigureBlend = 254;

TEST_F(FigureTest, PopupShowsAPlusRisesFadesAndUnloadsAfterTwentyTwoDraws) {
  CFigure figure;
  figure.popup = true;
  figure.Load("n");
  ASSERT_TRUE(figure.digitImages[kFigurePlus].loaded);
  figure.spacing = 2;
  figure.CountTo(12);

  // "2" at x, then each step int((6 + 2) x 1) = 8 dots left: "1" at x - 8, the plus at x - 16.
  figure.Draw(100, 50);
  EXPECT_EQ(RowSymbols(53, 80, 108, kFigureBlend),
            Expected(80, 108, {{100, 6, 2}, {92, 6, 1}, {84, 6, kFigurePlus}}));
  EXPECT_EQ(figure.rise, -1);
  EXPECT_EQ(figure.alpha, 243);

  for (int i = 2; i <= 22; ++i) {
    ASSERT_TRUE(figure.loaded) << "before draw " << i;
    KitTestResetCallLog();
    figure.Draw(100, 50);
    EXPECT_EQ(KitDraws(), 3) << "draw " << i;
  }
  // The 22nd draw was the last: 255 - 22 x 12 = -9, which ends the popup at 0. It drew the plus
  // (the last picture drawn) 21 dots up.
  const std::vector<double> plus = KitTestLastArgs(KitCall::DrawExtendGraph);
  ASSERT_GE(plus.size(), 2u);
  EXPECT_EQ(plus[0], 84);
  EXPECT_EQ(plus[1], 29);
  EXPECT_EQ(figure.alpha, 0);
  EXPECT_FALSE(figure.loaded);
  KitTestResetCallLog();
  figure.Draw(100, 50);
  EXPECT_EQ(KitDraws(), 0);
}

TEST_F(FigureTest, LeadingScaleTakesOnlyTheLeftmostCharacterMinusIncluded) {
  CFigure figure;
  figure.Load("n");
  ASSERT_TRUE(figure.digitImages[kFigureMinus].Load(false, true, true, "n-.png"));
  figure.spacing = 4;
  figure.leadingScaleOn = true;
  figure.leadingScale = 2.0f;
  figure.value = -12;
  figure.digitString = IntToString(-12);
  figure.Draw(100, 40);

  // Steps of 6 + 4 dots at the base scale: "2" at 100, "1" at 90, and the minus at 80 doubled to
  // 12 x 16 about its own centre (3, 4): from (77, 36).
  EXPECT_EQ(RowSymbols(44, 74, 108, kFigureBlend),
            Expected(74, 108, {{100, 6, 2}, {90, 6, 1}, {77, 12, kFigureMinus}}));
  const KitPixel minus = Drawn(SymbolColour(kFigureMinus), kFigureBlend);
  const KitPixel one = Drawn(SymbolColour(1), kFigureBlend);
  EXPECT_EQ(KitTestReadPixel(target_, 80, 36), minus);
  EXPECT_EQ(KitTestReadPixel(target_, 80, 51), minus);
  EXPECT_EQ(KitTestReadPixel(target_, 80, 35), kEmpty);
  EXPECT_EQ(KitTestReadPixel(target_, 80, 52), kEmpty);
  EXPECT_EQ(KitTestReadPixel(target_, 92, 40), one);
  EXPECT_EQ(KitTestReadPixel(target_, 92, 47), one);
  EXPECT_EQ(KitTestReadPixel(target_, 92, 39), kEmpty);
  EXPECT_EQ(KitTestReadPixel(target_, 92, 48), kEmpty);
}

TEST_F(FigureTest, SpriteFigureDrawsTheMotionOfEachCharacter) {
  // A profile sprite built in place: source 0 is a row of twelve 4 x 6 cells, and motion i draws
  // cell i at the sprite's position.
  CSprite sprite;
  sprite.kind = kSpriteProfile;
  sprite.loaded = true;
  sprite.sources[0] = std::make_unique<CSurface>();
  sprite.sources[0]->CreateScreen(48, 6);
  FillCells(sprite.sources[0]->graph, 12, 4, 6, false);
  for (int symbol = 0; symbol < 12; ++symbol) {
    MotionHeader header = ValidHeader();
    header.partCount = 2;
    MotionWriter motion(header);
    motion.Part(1, -1, -1).Part(0, 0, -1);
    motion.Chunk("AREA", {4 * symbol, 0, 4 * symbol + 4, 6}).Chunk("PCID", {0});
    sprite.motions[symbol] = std::make_unique<CSpriteMotion>();
    ASSERT_TRUE(sprite.motions[symbol]->Load(true, false, motion.Parse())) << g_pendingLogText;
  }

  struct Case {
    int64_t value;
    bool popup;
    std::vector<Span> spans;
  } cases[] = {
      // Steps of 4 + 1 dots from x = 100 leftwards; the minus is motion 11.
      {-305, false, {{100, 4, 5}, {95, 4, 0}, {90, 4, 3}, {85, 4, kFigureMinus}}},
      // A popup puts the plus (motion 10) in front of a positive value.
      {42, true, {{100, 4, 2}, {95, 4, 4}, {90, 4, kFigurePlus}}},
  };
  for (const Case& c : cases) {
    ClearDrawScreen();
    CSpriteFigure figure;
    figure.sprite = &sprite;
    figure.digitWidth = 4;
    figure.spacing = 1;
    figure.popup = c.popup;
    figure.CountTo(c.value);
    figure.countDown = 0.0f;
    figure.Draw(100, 20);
    EXPECT_EQ(RowSymbols(22, 80, 106), Expected(80, 106, c.spans)) << c.value;
    EXPECT_EQ(RowSymbols(19, 80, 106), Expected(80, 106, {})) << c.value;
  }
}

}  // namespace

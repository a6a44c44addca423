// The sample game's story, headless: a copy of sample/ with its generated files, started as the
// program starts it, played frame by frame through the main object with clicks and keys, and
// read back from the main screen.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/asset_drawing.h"
#include "../../tools/choice_bars.h"
#include "../../tools/mina_figure.h"
#include "../../tools/rooftop_background.h"
#include "../../tools/story_speakers.h"
#include "../../tools/story_window.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/layers/adv_layer.h"
#include "adv/window/message_window.h"
#include "app/main_object.h"
#include "app/sample_game_fixture.h"
#include "app/start_up.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/spine/spine_object.h"
#include "display/sprite.h"
#include "io/button.h"
#include "io/button_set.h"
#include "io/imgui_backend.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "script/interpreter/script_host.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"
#include "support/imgui_clicks.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/scene_system2.h"
#include "system/extras/staff_roll_sub.h"
#include "system/extras/system_bgm_mode.h"
#include "system/extras/system_extra.h"
#include "system/extras/thumbnail_select.h"
#include "system/news/network_news.h"
#include "widgets/gauges/adv_otokogi_meter.h"
#include "widgets/gauges/adv_vibe_button.h"
#include "widgets/phone/ssg_item_panel.h"
#include "widgets/popups/information_display.h"
#include "widgets/popups/information_image_display.h"
#include "widgets/shop/shop_window.h"
#include "widgets/watergun/water_gun.h"

namespace {

namespace sw = story_window;
namespace ss = story_speakers;
namespace rb = rooftop_background;
namespace mf = mina_figure;
namespace cb = choice_bars;

// The story's lines in order: the speaker ("" for the narration) and the start of the text.
struct Line {
  const char* speaker;
  const char* opening;
};
constexpr Line kLines[] = {
    {"", "駅ビルの屋上から"}, {"", "フェンスに結んだ"},   {"ミナ", "ねえソウタ"},
    {"ソウタ", "予報では"},   {"ミナ", "これで"},         {"ソウタ", "待つのは"},
    {"ミナ", "……うん"},       {"", "日付が変わる"},       {"", "屋上の空気"},
    {"ソウタ", "来たぞ"},     {"ミナ", "本当だ"},         {"", "風車は一度"},
    {"ミナ", "回った"},       {"ソウタ", "明日も来よう"}, {"", "やがて東の空"},
    {"ミナ", "ねえ、明日も"}, {"ソウタ", "そしたら"},     {"", "二人は笑って"},
};
constexpr int kLineCount = static_cast<int>(std::size(kLines));
// After this line the choice opens; picking its first bar goes on with the lines above, the
// second with these two, which meet the others again at the line after them.
constexpr int kChoiceLine = 4;
constexpr Line kHomeLines[] = {{"ソウタ", "今夜はもう帰ろうか"}, {"ミナ", "やだ。あと少しだけ"}};
constexpr int kMidnightLine = 7;
// The next evening's chapter after the night's last line: two lines before its choice, the line
// of each answer, and the closing line, read before the screen goes black into the next night.
constexpr Line kChapterLines[] = {{"", "次の日の夕方も"}, {"ソウタ", "やっぱり、ここにいた"}};
constexpr Line kChapterAnswers[] = {{"ミナ", "うん。雨の音"}, {"ミナ", "うん。給水塔の下"}};
constexpr Line kChapterEnd = {"", "雨の音の向こうで"};
// The night's end after the chapter: the scene of the dawn and the pinwheel, and Sota's line as
// the medal is handed out; then the staff roll and the choice of the extras, whose last bar goes
// on to the next night.
constexpr Line kNightEndLines[] = {
    {"", "雨が上がると"}, {"ミナ", "見て、風車が"}, {"", "目を閉じると"}, {"ソウタ", "夜明けまで"}};
constexpr int kExtrasBars = 6;
// A dot inside the scene list's first cell, the dawn scene's (scene.xml puts it at 190, 110).
constexpr int kFirstSceneCellX = 310, kFirstSceneCellY = 175;
constexpr int kGoingOnBar = 5;
// The choice's two bars, top to bottom: select.xml stacks them `kStep` apart around its middle.
constexpr int kBarTops[] = {cb::kMiddle - cb::kStep, cb::kMiddle};

struct Area {
  int left, top, right, bottom;
};
// Where the text rows (short of the prompt at their right) and the name box are drawn once the
// window is open.
constexpr Area kTextArea{sw::kTextX, sw::kTextY, sw::kPromptX - 20, sw::kPanelBottom - 30};
constexpr Area kNameArea{sw::kNameBoxX, sw::kNameBoxY, sw::kNameBoxX + sw::kNameBoxWidth,
                         sw::kNameBoxY + sw::kNameBoxHeight};

struct Colour {
  int r, g, b;
};
constexpr Colour Rgb(unsigned colour) {
  return {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
          static_cast<int>(colour & 0xFF)};
}
constexpr int Div255(int x) {
  return (x + 128 + ((x + 128) >> 8)) >> 8;
}
// A colour at `alpha` over an opaque one, as the kit blends premultiplied dots.
constexpr Colour Over(Colour top, int alpha, Colour under) {
  return {Div255(top.r * alpha) + Div255(under.r * (255 - alpha)),
          Div255(top.g * alpha) + Div255(under.g * (255 - alpha)),
          Div255(top.b * alpha) + Div255(under.b * (255 - alpha))};
}

// The layers the story loads: the rooftop and Mina.
constexpr int kBackgroundLayer = 0, kMinaLayer = 1;
// The line before which Mina comes in, and where she stands: the picture's top-left on the
// screen once her walk is over (the layer's place is its centre's offset from the camera
// centre, the middle of the screen).
constexpr int kMinaLine = 2;
constexpr int kMinaLeft = sw::kScreenWidth / 2 - 380 - mf::kWidth / 2;
constexpr int kMinaTop = sw::kScreenHeight / 2 + 70 - mf::kHeight / 2;
constexpr int kMinaWalk = 100;  // dots from the left she walks in
// A dot on the fence's upper rail, off the posts and the pinwheel.
constexpr int kRailX = 600, kRailY = rb::kFenceTop + 2;
// The pinwheel on the rooftop's fence: its wheel above, its stick down to the fence's foot.
constexpr int kHubX = rb::kPinwheelFootX, kHubY = rb::kPinwheelFootY - night_scene::kWheelHeight;
constexpr Area kPinwheelArea{
    kHubX - rb::kWheelSize / 2, kHubY - rb::kWheelSize / 2, kHubX + rb::kWheelSize / 2,
    rb::kPinwheelFootY + night_scene::kStickBottom - night_scene::kStickOriginY};
// Its wheel alone, which turns on a layer of its own.
constexpr Area kWheelArea{kPinwheelArea.left, kPinwheelArea.top, kPinwheelArea.right,
                          kHubY + rb::kWheelSize / 2};
// A dot of the floor behind the panel, below the text and between the floor's seams.
constexpr int kFloorX = 700, kFloorY = sw::kPanelBottom - 14;

class SampleStory : public SampleGameTest {
 protected:
  // The opening is played through unless the test watches it. The tests read the screen after
  // their waits and clicks: the frames between are left undrawn, but for one a second.
  void Begin() override {
    SetDrawn(Drawn::kAfterWaits);
    if (playThroughOpening_) PlayThroughOpening();
  }

  // The opening's layers: the movie, then the title picture and the pinwheel's skeleton.
  static constexpr int kMovieLayer = 20, kTitleLayer = 10, kPinwheelLayer = 11;
  // A click cuts the movie short; the title takes no click for its first 30 frames, then one
  // click lets the title fade away and the story begin. Returns as its first line shows.
  void PlayThroughOpening() {
    Frames(1);
    ASSERT_NE(Layer(kMovieLayer), nullptr) << "the opening movie plays";
    Click();
    ASSERT_NE(Layer(kPinwheelLayer), nullptr) << "the title shows";
    Frames(40);
    Click();
    for (int i = 0; i < 60 && !ShowsLine(0); ++i) Frames(1);
    ASSERT_TRUE(ShowsLine(0)) << Text();
  }
  // The player starts the game again over the same user folder, the opening played through as
  // at the start.
  void Restart() {
    SampleSession::Restart();
    if (playThroughOpening_) PlayThroughOpening();
  }

  bool Shows(const Line& line) const {
    return Text().rfind(line.opening, 0) == 0 ||
           // The first line opens with the tag that starts the music.
           Text().find(line.opening) != std::string::npos;
  }
  bool ShowsLine(int line) const { return Shows(kLines[line]); }

  // A click on the middle of a bar of the open choice, once the choice takes input; then the
  // frames for which the pick holds the input back.
  void Choose(int bar) {
    Frames(20);
    ClickChoiceBar(bar);
    Frames(30);
  }
  void Key(int key) {
    Press([key](bool down) { down ? KitTestKeyDown(key) : KitTestKeyUp(key); });
  }
  // From the night's last line a click leads into the chapter: its picture's wait passes before
  // its first line shows.
  void EnterChapter() {
    if (!Shows(kChapterLines[0])) ReadTheLastLine();
  }
  // A chapter's last line stays on a lit screen until it is read; its click lets the screen fade
  // to black, and the next chapter's first line follows.
  void ReadTheLastLine() {
    const std::string before = Text();
    Whole();
    Click();
    for (int i = 0; i < 400 && (Text() == before || Text().empty()); ++i) Frames(1);
  }
  // From the night's last line through the next evening's chapter, where bar `bar` is picked,
  // to the next night's first line.
  void PlayThroughChapter(int bar) {
    PlayToTheExtras(bar);
    GoOnFromTheExtras();
  }
  // From the night's first line to its last.
  void ReadTheNight() {
    for (int line = 1; line < kLineCount; ++line) NextLine();
  }
  // From the night's last line into the next evening's chapter, where bar `bar` of its choice is
  // picked, to the answer's line. The choice opens after the chapter's second line; its wait of
  // a second passes before the answer's line.
  void AnswerTheEvening(int bar) {
    EnterChapter();
    ASSERT_TRUE(Shows(kChapterLines[0])) << Text();
    NextLine();
    ASSERT_TRUE(Shows(kChapterLines[1])) << Text();
    Whole();
    Click();
    ASSERT_TRUE(ChoiceOpen());
    Choose(bar);
    for (int i = 0; i < 120 && !Shows(kChapterAnswers[bar]); ++i) Frames(1);
    ASSERT_TRUE(Shows(kChapterAnswers[bar])) << Text();
  }
  // From the answer's line to the chapter's closing line.
  void ToTheEveningsEnd() {
    NextLine();
    ASSERT_TRUE(Shows(kChapterEnd)) << Text();
  }
  // From the night's last line through the next evening's chapter and the night's end to the
  // extras' choice.
  void PlayToTheExtras(int bar) {
    AnswerTheEvening(bar);
    ToTheEveningsEnd();
    ReadTheLastLine();
    PlayToTheChoiceOfTheExtras();
  }
  // A bar of an open choice of `count` bars: select.xml stacks them around its middle.
  void ChooseOf(int bar, int count) {
    Frames(20);
    ClickAt(cb::kLeft + cb::kWidth / 2,
            cb::kMiddle - cb::kStep * count / 2 + bar * cb::kStep + cb::kHeight / 2);
    Frames(30);
  }
  // The staff roll rises until its last line has crossed the screen; then the extras' choice.
  void WaitForTheExtras() {
    for (int i = 0; i < 1800 && !ChoiceOpen(); ++i) Frames(1);
    ASSERT_TRUE(ChoiceOpen());
  }
  // From the night's end's first line through its scene, the staff roll and the extras' choice,
  // where the player goes on, to the next night's first line.
  void PlayThroughNightsEnd() {
    PlayToTheChoiceOfTheExtras();
    GoOnFromTheExtras();
  }
  void PlayToTheChoiceOfTheExtras() {
    ASSERT_TRUE(Shows(kNightEndLines[0])) << Text();
    for (int line = 1; line < static_cast<int>(std::size(kNightEndLines)); ++line) {
      NextLine();
      ASSERT_TRUE(Shows(kNightEndLines[line])) << Text();
    }
    Whole();
    Click();
    WaitForTheExtras();
  }
  void GoOnFromTheExtras() {
    ChooseOf(kGoingOnBar, kExtrasBars);
    for (int i = 0; i < 200 && !ShowsLine(0); ++i) Frames(1);
  }
  // A click when the line is still typing: it comes out whole.
  void Whole() {
    if (!MessageWindow()->IsMessageComplete()) Click();
    ASSERT_TRUE(MessageWindow()->IsMessageComplete());
  }
  // Clicks until the next line is shown: one click completes a line still typing, the next
  // one moves on; the window keeps the line before while a choice is open, where the first bar
  // is picked.
  void NextLine() {
    const std::string before = Text();
    for (int i = 0; i < 6 && (Text() == before || Text().empty()); ++i) {
      ChoiceOpen() ? Choose(0) : Click();
    }
    ASSERT_NE(Text(), before);
    ASSERT_FALSE(Text().empty());
  }

  KitPixel Pixel(int x, int y) const { return ScreenPixel(x, y); }
  bool Near(int x, int y, Colour c, int tolerance) const {
    const KitPixel p = Pixel(x, y);
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
  }
  // The panel is drawn at the player's window opacity.
  int PanelAlpha() const { return Config().windowAlpha * 255 / 100; }
  CAdvLayer* Layer(int n) const { return Main()->script ? Main()->script->GetLayer(n) : nullptr; }
  // Dots of the pinwheel's area that the screen shows otherwise than the rooftop's picture with
  // the wheel at rest over it.
  int DotsOffThePinwheelAtRest() const {
    const int rooftop = LoadGraph((root_ / "game/data/bg/night.png").string().c_str());
    const int wheel = LoadGraph((root_ / "game/data/bg/pinwheel.png").string().c_str());
    EXPECT_NE(rooftop, -1);
    EXPECT_NE(wheel, -1);
    int off = 0;
    for (int y = kPinwheelArea.top; y < kPinwheelArea.bottom; ++y) {
      for (int x = kPinwheelArea.left; x < kPinwheelArea.right; ++x) {
        const KitPixel under = KitTestReadPixel(rooftop, x, y);
        const KitPixel top = KitTestReadPixel(wheel, x - kWheelArea.left, y - kWheelArea.top);
        const auto over = [&top](int a, int b) { return a + Div255(b * (255 - top.a)); };
        const KitPixel shown = Pixel(x, y);
        off += std::abs(shown.r - over(top.r, under.r)) + std::abs(shown.g - over(top.g, under.g)) +
                   std::abs(shown.b - over(top.b, under.b)) >
               6;
      }
    }
    DeleteGraph(rooftop);
    DeleteGraph(wheel);
    return off;
  }
  // Whether the wheel's dots on the screen change over `frames` frames.
  bool WheelTurns(int frames) {
    auto dots = [this] {
      std::vector<KitPixel> shown;
      for (int y = kWheelArea.top; y < kWheelArea.bottom; ++y) {
        for (int x = kWheelArea.left; x < kWheelArea.right; ++x) shown.push_back(Pixel(x, y));
      }
      return shown;
    };
    const std::vector<KitPixel> before = dots();
    Frames(frames);
    return dots() != before;
  }
  // Dots in the area within `tolerance` of the colour on every component.
  int Count(const Area& area, int r, int g, int b, int tolerance = 24) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        const KitPixel p = Pixel(x, y);
        if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
            std::abs(p.b - b) <= tolerance) {
          ++count;
        }
      }
    }
    return count;
  }
  // The brightest of the darkest components over the area: near 255 where white text is drawn
  // whole, far below where it is dimmed.
  int Whitest(const Area& area) const {
    int whitest = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        const KitPixel p = Pixel(x, y);
        whitest = std::max(whitest, static_cast<int>(std::min({p.r, p.g, p.b})));
      }
    }
    return whitest;
  }
  int BrightDots(const Area& area) const { return Count(area, 255, 255, 255, 40); }

  bool playThroughOpening_ = true;
};

TEST_F(SampleStory, TheFirstSceneSlidesUpAndItsLinesTypeOut) {
  Frames(2);
  ASSERT_NE(MessageWindow(), nullptr);
  EXPECT_TRUE(ShowsLine(0)) << Text();
  EXPECT_GT(MessageWindow()->slideOffset, 0.0f) << "the window is still coming up";
  Frames(30);
  EXPECT_EQ(MessageWindow()->slideOffset, 0.0f);
  // The panel stands where the design puts it, over the roof's floor.
  const Colour panel = Over(Rgb(sw::kPanel), PanelAlpha(), Rgb(rb::kFloor));
  EXPECT_GT(
      Count({sw::kPanelLeft + 30, sw::kPanelBottom - 12, sw::kPanelLeft + 50, sw::kPanelBottom - 8},
            panel.r, panel.g, panel.b, 2),
      0);
  // The next line types out: more of it is drawn a few frames later, and it is not whole yet.
  Whole();
  Click();
  ASSERT_TRUE(ShowsLine(1)) << Text();
  const int early = BrightDots(kTextArea);
  Frames(6);
  const int later = BrightDots(kTextArea);
  EXPECT_GT(early, 0);
  EXPECT_GT(later, early);
  EXPECT_FALSE(MessageWindow()->IsMessageComplete());
  // A single frame stepped is left undrawn, and a read of the screen after it fails: no test
  // reads a stale picture.
  Frames(1);
  EXPECT_NONFATAL_FAILURE(Pixel(kFloorX, kFloorY), "left undrawn");
  DrawnFrame();
  Pixel(kFloorX, kFloorY);
}

TEST_F(SampleStory, TheRooftopLiesBehindThePanelAndMinaFadesInAsSheWalksOver) {
  Frames(34);
  ASSERT_TRUE(ShowsLine(0)) << Text();
  ASSERT_NE(Layer(kBackgroundLayer), nullptr);
  EXPECT_EQ(Layer(kMinaLayer), nullptr) << "Mina comes in with her first line";
  // The rooftop covers the screen dot for dot: its rail above the panel, its floor through it.
  EXPECT_TRUE(Near(kRailX, kRailY, Rgb(kDeep), 1));
  EXPECT_TRUE(Near(kFloorX, kFloorY, Over(Rgb(sw::kPanel), PanelAlpha(), Rgb(rb::kFloor)), 2));
  // A dot her coat covers all along her walk, shown on the rooftop until she comes.
  const int coatX = kMinaLeft - kMinaWalk / 2 + mf::kCoatX, coatY = kMinaTop + mf::kCoatY;
  const KitPixel before = Pixel(coatX, coatY);
  const Colour coat = Rgb(mf::kCoat);
  ASSERT_LT(before.r, coat.r - 10) << "the rooftop is darker in red than her coat";

  while (!ShowsLine(kMinaLine)) NextLine();
  const CAdvLayer* mina = Layer(kMinaLayer);
  ASSERT_NE(mina, nullptr);
  // She fades in over 30 frames as she walks 100 dots to the right over 60, easing out.
  float alpha = mina->GetWorldAlpha();
  int x = mina->GetScreenX(false, false);
  int red = Pixel(coatX, coatY).r;
  EXPECT_LT(alpha, 0.25f);
  EXPECT_LT(x, kMinaLeft - kMinaWalk / 2);
  for (int frame = 0; frame < 30; frame += 5) {
    SCOPED_TRACE(frame);
    Frames(5);
    EXPECT_GE(mina->GetWorldAlpha(), alpha);
    EXPECT_GT(mina->GetScreenX(false, false), x);
    EXPECT_GE(Pixel(coatX, coatY).r, red);
    alpha = mina->GetWorldAlpha();
    x = mina->GetScreenX(false, false);
    red = Pixel(coatX, coatY).r;
  }
  EXPECT_FLOAT_EQ(alpha, 1.0f);
  Frames(40);
  EXPECT_EQ(mina->GetScreenX(false, false), kMinaLeft);
  EXPECT_EQ(mina->GetScreenY(false, false), kMinaTop);
  EXPECT_TRUE(Near(coatX, coatY, coat, 1));
  EXPECT_TRUE(Near(kMinaLeft + mf::kCoatX, kMinaTop + mf::kCoatY, coat, 1));
  // Where her coat began as she came in, the rooftop shows again.
  EXPECT_FALSE(Near(kMinaLeft - kMinaWalk + mf::kCoatX - 40, coatY, coat, 8));
}

TEST_F(SampleStory, AClickEnterOrSpaceCompletesTheLineAndTheNextShowsTheNextLine) {
  struct Input {
    const char* what;
    std::function<void()> press;
  };
  const Input inputs[] = {
      {"click", [this] { Click(); }},
      {"Enter", [this] { Key(kKeyReturn); }},
      {"Space", [this] { Key(kKeySpace); }},
  };
  Frames(5);  // the window comes up, the first line types
  for (int line = 0; line < 3; ++line) {
    const Input& input = inputs[line];
    SCOPED_TRACE(input.what);
    ASSERT_TRUE(ShowsLine(line)) << Text();
    ASSERT_FALSE(MessageWindow()->IsMessageComplete()) << "typed out already";
    input.press();
    EXPECT_TRUE(ShowsLine(line)) << "completing keeps the line";
    EXPECT_TRUE(MessageWindow()->IsMessageComplete());
    const int whole = BrightDots(kTextArea) + Count(kTextArea, 255, 159, 122, 40);
    Frames(3);
    EXPECT_EQ(BrightDots(kTextArea) + Count(kTextArea, 255, 159, 122, 40), whole)
        << "the whole line is drawn";
    input.press();
    EXPECT_TRUE(ShowsLine(line + 1)) << Text();
  }
}

TEST_F(SampleStory, EachSpeakerIsNamedAndSpeaksInTheirColourAndTheNarrationHasNoName) {
  constexpr Colour kWhite{255, 255, 255};
  constexpr Colour kMina{ss::kMina.red, ss::kMina.green, ss::kMina.blue};
  constexpr Colour kSota{ss::kSota.red, ss::kSota.green, ss::kSota.blue};
  struct Case {
    int line;
    const Colour* name;  // what the name box shows; null for no name
    Colour text;
  };
  // Mina's name is written in the name box in the name font's white; Sota's plate carries his
  // name in his colour.
  const Case cases[] = {{0, nullptr, kWhite},
                        {2, &kWhite, kMina},
                        {3, &kSota, kSota},
                        {7, nullptr, kWhite},
                        {10, &kWhite, kMina}};
  const auto same = [](const Colour& a, const Colour& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
  };
  Frames(34);
  int line = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    while (line < c.line) {
      NextLine();
      ++line;
    }
    ASSERT_TRUE(ShowsLine(c.line)) << Text();
    Whole();
    Frames(40);  // a name falling away has gone
    for (const Colour& colour : {kWhite, kMina, kSota}) {
      const int inName = Count(kNameArea, colour.r, colour.g, colour.b);
      const int inText = Count(kTextArea, colour.r, colour.g, colour.b);
      if (c.name && same(*c.name, colour)) {
        EXPECT_GT(inName, 20) << colour.r << "," << colour.g << "," << colour.b;
      } else {
        EXPECT_EQ(inName, 0) << colour.r << "," << colour.g << "," << colour.b;
      }
      if (same(c.text, colour)) {
        EXPECT_GT(inText, 100) << colour.r << "," << colour.g << "," << colour.b;
      } else {
        EXPECT_EQ(inText, 0) << colour.r << "," << colour.g << "," << colour.b;
      }
    }
  }
}

TEST_F(SampleStory, TheStoryStartsOverWithReadLinesDimmedAlsoAfterARestart) {
  Frames(34);
  Whole();
  const int unread = Whitest(kTextArea);
  EXPECT_GT(unread, 220);
  for (int line = 1; line < kLineCount; ++line) {
    NextLine();
    if (line == 4) {
      EXPECT_NE(Text().find("これで1回目の夜"), std::string::npos) << Text();
    }
    if (line == kLineCount - 1) {
      // The last line is read on a lit screen, which goes black only after its click.
      Frames(180);
      EXPECT_GT(Whitest(kTextArea), 200);
    }
  }
  Whole();
  Click();
  Frames(120);
  EXPECT_EQ(Count({0, 0, sw::kScreenWidth, sw::kScreenHeight}, 0, 0, 0, 0),
            sw::kScreenWidth * sw::kScreenHeight);
  for (int i = 0; i < 400 && !Shows(kChapterLines[0]); ++i) Frames(1);
  PlayThroughChapter(0);
  // Back at the top: Mina gone, the rooftop fading in from black, the first line again, dimmed,
  // and the second night counted.
  ASSERT_TRUE(ShowsLine(0)) << Text();
  EXPECT_EQ(Layer(kMinaLayer), nullptr);
  ASSERT_NE(Layer(kBackgroundLayer), nullptr);
  EXPECT_LT(Pixel(kRailX, kRailY).b, Rgb(kDeep).b - 20) << "still dark";
  Frames(60);
  EXPECT_TRUE(Near(kRailX, kRailY, Rgb(kDeep), 1));
  Whole();
  EXPECT_LT(Whitest(kTextArea), 160);
  for (int line = 1; line <= 4; ++line) NextLine();
  EXPECT_NE(Text().find("これで2回目の夜"), std::string::npos) << Text();

  // A new run over the same user folder remembers what was read.
  Restart();
  Frames(34);
  ASSERT_TRUE(ShowsLine(0)) << Text();
  Whole();
  EXPECT_LT(Whitest(kTextArea), 160);
}

bool Plays(const CSound& sound) {
  return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
}

TEST_F(SampleStory, MusicAndRainPlayFromTheStartAndMinaSpeaksHerFirstLine) {
  KitTestSetManualMixer(true);
  Frames(34);
  ASSERT_TRUE(ShowsLine(0)) << Text();
  const GameSaveRecord& record = *g_gameData->gameSaveRecord;
  EXPECT_TRUE(Plays(Main()->bgm.Current()));
  EXPECT_STREQ(record.bgmState.name, "title\\theme.ogg");
  EXPECT_TRUE(Plays(Main()->se[0]));
  EXPECT_EQ(record.seState[0].inUse, 1);
  EXPECT_EQ(record.seState[0].loop, 1);
  EXPECT_STREQ(record.seState[0].name, "se\\rain.ogg");
  const std::vector<float> mix = KitTestMixSamples(4800);
  EXPECT_TRUE(std::any_of(mix.begin(), mix.end(), [](float s) { return s != 0.0f; }));
  // The rain is four seconds long and goes on past them.
  Frames(300);
  EXPECT_TRUE(Plays(Main()->se[0]));
  while (!ShowsLine(kMinaLine)) NextLine();
  EXPECT_EQ(Main()->script->playedVoices[0], "voice\\mina001.ogg");
  EXPECT_TRUE(Plays(Main()->voice[0].voice));
}

TEST_F(SampleStory, TheChoiceShowsTwoBarsAndTheSecondLeadsToItsOwnLines) {
  Frames(34);
  while (!ShowsLine(kChoiceLine)) NextLine();
  Whole();
  Click();
  ASSERT_TRUE(ChoiceOpen());
  Frames(20);
  // Each bar: its rim at the left edge, its fill inside, its text across the middle.
  const int middleY[] = {kBarTops[0] + cb::kHeight / 2, kBarTops[1] + cb::kHeight / 2};
  for (int bar = 0; bar < 2; ++bar) {
    SCOPED_TRACE(bar);
    EXPECT_TRUE(Near(cb::kLeft + 1, middleY[bar], Rgb(kInk), 2));
    EXPECT_TRUE(Near(cb::kLeft + 12, middleY[bar], Rgb(cb::kFill), 2));
    EXPECT_GT(BrightDots({cb::kLeft + 40, kBarTops[bar] + 8, cb::kLeft + cb::kWidth - 40,
                          kBarTops[bar] + cb::kHeight - 8}),
              20);
  }
  // Pointed at, the second bar lights up and the first stays as it was.
  KitTestSetMousePoint(cb::kLeft + cb::kWidth / 2, middleY[1]);
  Frames(3);
  EXPECT_TRUE(Near(cb::kLeft + 12, middleY[1], Rgb(cb::kOverFill), 2));
  EXPECT_TRUE(Near(cb::kLeft + 12, middleY[0], Rgb(cb::kFill), 2));

  // With the message window hidden by a right click, a click on a bar only brings it back.
  KitTestSetMousePoint(640, 200);
  Press([](bool down) { KitTestSetMouseButtons(down ? kMouseRight : 0); });
  Frames(30);
  ASSERT_EQ(MessageWindow()->state, CAdvText::kClosed);
  ClickAt(cb::kLeft + cb::kWidth / 2, middleY[1]);
  EXPECT_EQ(MessageWindow()->state, CAdvText::kOpening);
  EXPECT_TRUE(ChoiceOpen());
  Frames(30);  // the click that brought it back holds the input

  Choose(1);
  EXPECT_FALSE(ChoiceOpen());
  ASSERT_TRUE(Shows(kHomeLines[0])) << Text();
  NextLine();
  ASSERT_TRUE(Shows(kHomeLines[1])) << Text();
  // Both answers meet at midnight, when the rain fades away.
  NextLine();
  ASSERT_TRUE(ShowsLine(kMidnightLine)) << Text();
  EXPECT_EQ(g_gameData->gameSaveRecord->seState[0].inUse, 0);
  Frames(130);
  EXPECT_EQ(Main()->se[0].factor, 0.0f);
}

TEST_F(SampleStory, TheNextEveningInTheOldStatementsShowsBothAndAsksAndPlaysTheThemeAgain) {
  KitTestSetManualMixer(true);
  Frames(34);
  ReadTheNight();
  EnterChapter();
  ASSERT_TRUE(Shows(kChapterLines[0])) << Text();
  const GameSaveRecord& record = *g_gameData->gameSaveRecord;
  // The rooftop is back on its layer with the rain on the background channel; Mina stands in
  // the middle of the screen.
  ASSERT_NE(Layer(kBackgroundLayer), nullptr);
  EXPECT_EQ(Layer(kBackgroundLayer)->GetFileName(), "bg\\night.png");
  EXPECT_EQ(record.backgroundSeState.playing, 1);
  EXPECT_STREQ(record.backgroundSeState.name, "se\\rain.ogg");
  EXPECT_EQ(record.bgmState.playing, 0) << "the theme fades away as the night ends";
  CAdvLayer* mina = Layer(kMinaLayer);
  ASSERT_NE(mina, nullptr);
  // The screen column the middle of a character's picture is drawn at.
  auto centre = [](const CAdvLayer* layer) {
    return layer->GetScreenX(false, false) + layer->GetImageWidth() / 2;
  };
  Frames(40);
  EXPECT_EQ(centre(mina), sw::kScreenWidth / 2);

  // Sota comes up beside her and both glide aside to share the screen.
  NextLine();
  ASSERT_TRUE(Shows(kChapterLines[1])) << Text();
  CAdvLayer* sota = Layer(kMinaLayer + 1);
  ASSERT_NE(sota, nullptr);
  EXPECT_EQ(sota->GetFileName(), "chara\\sota.png");
  EXPECT_NE(mina->moveOffsetX, 0.0f) << "Mina glides from the middle";
  Frames(40);
  EXPECT_EQ(centre(mina), sw::kScreenWidth / 3);
  EXPECT_EQ(centre(sota), sw::kScreenWidth / 3 * 2);

  // The choice's second answer; the theme plays again and the scene title is set.
  Whole();
  Click();
  ASSERT_TRUE(ChoiceOpen());
  Choose(1);
  EXPECT_FALSE(ChoiceOpen());
  const ScriptSymbol* where = g_gameData->scriptSaveData.script.Variable.Find("WHERE");
  ASSERT_NE(where, nullptr);
  EXPECT_EQ(where->value, 1.0);
  EXPECT_TRUE(Plays(Main()->bgm.Current()));
  EXPECT_EQ(record.bgmState.playing, 1);
  EXPECT_STREQ(record.bgmState.name, "title\\theme.ogg");
  for (int i = 0; i < 120 && !Shows(kChapterAnswers[1]); ++i) Frames(1);
  ASSERT_TRUE(Shows(kChapterAnswers[1])) << Text();
  EXPECT_EQ(g_gameData->sceneTitle, "二日目の夕方");

  // The rain stops as the chapter closes; after the night's end the next night starts without
  // either of them.
  NextLine();
  ASSERT_TRUE(Shows(kChapterEnd)) << Text();
  EXPECT_EQ(record.backgroundSeState.playing, 0);
  ReadTheLastLine();
  PlayThroughNightsEnd();
  ASSERT_TRUE(ShowsLine(0)) << Text();
  EXPECT_EQ(Layer(kMinaLayer), nullptr);
  EXPECT_EQ(Layer(kMinaLayer + 1), nullptr);
}

// The night's end shows two event pictures in its scene, which marks them and the scene seen,
// hands out the night's medal and lets the staff roll rise; the choice of the extras then opens
// under the news ticker, offline, and each room comes back to it.
TEST_F(SampleStory, TheNightEndsWithItsSceneAMedalAndTheCreditsThenOffersTheExtras) {
  Frames(34);
  ReadTheNight();
  AnswerTheEvening(0);
  ToTheEveningsEnd();
  ReadTheLastLine();
  ASSERT_TRUE(Shows(kNightEndLines[0])) << Text();
  ASSERT_NE(Layer(kBackgroundLayer), nullptr);
  EXPECT_EQ(Layer(kBackgroundLayer)->GetFileName(), "event\\ev_dawn.png");
  for (int line = 1; line < static_cast<int>(std::size(kNightEndLines)); ++line) NextLine();
  ASSERT_TRUE(Shows(kNightEndLines[3])) << Text();

  const CGlobalFlag& flags = Main()->globalFlag;
  ASSERT_EQ(flags.galleryEntries.size(), 4u);
  EXPECT_TRUE(flags.IsGalleryEntrySeen(0, -1));
  EXPECT_FALSE(flags.IsGalleryEntrySeen(1, -1));
  EXPECT_FALSE(flags.IsGalleryEntrySeen(2, -1));
  EXPECT_TRUE(flags.IsGalleryEntrySeen(3, -1));
  const auto* pinwheel = flags.galleryEntries.Find(3);
  ASSERT_NE(pinwheel, nullptr);
  ASSERT_EQ(pinwheel->size(), 3u) << "the picture, then two pages built of parts";
  EXPECT_EQ((*pinwheel)[2].size(), 3u) << "the second page lays the moon and the blades on";
  ASSERT_EQ(flags.sceneReplayRecords.size(), 2u);
  EXPECT_EQ(SeenValue(flags.seenScenes, "夜明けの屋上"), 1);
  EXPECT_EQ(SeenValue(flags.seenScenes, "雨の夜"), 0);
  auto medal = flags.medals.find(2);
  ASSERT_NE(medal, flags.medals.end());
  EXPECT_NE(medal->second.have, 0);

  // The staff roll: its lines rise, then the choice opens under the ticker.
  Whole();
  Click();
  bool rose = false;
  for (int i = 0; i < 1800 && !ChoiceOpen(); ++i) {
    Frames(1);
    rose = rose || CountTasksOfKind(CStaffRollSub::kKind) > 0;
  }
  EXPECT_TRUE(rose);
  ASSERT_TRUE(ChoiceOpen());
  EXPECT_EQ(CountTasksOfKind(CNetworkNews::kKind), 1);
  WalkTasks([](Task* task) {
    if (task->kind != CNetworkNews::kKind) return;
    EXPECT_EQ(static_cast<CNetworkNews*>(task)->size, 24) << "a band as high as its text";
  });
  EXPECT_FALSE(Config().enableNetwork) << "the sample makes no network access";
  // A save keeps no ticker and a load starts from an empty screen; the load resumes at the
  // choice's line, and the ticker is drawn over the choice again, once.
  const Area band{0, 0, sw::kScreenWidth, 24 + 8};
  DrawnFrame();
  ASSERT_GT(BrightDots(band), 0) << "the ticker's text";
  ASSERT_TRUE(Main()->script->SaveGame(0));
  ASSERT_TRUE(Main()->script->LoadGame(0));
  Frames(60);
  ASSERT_TRUE(ChoiceOpen());
  EXPECT_EQ(CountTasksOfKind(CNetworkNews::kKind), 1);
  EXPECT_GT(BrightDots(band), 0) << "the ticker's text";

  // The gallery, left by its own bar; the ticker is gone while it is open.
  ChooseOf(0, kExtrasBars);
  EXPECT_EQ(CountTasksOfKind(CNetworkNews::kKind), 0);
  ASSERT_NE(Main()->script->gallery, nullptr);
  ASSERT_TRUE(ChoiceOpen());
  ChooseOf(0, 1);
  EXPECT_EQ(Main()->script->gallery, nullptr);
  ASSERT_TRUE(ChoiceOpen());
  // The scene list: the scene seen replays from its label over the list's own choice with its
  // music, and its end brings the list back with the menus and the music; the list's bar leads
  // back to the extras.
  ChooseOf(1, kExtrasBars);
  ASSERT_NE(Main()->script->sceneList, nullptr);
  Frames(30);
  ClickAt(kFirstSceneCellX, kFirstSceneCellY);
  for (int i = 0; i < 200 && !Shows(kNightEndLines[0]); ++i) Frames(1);
  ASSERT_TRUE(Shows(kNightEndLines[0])) << Text();
  EXPECT_TRUE(Main()->script->IsInSceneReplay());
  EXPECT_EQ(Main()->script->sceneList, nullptr);
  EXPECT_EQ(Main()->bgm.name, "title\\theme.ogg");
  EXPECT_TRUE(Plays(Main()->bgm.Current()));
  NextLine();
  NextLine();
  ASSERT_TRUE(Shows(kNightEndLines[2])) << Text();
  Whole();
  Click();
  for (int i = 0; i < 200 && !Main()->script->sceneList; ++i) Frames(1);
  EXPECT_NE(Main()->script->sceneList, nullptr);
  EXPECT_FALSE(Main()->script->IsInSceneReplay());
  // The quick menus and the theme are back as the replay found them.
  EXPECT_TRUE(Main()->script->topMenuEnabled && Main()->script->bottomMenuEnabled);
  EXPECT_EQ(Main()->bgm.name, "title\\theme.ogg");
  ASSERT_TRUE(ChoiceOpen());
  ChooseOf(0, 1);
  EXPECT_EQ(Main()->script->sceneList, nullptr);
  ASSERT_TRUE(ChoiceOpen());
  // The music room, left by a click beside the player; the window of its line goes with it, so
  // no empty window lies over the choice's bars.
  ChooseOf(3, kExtrasBars);
  for (int i = 0; i < 60 && !MessageWindow()->IsMessageComplete(); ++i) Frames(1);
  EXPECT_EQ(CountTasksOfKind(CSystemBGMMode::kKind), 1);
  Whole();
  Click();
  Frames(10);
  EXPECT_EQ(CountTasksOfKind(CSystemBGMMode::kKind), 0);
  ASSERT_TRUE(ChoiceOpen());
  for (int i = 0; i < 60 && MessageWindow()->state != CAdvText::kClosed; ++i) Frames(1);
  EXPECT_EQ(MessageWindow()->state, CAdvText::kClosed);
  ChooseOf(kGoingOnBar, kExtrasBars);
  for (int i = 0; i < 200 && !ShowsLine(0); ++i) Frames(1);
  ASSERT_TRUE(ShowsLine(0)) << Text();
}

// The gallery, the scene list and the extra menu show what the script declares, which no save
// holds: a save made at the extras and loaded after a restart finds them filled as before.
// The story played with the ImGui screens the program shows.
class SampleStoryImGui : public SampleStory {
 protected:
  SampleStoryImGui() { sessionOptions_.imgui = true; }
};

// F2's house button asks whether to go back to the title; yes keeps the story's place in the
// automatic slot, with its notice, and shows the title again without the movie; its click starts
// the story anew. From the title the button goes back to it once more and the automatic slot
// keeps the story's place.
TEST_F(SampleStoryImGui, TheHouseButtonGoesBackToTheTitleAndKeepsTheStorysPlace) {
  const auto frames = [this](int count) { Frames(count); };
  const std::string autoSlot = g_saveDataFolder + g_gameData->SlotFileName(0);
  const auto slotBytes = [&autoSlot] {
    std::ifstream in(autoSlot, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto notices = [] { return CountTasksOfKind(CInformationImageDisplay::kKind); };
  const auto goBack = [&] {
    Key(kKeyF2);
    Frames(40);
    ASSERT_TRUE(ImGuiClickItemOfNextFrame(frames, "title"));
    ASSERT_NO_FATAL_FAILURE(ImGuiClickYes(frames, "RETURNTITLE"));
    for (int i = 0; i < 120 && !Layer(kPinwheelLayer); ++i) {
      Frames(1);
      ASSERT_EQ(Layer(kMovieLayer), nullptr) << "no movie";
    }
    ASSERT_NE(Layer(kPinwheelLayer), nullptr) << "the title";
  };
  NextLine();
  ASSERT_TRUE(ShowsLine(1)) << Text();
  std::filesystem::remove(autoSlot);
  ASSERT_NO_FATAL_FAILURE(goBack());
  ASSERT_TRUE(std::filesystem::exists(autoSlot)) << "the story's place is kept";
  EXPECT_EQ(notices(), 1);
  const std::string kept = slotBytes();
  for (int i = 0; i < 400 && notices() > 0; ++i) Frames(1);
  ASSERT_EQ(notices(), 0);

  ASSERT_NO_FATAL_FAILURE(goBack());
  EXPECT_TRUE(slotBytes() == kept) << "the title is not saved over the story's place";
  EXPECT_EQ(notices(), 0);
  Frames(40);
  Click();
  for (int i = 0; i < 120 && !ShowsLine(0); ++i) Frames(1);
  EXPECT_TRUE(ShowsLine(0)) << Text();
}

TEST_F(SampleStory, AfterARestartASaveMadeAtTheExtrasLoadsWithTheirPicturesAndScenes) {
  Frames(34);
  ReadTheNight();
  PlayToTheExtras(0);
  ASSERT_TRUE(ChoiceOpen());
  ASSERT_TRUE(Main()->script->SaveGame(0));
  Restart();
  ASSERT_TRUE(Main()->script->LoadGame(0));
  for (int i = 0; i < 120 && !ChoiceOpen(); ++i) Frames(1);
  ASSERT_TRUE(ChoiceOpen());

  // The gallery, then the scene list, each left by its one bar.
  const struct {
    int bar;
    const char* what;
    int entries;
    std::function<const CThumbnailSelect*()> grid;
  } rooms[] = {
      {0, "the four event pictures", 4,
       [this] { return Main()->script->gallery ? Main()->script->gallery->grid : nullptr; }},
      {1, "the two scenes", 2,
       [this] { return Main()->script->sceneList ? Main()->script->sceneList->grid : nullptr; }},
  };
  for (const auto& room : rooms) {
    SCOPED_TRACE(room.what);
    ChooseOf(room.bar, kExtrasBars);
    const CThumbnailSelect* grid = room.grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->entryCount, room.entries);
    ChooseOf(0, 1);
    ASSERT_TRUE(ChoiceOpen());
  }

  // The extra menu: its gallery page, then its scene page, the pictures and the scene seen
  // before the restart shown.
  ChooseOf(4, kExtrasBars);
  CSystemExtra* extra = nullptr;
  WalkTasks([&extra](Task* task) {
    if (task->kind == CSystemExtra::kKind) extra = static_cast<CSystemExtra*>(task);
  });
  ASSERT_NE(extra, nullptr);
  ASSERT_EQ(extra->entries.size(), 4u);
  EXPECT_FALSE(extra->entries[0].thumbnailPath.empty()) << "the dawn, seen";
  EXPECT_FALSE(extra->entries[3].thumbnailPath.empty()) << "the pinwheel, seen";
  extra->BuildSceneList();
  ASSERT_EQ(extra->entries.size(), 2u);
  EXPECT_FALSE(extra->entries[0].thumbnailPath.empty()) << "the rooftop at dawn, seen";
}

// The rooftop's pinwheel stands still, as the rooftop's picture showed it, until the night's
// wind turns it, and again through the next evening. As Mina sees the pinwheel still turning at
// dawn, and as she remembers it turning under the moon, its blades turn on their layer about
// their hub, a full turn every four seconds.
TEST_F(SampleStory, ThePinwheelTurnsWhereTheStorySaysItTurns) {
  Frames(34);
  NextLine();
  ASSERT_TRUE(ShowsLine(1)) << Text();
  EXPECT_EQ(DotsOffThePinwheelAtRest(), 0);
  EXPECT_FALSE(WheelTurns(30)) << "the pinwheel stays still";
  constexpr int kTurnsLine = 11;
  for (int line = 2; line <= kTurnsLine; ++line) NextLine();
  ASSERT_TRUE(ShowsLine(kTurnsLine)) << Text();
  EXPECT_TRUE(WheelTurns(15)) << "the pinwheel turns";
  NextLine();
  Frames(160);  // the wind's sparks at the hub die away
  EXPECT_TRUE(WheelTurns(15)) << "the pinwheel keeps turning";
  Frames(3 * 240);
  EXPECT_TRUE(WheelTurns(15)) << "the pinwheel turns lap after lap";
  for (int line = kTurnsLine + 2; line < kLineCount; ++line) NextLine();
  AnswerTheEvening(0);
  ToTheEveningsEnd();
  EXPECT_EQ(DotsOffThePinwheelAtRest(), 0);
  EXPECT_FALSE(WheelTurns(30)) << "the next evening's pinwheel stands still";
  ReadTheLastLine();
  ASSERT_TRUE(Shows(kNightEndLines[0])) << Text();
  constexpr int kBladesLayer = 3;
  const struct {
    int line;
    const char* blades;
  } cases[] = {{1, "event\\ev_dawn_blades.png"}, {2, "event\\ev_pinwheel_blades.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blades);
    NextLine();
    ASSERT_TRUE(Shows(kNightEndLines[c.line])) << Text();
    CAdvLayer* blades = Layer(kBladesLayer);
    ASSERT_NE(blades, nullptr);
    EXPECT_EQ(blades->GetFileName(), c.blades);
    // A quarter turn a second, in the first lap and lap after lap.
    for (int laps : {0, 3}) {
      Frames(laps * 240);
      const float before = blades->GetWorldRotation();
      Frames(60);
      const float after = blades->GetWorldRotation();
      EXPECT_NEAR(std::fmod(after - before + 720.0f, 360.0f), 90.0f, 3.0f)
          << before << " then " << after << " after " << laps << " laps";
    }
  }
}

// The music room's player leaves the last track chosen playing, or nothing when it was stopped
// or its track played once to the end; back at the extras' choice the theme comes back only
// when nothing plays, so also once the dawn, which plays once, has ended. One watcher thread
// does that for every visit; it lives on through a load, which leaves it waiting for the music
// of the game loaded, and it is still the only one.
TEST_F(SampleStory, AfterTheMusicRoomTheChosenTrackPlaysOnOrElseTheTheme) {
  KitTestSetManualMixer(true);
  Frames(34);
  ReadTheNight();
  PlayToTheExtras(0);
  ASSERT_TRUE(ChoiceOpen());
  ASSERT_TRUE(Main()->script->SaveGame(0));
  const auto threads = [this] { return Main()->script->threads.size(); };
  EXPECT_EQ(threads(), 1u);
  // One visit of the music room, where `choose` acts on the player; then back at the choice.
  auto visit = [this](const std::function<void(BgmPlayerState&)>& choose) {
    ChooseOf(3, kExtrasBars);
    for (int i = 0; i < 60 && !MessageWindow()->IsMessageComplete(); ++i) Frames(1);
    bool found = false;
    WalkTasks([&](Task* task) {
      if (task->kind != CSystemBGMMode::kKind) return;
      choose(static_cast<CSystemBGMMode*>(task)->player);
      found = true;
    });
    ASSERT_TRUE(found);
    Frames(60);
    Whole();
    Click();
    for (int i = 0; i < 60 && !ChoiceOpen(); ++i) Frames(1);
    ASSERT_TRUE(ChoiceOpen());
    Frames(60);
  };
  struct Case {
    const char* what;
    std::function<void(BgmPlayerState&)> choose;
    const char* plays;
    bool playedToItsEnd;  // then the theme plays
  };
  const auto dawn = [](BgmPlayerState& p) { BgmPlayerChoose(p, 3); };
  const auto stop = [](BgmPlayerState&) { StopBgmPlayerMusic(); };
  const Case cases[] = {
      {"the dawn chosen", dawn, "bgm\\dawn.ogg", true},
      {"the player stopped", stop, "title\\theme.ogg", false},
      {"nothing chosen", [](BgmPlayerState&) {}, "title\\theme.ogg", false},
      {"the player stopped again", stop, "title\\theme.ogg", false},
      {"the dawn chosen again", dawn, "bgm\\dawn.ogg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    visit(c.choose);
    EXPECT_EQ(Main()->bgm.name, c.plays);
    EXPECT_TRUE(Plays(Main()->bgm.Current()));
    EXPECT_EQ(threads(), 2u) << "the story's thread and one watcher";
    if (!c.playedToItsEnd) continue;
    // Eleven seconds of the dawn, and the watcher's two looks a little apart.
    KitTestMixSamples(48000 * 12);
    Frames(30);
    EXPECT_EQ(Main()->bgm.name, "title\\theme.ogg");
    EXPECT_TRUE(Plays(Main()->bgm.Current()));
  }

  // Loaded, the save made before the visits brings the theme back; the watcher, which waited
  // for the dawn to end, waits for the theme now.
  ASSERT_TRUE(Main()->script->LoadGame(0));
  for (int i = 0; i < 120 && !ChoiceOpen(); ++i) Frames(1);
  ASSERT_TRUE(ChoiceOpen());
  EXPECT_EQ(Main()->bgm.name, "title\\theme.ogg");
  visit(stop);
  EXPECT_EQ(Main()->bgm.name, "title\\theme.ogg");
  EXPECT_TRUE(Plays(Main()->bgm.Current()));
  EXPECT_EQ(threads(), 2u);
  GoOnFromTheExtras();
  ASSERT_TRUE(ShowsLine(0)) << Text();
  EXPECT_EQ(threads(), 2u);
}

// Sunday's chapter, reached by the evening's last choice, lays each widget over the story in
// turn and takes the player's part in each: a purchase, five picks, an item, a click on the
// map and the vibe button; then the next night starts as after the evening.
TEST_F(SampleStory, SundaysChapterShowsEachWidgetTakesThePlayersPartAndLeadsBackToTheNight) {
  Frames(34);
  ReadTheNight();
  AnswerTheEvening(0);
  // The last choice of the evening: its second answer leads into Sunday.
  Whole();
  Click();
  ASSERT_TRUE(ChoiceOpen());
  Choose(1);
  CAdvScript& story = *Main()->script;
  // Frames until the window shows the line that opens with `opening`.
  auto waitFor = [&](const char* opening) {
    for (int i = 0; i < 400 && Text().find(opening) == std::string::npos; ++i) Frames(1);
    return Text().find(opening) != std::string::npos;
  };
  // A click on the line shown, and on to the line that opens with `opening`.
  auto advance = [&](const char* opening) {
    Whole();
    Click();
    return waitFor(opening);
  };
  // A click on the line shown, into the statement after it that waits for the player.
  auto leaveLine = [&](int frames) {
    Whole();
    Click();
    Frames(frames);
  };
  // While the story waits for a widget or a click on the screen, the line that asks for it stays
  // in the window without its prompt.
  auto stillAsks = [&](const char* opening) {
    EXPECT_NE(Text().find(opening), std::string::npos) << Text();
    EXPECT_EQ(MessageWindow()->promptEnabled, 0);
    EXPECT_TRUE(story.IsMessageWindowShown());
  };
  ASSERT_TRUE(waitFor("六月十四日")) << Text();
  EXPECT_TRUE(HasTaskOfKind(CInformationDisplay::kKind)) << "the chapter's caption";
  EXPECT_NE(story.date, nullptr);
  EXPECT_EQ(g_gameData->GetDateMonth(), 6);
  EXPECT_EQ(g_gameData->GetDateDay(), 14);
  // The month page has the screen to itself: the window steps aside until a click.
  ASSERT_TRUE(advance("見て、カレンダー")) << Text();
  leaveLine(40);
  EXPECT_NE(story.taskSlots[kMonthCalendarSlot], nullptr);
  EXPECT_FALSE(story.IsMessageWindowShown());
  Click();
  ASSERT_TRUE(waitFor("今日のところに丸が")) << Text();

  // Sota buys the first card of the shop; the money counts down by its price.
  ASSERT_TRUE(advance("羽根が古く")) << Text();
  ASSERT_NE(story.money, nullptr);
  EXPECT_EQ(g_gameData->GetMoney(), 20000);
  leaveLine(40);
  ASSERT_TRUE(HasTaskOfKind(kShopWindowTaskKind));
  ClickAt(370, 230);
  ASSERT_TRUE(waitFor("300円も")) << Text();
  EXPECT_EQ(g_gameData->GetMoney(), 19700);

  // Mina's life bar goes from 20 to 95.
  ASSERT_TRUE(advance("朝は元気ゲージ")) << Text();
  ASSERT_NE(story.LifeBar(0), nullptr);
  ASSERT_TRUE(advance("ソウタが来てくれた")) << Text();
  // Read by value: the record is packed.
  const int32_t barValue = g_gameData->gameSaveRecord->lifeBars[0].value;
  EXPECT_EQ(barValue, 95);
  ASSERT_TRUE(advance("（いまＦ５を押すと")) << Text();

  // Five picks of the first activity, then OK.
  ASSERT_TRUE(advance("じゃあ来週")) << Text();
  leaveLine(60);
  ASSERT_TRUE(story.HasSchedule());
  // The planner covers the life bar's place: the bar steps aside while it is open.
  const LifeBarState& bar = g_gameData->gameSaveRecord->lifeBars[0];
  EXPECT_EQ(bar.opened, 0);
  for (int pick = 0; pick < 5; ++pick) {
    ClickAt(290, 541);
    Frames(10);
  }
  ClickAt(510, 424);
  ASSERT_TRUE(waitFor("決まり")) << Text();
  for (int day = 0; day < 5; ++day) EXPECT_EQ(g_gameData->GetScheduleCommand(day), 10) << day;
  EXPECT_EQ(bar.opened, 1);

  // Sota leaves the screen as the narration says he goes down for drinks. The three chat lines
  // and the stamp go to the chat on Mina's phone alone: hers on its right, Sota's on its left
  // beside his face. He is back up for his next line.
  ASSERT_TRUE(advance("ソウタが飲み物を")) << Text();
  EXPECT_EQ(story.money, nullptr) << "the money panel closes before the phone comes";
  EXPECT_EQ(Layer(kMinaLayer + 1), nullptr) << "Sota has gone down";
  const SmartPhoneChatLog& chat = story.backlogWindow->chatLog;
  Whole();
  for (int i = 0; i < 12 && chat.entries.size() < 4; ++i) {
    Click();
    Frames(20);
  }
  ASSERT_EQ(chat.entries.size(), 4u);
  EXPECT_EQ(chat.entries[2].text, "あったかいココア！");
  for (const SmartPhoneChatEntry& entry : chat.entries) {
    SCOPED_TRACE(entry.name + ": " + entry.text);
    const bool mina = entry.name == ss::kMina.name;
    EXPECT_EQ(entry.side, mina ? 1 : 0);
    EXPECT_EQ(entry.face != nullptr, !mina);
  }
  EXPECT_EQ(chat.entries.back().name, ss::kSota.name) << "his stamp";
  EXPECT_EQ(Layer(kMinaLayer + 1), nullptr);
  // The stamp waits for a click as a line does.
  Click();
  ASSERT_TRUE(waitFor("ほら、新しい羽根")) << Text();
  ASSERT_NE(Layer(kMinaLayer + 1), nullptr);
  EXPECT_EQ(Layer(kMinaLayer + 1)->GetFileName(), "chara\\sota.png");

  // The item on the phone's panel jumps the story on.
  ASSERT_NE(story.ssgItem, nullptr);
  ASSERT_TRUE(advance("持ち物の")) << Text();
  leaveLine(40);
  stillAsks("持ち物の");
  auto phoneShown = [] {
    bool shown = false;
    WalkTasks([&shown](Task* task) {
      shown = shown || dynamic_cast<const CAdvEffectSSGItem*>(task) != nullptr;
      return true;
    });
    return shown;
  };
  ClickAt(1108, 160);
  // The line the item leads to follows the jump at once, while the phone still swings away, so
  // a save made now resumes on it (kept for below).
  Frames(20);
  ASSERT_TRUE(phoneShown());
  ASSERT_NE(Text().find("新しい羽根をつける"), std::string::npos) << Text();
  ASSERT_TRUE(story.SaveGame(9));
  // The wheel with its new blade rests while the phone swings away, then sways a moment, both
  // ways, and comes to rest as it stood.
  {
    const CAdvLayer* wheel = Layer(3);
    ASSERT_NE(wheel, nullptr);
    auto shown = [wheel] { return std::remainder(wheel->GetWorldRotation(), 360.0f); };
    float least = shown(), most = shown();
    int turnedBehindThePhone = 0;
    for (int frame = 0; frame < 150; ++frame) {
      Frames(1);
      if (phoneShown() && shown() != 0.0f) ++turnedBehindThePhone;
      least = std::min(least, shown());
      most = std::max(most, shown());
    }
    EXPECT_EQ(turnedBehindThePhone, 0) << "the wheel sways behind the phone";
    EXPECT_LT(least, -8.0f);
    EXPECT_GT(most, 5.0f);
    EXPECT_NEAR(shown(), 0.0f, 0.01f);
  }
  // Loaded, that save resumes on the line the item led to, and no phone comes back: the story
  // goes on from there.
  ASSERT_TRUE(story.LoadGame(9));
  ASSERT_TRUE(waitFor("新しい羽根をつける")) << Text();
  Frames(60);
  EXPECT_FALSE(phoneShown());

  // In the shed a click on the desk answers as the desk.
  ASSERT_TRUE(advance("給水塔の横の物置")) << Text();
  leaveLine(10);
  stillAsks("給水塔の横の物置");
  ClickAt(870, 400);
  ASSERT_TRUE(waitFor("あった、机の上だ")) << Text();
  Frames(40);  // the click that jumped holds the input a while

  // The vibe button jumps to the label of its first button; the meter fills and the medal
  // comes.
  ASSERT_TRUE(advance("このボタン")) << Text();
  EXPECT_NE(story.taskSlots[kVibeButtonSlot], nullptr);
  ASSERT_TRUE(advance("北風なら")) << Text();
  leaveLine(60);
  stillAsks("北風なら");
  // The button, its two choice buttons and Mina's gauge panel leave the pinwheel in view, dot
  // for dot as the rooftop's picture has it, and stand above the message window.
  const auto* vibe = dynamic_cast<const CAdvVibeButton*>(story.taskSlots[kVibeButtonSlot]);
  ASSERT_NE(vibe, nullptr);
  EXPECT_EQ(DotsOffThePinwheelAtRest(), 0)
      << "dots of the pinwheel under the vibe button's widgets";
  ASSERT_NE(vibe->choiceButtons, nullptr);
  for (const CButton* button : vibe->choiceButtons->buttons) {
    if (!button) continue;
    // The set follows the button as it bobs 4 dots up and down.
    EXPECT_LE(
        vibe->y + 4.0f + button->y + static_cast<float>(CButton::ImageHeight(button->normalImage)),
        static_cast<float>(sw::kPanelTop))
        << button->y;
  }
  ClickAt(static_cast<int>(vibe->x) + vibe->width / 2, static_cast<int>(vibe->y) + 120);
  ASSERT_TRUE(waitFor("北から")) << Text();
  Frames(40);  // the click that jumped holds the input a while
  // The wheel is brought in again over the one the jump fades out, and stands still.
  Frames(30);
  EXPECT_EQ(DotsOffThePinwheelAtRest(), 0);
  EXPECT_FALSE(WheelTurns(30)) << "the pinwheel waits for Mina's line";
  ASSERT_NE(story.otokogiMeter, nullptr);
  // Every picture the meter names is the sample's: its frame, its gauge and the second unit it
  // shows past level 1.
  const CAdvOtokogiMeter& meter = *story.otokogiMeter;
  EXPECT_EQ(meter.sprite.kind, kSpriteImage);
  EXPECT_TRUE(meter.sprite.sources[0] && meter.sprite.sources[0]->loaded);
  EXPECT_TRUE(meter.gaugeImage.loaded);
  ASSERT_NE(meter.secondUnit.Get(), nullptr);
  EXPECT_TRUE(meter.secondUnit.Get()->sources[0] && meter.secondUnit.Get()->sources[0]->loaded);
  ASSERT_TRUE(advance("見て、メーター")) << Text();
  EXPECT_TRUE(WheelTurns(15)) << "the pinwheel turns";
  ASSERT_TRUE(advance("回った！")) << Text();
  EXPECT_EQ(Main()->GetGlobalFlag().medals[1].have, 2);

  // The water gun: its switch shows on the configuration screen; switched on there, the
  // characters brought in again take a held shot's splashes, and the heat's first level on Mina
  // calls her reaction, which returns into the story. Held, the button shoots and never
  // advances the text.
  ASSERT_TRUE(advance("そうだ、水鉄砲")) << Text();
  EXPECT_TRUE(g_globalConfig->waterGunAvailable);
  g_globalConfig->waterGunEnabled = true;
  ASSERT_TRUE(advance("右下のアイコンで")) << Text();
  Frames(60);
  ClickAt(1130, 580);  // the gun's icon arms it
  ASSERT_NE(CWaterGun::Current(), nullptr);
  EXPECT_EQ(CWaterGun::Current()->mode, CWaterGun::kArmed);
  const CAdvLayer* wet = Layer(kMinaLayer);
  ASSERT_NE(wet, nullptr);
  KitTestSetMousePoint(wet->GetScreenX(false, false) + wet->GetImageWidth() / 2,
                       wet->GetScreenY(false, false) + wet->GetImageHeight() / 2);
  KitTestSetMouseButtons(kMouseLeft);
  Frames(60);
  EXPECT_NE(Text().find("右下のアイコンで構えて"), std::string::npos) << Text();
  const bool reacted = waitFor("つめたっ");
  KitTestSetMouseButtons(0);
  ASSERT_TRUE(reacted) << Text();
  EXPECT_GT(Layer(kMinaLayer)->hitHeat, 0);
  Frames(40);
  EXPECT_NE(Text().find("つめたっ"), std::string::npos)
      << "the release advances nothing: " << Text();
  ClickAt(1130, 580);  // disarmed, the mouse reads the story again
  Frames(40);
  ASSERT_TRUE(advance("（構えた水鉄砲は")) << Text();

  // Every panel closes before the last line, which is read before the screen goes black; the
  // next night begins.
  ASSERT_TRUE(advance("日曜日の風車は")) << Text();
  EXPECT_TRUE(WheelTurns(15)) << "the pinwheel turns on till the day ends";
  EXPECT_EQ(story.otokogiMeter, nullptr);
  EXPECT_EQ(story.date, nullptr);
  // Armed again for the last line, read with a key: the quick menus close over the fade and put
  // the gun away, so the next night's lines answer the mouse.
  Whole();
  ClickAt(1130, 580);
  Frames(40);
  ASSERT_EQ(CWaterGun::Current()->mode, CWaterGun::kArmed);
  const std::string lastLine = Text();
  KitTestSetMousePoint(640, 300);  // off the icon, which a key would press too
  Key(kKeyReturn);
  for (int i = 0; i < 400 && (Text() == lastLine || Text().empty()); ++i) Frames(1);
  ASSERT_TRUE(ShowsLine(0)) << Text();
  EXPECT_EQ(CWaterGun::Current()->mode, CWaterGun::kDisarmed);
  EXPECT_EQ(story.taskSlots[kVibeButtonSlot], nullptr);
  EXPECT_EQ(Layer(kMinaLayer), nullptr);
  NextLine();
  EXPECT_TRUE(ShowsLine(1)) << Text();
}

// The opening watched as it plays: the fixture leaves it to the test.
class SampleOpening : public SampleStory {
 protected:
  SampleOpening() { playThroughOpening_ = false; }
};

TEST_F(SampleOpening, TheMoviePlaysThenTheTitleShowsThePinwheelSkeleton) {
  Frames(1);
  const CAdvLayer* movie = Layer(kMovieLayer);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie->sprite, nullptr);
  ASSERT_NE(movie->sprite->sources[0], nullptr);
  EXPECT_TRUE(movie->sprite->sources[0]->movie);
  EXPECT_TRUE(movie->sprite->IsPlaying());
  // The movie covers the screen at twice its size; its pinwheel turns on the right.
  const Area wheel{760, 320, 960, 520};
  const auto picture = [&] {
    std::vector<int> dots;
    for (int y = wheel.top; y < wheel.bottom; y += 4) {
      for (int x = wheel.left; x < wheel.right; x += 4) {
        const KitPixel p = Pixel(x, y);
        dots.push_back(p.r << 16 | p.g << 8 | p.b);
      }
    }
    return dots;
  };
  Frames(5);
  const std::vector<int> early = picture();
  Frames(30);
  EXPECT_NE(picture(), early) << "the movie's picture moves on";
  EXPECT_EQ(Layer(kMovieLayer), movie) << "still playing";

  // A click ends the movie; the title and the pinwheel's skeleton fade in.
  Click();
  EXPECT_EQ(Layer(kMovieLayer), nullptr);
  ASSERT_NE(Layer(kTitleLayer), nullptr);
  const CAdvLayer* pinwheel = Layer(kPinwheelLayer);
  ASSERT_NE(pinwheel, nullptr);
  ASSERT_NE(pinwheel->sprite, nullptr);
  EXPECT_EQ(pinwheel->sprite->kind, kSpriteSkeleton);
  ASSERT_NE(pinwheel->sprite->spine, nullptr);
  EXPECT_NE(pinwheel->sprite->spine->skeletonData->FindAnimation("spin"), nullptr);
  Frames(40);
  // The skeleton stands with its foot 400, 280 from the middle; its stick leans toward an IK
  // target swinging from side to side, so the wheel's cream hub, 220 up the stick, is off to a
  // side and moves on.
  constexpr int kFootX = sw::kScreenWidth / 2 + 400, kFootY = sw::kScreenHeight / 2 + 280;
  const SpineSkeleton& skeleton = *pinwheel->sprite->spine->skeleton;
  const SpineBone& wheelBone = skeleton.bones[skeleton.FindBone("wheel")];
  const auto hub = [&] {
    return std::pair{static_cast<int>(std::lround(wheelBone.worldX)),
                     static_cast<int>(std::lround(wheelBone.worldY))};
  };
  const auto [hubX, hubY] = hub();
  EXPECT_GT(std::abs(hubX - kFootX), 10) << "the stick leans";
  EXPECT_NEAR(std::hypot(hubX - kFootX, hubY - kFootY), 220, 1);
  EXPECT_TRUE(Near(hubX, hubY, Rgb(night_scene::kCream), 8));
  // The wheel turns: its vanes pass over the dots around the hub.
  EXPECT_EQ(pinwheel->baseAnimation, "spin");
  const auto vanes = [&] {
    std::vector<int> dots;
    for (int dy = -60; dy <= 60; dy += 12) {
      for (int dx = -60; dx <= 60; dx += 12) {
        const KitPixel p = Pixel(hubX + dx, hubY + dy);
        dots.push_back(p.r << 16 | p.g << 8 | p.b);
      }
    }
    return dots;
  };
  const std::vector<int> before = vanes();
  Frames(10);
  EXPECT_NE(vanes(), before);
  EXPECT_NE(hub(), std::pair(hubX, hubY)) << "the stick sways with its target";

  // A click lets the title fade away into the story.
  Click();
  for (int i = 0; i < 60 && !ShowsLine(0); ++i) Frames(1);
  EXPECT_TRUE(ShowsLine(0)) << Text();
  EXPECT_EQ(Layer(kTitleLayer), nullptr);
  EXPECT_EQ(Layer(kPinwheelLayer), nullptr);
}

// The ImGui atlas, the slowest step of the start, is rasterised while the progress screen shows:
// it is begun only once a progress frame is on the screen, the run takes it over where it loads
// its fonts, and the first frame draws with it; the atlas then lets go of its font files.
struct ProgressWatch {
  static inline int32_t (*draw)(float) = nullptr;
  static inline int draws = 0;
  static inline bool begunBeforeFirstFrame = false;
  static inline bool begunBehindProgress = false;
  static int32_t Draw(float fraction) {
    if (draws++ == 0) begunBeforeFirstFrame = ImGuiFontBuildBegun();
    const int before = KitTestPresentedFrames();
    const int32_t steps = draw(fraction);
    if (ImGuiFontBuildBegun() && KitTestPresentedFrames() > before) begunBehindProgress = true;
    return steps;
  }
};

TEST_F(SampleStory, TheImGuiFontsAreMadeBehindTheProgressScreenAndReadyForTheFirstFrame) {
  EndMain();
  ImGui::CreateContext();
  ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
  MakeMain();
  ProgressWatch::draw = g_scriptMain.drawProgress;
  ProgressWatch::draws = 0;
  g_scriptMain.drawProgress = ProgressWatch::Draw;
  StartHost();

  EXPECT_GT(ProgressWatch::draws, 0);
  EXPECT_FALSE(ProgressWatch::begunBeforeFirstFrame);
  EXPECT_TRUE(ProgressWatch::begunBehindProgress);
  EXPECT_EQ(Main()->fontAtlasFont, nullptr) << "taken over only where the run loads the fonts";

  Main()->LoadFonts();
  EXPECT_FALSE(ImGuiFontBuildBegun());
  ImFont* font = Main()->fontAtlasFont;
  ASSERT_NE(font, nullptr);
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  EXPECT_EQ(font->ContainerAtlas, atlas);
  EXPECT_TRUE(atlas->IsBuilt());
  for (ImWchar c : {ImWchar(u'A'), ImWchar(u'屋'), ImWchar(u'ソ'), ImWchar(0xE000)})
    EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << c;

  Frames(2);
  EXPECT_NE(atlas->TexID, nullptr);
  EXPECT_EQ(atlas->TexPixelsAlpha8, nullptr) << "the texture holds the glyphs";
  EXPECT_TRUE(atlas->ConfigData.empty()) << "the font files are let go";
  EXPECT_NE(font->FindGlyphNoFallback(u'屋'), nullptr);
  // ImGui still draws text with it.
  ImGui::GetIO().DisplaySize = ImVec2(sw::kScreenWidth, sw::kScreenHeight);
  ImGui::NewFrame();
  ImGui::Text("屋上 kuv");
  ImGui::Render();
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);

  EndMain();
  ImGuiBackendRelease();
  ImGui::DestroyContext();
  MakeMain();
}

}  // namespace

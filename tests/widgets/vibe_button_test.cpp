// The vibe button on the adventure host: the character gauges it watches, its state saved and
// restored for every level, and the click that jumps the main thread.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/float_to_int.h"
#include "gauge_widget_fixture.h"
#include "io/button_set.h"
#include "settings/save/game_save_record.h"
#include "support/pixels.h"
#include "widgets/popups/star_effect2.h"

namespace {

using VibeButton = GaugeWidgets;

// The main thread waits in a loop; LEFT and RIGHT each note the jump and wait again.
constexpr char kIdle[] =
    "LABEL IDLE\nWAITMS 100\nGOTO IDLE\n"
    "LABEL LEFT\nJUMPED = 1\nGOTO IDLE\n"
    "LABEL RIGHT\nJUMPED = 2\nGOTO IDLE\n";

TEST_F(VibeButton, AGaugeOutsideZeroToFortySettlesAfterOnePanel) {
  // 80 is past the top, -30 below the bottom: each shows its panel once, full and empty.
  Run("K_AOI = 80\nJ_REN = -30\nDVSOPEN");
  CAdvVibeButton* button = Button();
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->gauges.characters.size(), 2u);
  const CharacterGauges::Character& aoi = button->gauges.characters[0];
  const CharacterGauges::Character& ren = button->gauges.characters[1];
  EXPECT_EQ(aoi.kVariable, "K_AOI");
  EXPECT_EQ(ren.jVariable, "J_REN");
  EXPECT_EQ(aoi.values[0], 1.0f);
  EXPECT_EQ(ren.values[1], 0.0f);
  EXPECT_GT(aoi.panelTimer, 300);
  EXPECT_GT(ren.panelTimer, 300);
  EXPECT_EQ(aoi.sparkleTimers[1], 0);  // J_AOI never changed
  Frames(8);
  EXPECT_GT(Count<CStarEffect2>(), 0);

  // The panels leave after 320 frames and do not come back; the sparkles stop after 240 and
  // the last of them fades out.
  Frames(320);
  EXPECT_EQ(aoi.panelTimer, 0);
  EXPECT_EQ(ren.panelTimer, 0);
  for (int frame = 0; frame < 100; ++frame) {
    Frame();
    ASSERT_EQ(aoi.panelTimer + ren.panelTimer, 0) << frame;
  }
  EXPECT_EQ(Count<CStarEffect2>(), 0);

  // A change inside the range shows the panel again, at its new value.
  Run("K_AOI = 20");
  EXPECT_EQ(aoi.values[0], 0.5f);
  EXPECT_GT(aoi.panelTimer, 300);
  EXPECT_EQ(ren.panelTimer, 0);
  EXPECT_TRUE(TablesRead()) << Log();
}

TEST_F(VibeButton, APanelSlidesInStaysAndSlidesOut) {
  Run("DVSOPEN");
  Frames(300);  // appeared: slide 0
  CAdvVibeButton* button = Button();
  ASSERT_NE(button, nullptr);
  Run("J_AOI = 10");
  const CharacterGauges::Character& aoi = button->gauges.characters[0];
  const int32_t rest = kButtonX - 64;
  struct Case {
    int32_t timer;
    bool atRest;
  };
  for (const Case& c : {Case{319, false}, Case{300, false}, Case{260, true}, Case{60, true},
                        Case{30, false}, Case{1, false}}) {
    while (aoi.panelTimer > c.timer) Frame();
    SCOPED_TRACE(c.timer);
    ASSERT_EQ(aoi.panelTimer, c.timer);
    EXPECT_EQ(aoi.panelX == rest, c.atRest) << aoi.panelX;
    EXPECT_GE(aoi.panelX, rest);
    EXPECT_LE(aoi.panelX, rest + 240);
  }
}

// On a screen tall enough for the panels at y 350.
class VibeButtonPanels : public VibeButton {
 protected:
  VibeButtonPanels() {
    width_ = 640;
    height_ = 480;
  }
};

TEST_F(VibeButtonPanels, TheLeftGaugeFillsFromItsRightEdgeByJAndTheRightOneFromItsLeftByK) {
  const KitPixel empty{0, 0, 255, 255};
  const KitPixel full{255, 0, 0, 255};
  const std::filesystem::path bar = folder_ / "data" / "updates" / "bar";
  WritePng((bar / "otomebar_min_left.png").string(), 40, 10, empty);
  WritePng((bar / "otomebar_min_right.png").string(), 40, 10, empty);
  WritePng((bar / "otomebar_max_left.png").string(), 40, 10, full);
  WritePng((bar / "otomebar_max_right.png").string(), 40, 10, full);
  Run("DVSOPEN");
  Frames(300);  // appeared: the panels rest at the button's x - 64
  Run("J_AOI = 20\nK_AOI = 30");
  Frames(100);
  ASSERT_EQ(Button()->gauges.characters[0].panelX, kButtonX - 64);
  const int left = kButtonX - 64;
  const int y = 355;
  struct Dot {
    int x;
    KitPixel colour;
  };
  // J 20 fills half of the left gauge from its right edge; K 30 three quarters of the right
  // gauge, 100 dots on, from its left edge.
  for (const Dot& d : {Dot{left + 1, empty}, Dot{left + 19, empty}, Dot{left + 20, full},
                       Dot{left + 39, full}, Dot{left + 100, full}, Dot{left + 129, full},
                       Dot{left + 130, empty}, Dot{left + 139, empty}}) {
    SCOPED_TRACE(d.x);
    const KitPixel p = KitTestReadPixel(screen_, d.x, y);
    EXPECT_EQ(p.r, d.colour.r);
    EXPECT_EQ(p.b, d.colour.b);
  }
}

TEST_F(VibeButton, EveryStateComesBackFromTheRecord) {
  struct Case {
    const char* lines;
    int32_t frames;  // run before the save
    int32_t state;
    int32_t mode;  // as saved
  };
  const Case cases[] = {
      {"DVSOPEN", 0, 2, 1},
      {"DVSOPEN", 241, 0, 1},
      {"DVSOPEN\nDVSENABLE", 0, 4, 2},
      {"DVSOPEN\nDVSDISABLE", 0, 6, 3},
      {"DVSOPEN\nDVSLOW", 0, 11, 4},
      {"DVSOPEN\nDVSMID", 0, 10, 5},
      {"DVSOPEN\nDVSHIGH", 0, 9, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines) + " " + std::to_string(c.frames));
    ClearGauges();
    Run(std::string(c.lines) + "\nDVSGOSUB 0, \"LEFT\"\nDVSGOSUB 1, \"RIGHT\"");
    Frames(c.frames);
    ASSERT_NE(Button(), nullptr);
    ASSERT_NE(Button()->choiceButtons, nullptr);
    Button()->selectedLabel = 1;
    host_->StoreStateToSaveData();
    EXPECT_EQ(+Record().vibeButtonValue0, c.mode);

    delete Button();
    host_->DetachVibeButton();
    host_->RestoreWidgets();
    CAdvVibeButton* button = Button();
    ASSERT_NE(button, nullptr);
    // A button saved idle or appearing appears again.
    EXPECT_EQ(button->state, c.mode == 1 ? 2 : c.state);
    EXPECT_EQ(button->labels[0], "LEFT");
    EXPECT_EQ(button->labels[1], "RIGHT");
    EXPECT_EQ(button->gosub, 1);
    EXPECT_NE(button->choiceButtons, nullptr);
    EXPECT_EQ(CountTasksOfKind(57), 1);
  }
  // No button: nothing saved, nothing made.
  delete Button();
  host_->DetachVibeButton();
  host_->StoreStateToSaveData();
  EXPECT_EQ(+Record().vibeButtonValue0, 0);
  host_->RestoreWidgets();
  EXPECT_EQ(Button(), nullptr);
}

TEST_F(VibeButton, AClickOnTheEnabledButtonJumpsTheMainThreadToThePickedLabel) {
  const std::string story = "JUMPED = 0\nDVSOPEN\nDVSENABLE\n%LABELS%\n" + std::string(kIdle);
  struct Case {
    const char* labels;
    double jumped;
  };
  const Case cases[] = {
      {"DVSGOTO 0, \"LEFT\"", 1.0},
      // Only the second label: the first is the picked one, so nothing is clickable.
      {"DVSGOTO 1, \"RIGHT\"", 0.0},
      {"DVSGOTO 0, \"LEFT\"\nDVSDISABLE\nDVSGOTO 0, \"LEFT\"", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels);
    ClearGauges();
    std::string text = story;
    text.replace(text.find("%LABELS%"), 8, c.labels);
    Load({{"a.txt", text}}, 1);  // as on a resume: the labels may be defined already
    Frames(40);
    host_->windowCloses = 0;
    ClickAt(kButtonX + 40, kButtonY + 100);
    Frames(8);  // the main thread's wait ends
    EXPECT_EQ(Var("JUMPED"), c.jumped);
    ASSERT_NE(Button(), nullptr);
    if (c.jumped != 0.0) {
      EXPECT_EQ(host_->windowCloses, 1);
      EXPECT_EQ(Button()->labels[0], "");
      EXPECT_EQ(Record().widgetText893819[0], 0);
    }
  }
}

TEST_F(VibeButton, TheChoiceButtonsPickTheLabelTheClickTakes) {
  Load(
      "DVSOPEN\nDVSENABLE\nDVSGOTO 0, \"LEFT\"\nDVSGOTO 1, \"RIGHT\"\n"
      "JUMPED = 0\n" +
      std::string(kIdle));
  Frames(3);
  CAdvVibeButton* button = Button();
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->choiceButtons, nullptr);
  // The set decides for the second button; the button takes it on its next update.
  button->choiceButtons->result = 1;
  Frame();
  EXPECT_EQ(button->selectedLabel, 1);
  EXPECT_EQ(+Record().vibeButtonValue1, 1);
  EXPECT_EQ(button->choiceButtons->result, -1);
  Frames(40);  // the input block of the decision ends
  ClickAt(kButtonX + 40, kButtonY + 100);
  Frames(8);
  EXPECT_EQ(Var("JUMPED"), 2.0);
  EXPECT_EQ(button->choiceButtons, nullptr);
}

// The places of the system file and of the host at the int limits, at -1 and no integers at
// all: the button, its gauges, its choice buttons and the meter open and draw.
TEST_F(VibeButton, PlacesAtTheIntLimitsAreHeldAndEverythingDraws) {
  struct Case {
    const char* text;  // every place of the system file
    int32_t x;         // the button's place as the host gives it
  };
  const Case cases[] = {
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"-1", -1},
      {"NaN", kButtonX},         {"1e30", kButtonX},         {"99999999999999999999", INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string v = std::string("\"") + c.text + "\"";
    WriteData("system.xml", "<dvs><base file=\"\" x=" + v + " y=" + v + "/>" +
                                "<button01 on=\"a.png\" off=\"a.png\" x=" + v + " y=" + v +
                                "/><button02 on=\"b.png\" off=\"b.png\" x=" + v + " y=" + v +
                                "/></dvs><otokogi><gauge file=\"\" x=" + v + " y=" + v +
                                "/></otokogi>");
    host_->vibeButton.x = c.x;
    host_->vibeButton.y = c.x;
    Run("DVSOPEN\nDVSENABLE\nOTOKOGIOPEN\nOTOKOGILEVEL 50\nK_AOI = 30\nJ_REN = 10");
    Frames(12);
    CAdvVibeButton* button = Button();
    ASSERT_NE(button, nullptr);
    for (const GaugeChoiceSetting& choice : button->choice) {
      EXPECT_LE(choice.x, kDrawLimit);
      EXPECT_GE(choice.x, -kDrawLimit);
    }
    for (const CharacterGauges::Character& character : button->gauges.characters) {
      EXPECT_LE(character.panelX, kDrawLimit + 240);
      EXPECT_GE(character.panelX, -kDrawLimit - 64);
    }
    ClearGauges();
  }
}

}  // namespace

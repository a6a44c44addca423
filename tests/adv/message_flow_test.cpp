// Message lines through the adventure host on a headless main object: voices found on disk and
// played on the voice channels, the speaker's name, plate and face in the message window, the
// auto advance, the long press and skip mode, and lines with nothing to reveal.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "app/main_fixture.h"
#include "base/archive/archive_lz.h"
#include "base/log.h"
#include "io/input.h"
#include "kit/font.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "settings/save/game_data.h"
#include "support/fntf_writer.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/script_fixture.h"
#include "support/temp_folder.h"
#include "support/wav_writer.h"

namespace {

constexpr uint32_t kAkiColour = 0x00FF8000;
constexpr uint32_t kDefaultColour = 0x000080FF;
constexpr uint32_t kWindowColour = 0x00302010;

class MessageFlowTest : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    SetFontDataDecoder(ArchiveLzDecode);
    const std::vector<uint8_t> font = WriteTestFont(StandardTestFont());
    game_.Write("data/test.fntf", std::string(font.begin(), font.end()));
    std::filesystem::create_directories(game_.Path() / "data/kuv/mw");
    WritePng(game_ / "data/kuv/mw/window.png", 280, 100, KitPixel{200, 0, 0, 255});
    WritePng(game_ / "data/face.png", 20, 20, KitPixel{0, 200, 0, 255});
    WritePng(game_ / "data/plate.png", 40, 20, KitPixel{0, 0, 200, 255});
    game_.Write("data/kuv/mw/messagewindow.xml",
                "<messagewindow file=\"window.png\" x=\"20\" y=\"140\" width=\"260\">"
                "<font x=\"10\" y=\"10\" size=\"16\" file=\"/test.fntf\" color=\"#302010\"/>"
                "</messagewindow>");
    settings_->messageWindowFile = "kuv\\mw\\messagewindow.xml";
    settings_->messageWindowFolder = "kuv\\mw\\";
    options_->messageSpeed = 50;
    // Voices last two seconds, so that one started still plays when the test looks.
    const std::string voice = MakeMonoWav(std::vector<int16_t>(96000, 1000));
    for (const char* file : {"data/voice/chara1/a01.ogg", "data/se/a01.ogg", "data/voice/b02.ogg",
                             "data/voice/c03.ogg"}) {
      game_.Write(file, voice);
    }

    host_ = new CAdvScript();
    main_->script = host_;
    MessageWindowLinks links;
    links.host = host_;
    links.lineWasRead = &host_->lineWasRead;
    links.isSkippingIgnoringRead = [this] { return host_->IsSkippingIgnoringRead(); };
    delete host_->taskSlots[kMessageWindowSlot];
    window_ = new CAdvText("messagewindow", links);
    host_->taskSlots[kMessageWindowSlot] = window_;
    g_logSink = nullptr;
    g_pendingLogText.clear();
  }
  void TearDown() override {
    delete window_;
    host_->taskSlots[kMessageWindowSlot] = nullptr;
    MainFixture::TearDown();
    g_pendingLogText.clear();
  }

  void Show(const std::string& speaker, const std::string& body,
            const std::vector<std::string>& voices = {}) {
    host_->ShowMessage(voices, false, speaker, body);
  }
  void Load(const std::string& text) {
    host_->DeleteThreads();
    host_->scriptText = JoinScripts({{"a.txt", text}});
    PreprocessScript(*host_, 2);
    host_->CreateThread(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  // Decide (Z) goes down for one frame.
  void Click() {
    KitTestKeyDown(kKeyZ);
    Frames(1);
    KitTestKeyUp(kKeyZ);
  }
  bool VoicePlays(int channel) const {
    const CVoiceObject& voice = main_->voice[static_cast<size_t>(channel)].voice;
    return voice.handle != -1 && CheckSoundMem(voice.handle) == 1;
  }
  NamePlateEntry Plate(const std::string& name, const std::string& plateFile,
                       const std::string& face = "") {
    NamePlateEntry entry;
    entry.name = name;
    entry.plateFile = plateFile;
    entry.face = face;
    entry.colours.colour = kAkiColour;
    return entry;
  }

  TempFolder game_{"message_flow", true};
  DataFolders folders_{"data"};
  CAdvScript* host_ = nullptr;  // owned by the main object
  CAdvText* window_ = nullptr;
};

TEST_F(MessageFlowTest, VoiceNamesBecomeFilesThatExistInTheirOrder) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"\\se\\a01"}, {"\\se\\a01.ogg"}},
      {{"chara1\\a01"}, {"voice\\chara1\\a01.ogg"}},
      {{"missing", "", "b02"}, {"voice\\b02.ogg"}},
      {{"b02\n", "missing\\a01", "c03"}, {"voice\\b02.ogg", "voice\\c03.ogg"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_->FindVoiceFiles(c.names), c.files) << c.names[0];
  }
}

TEST_F(MessageFlowTest, AMissingFirstVoiceLetsTheNextPlayOnChannelZero) {
  Show("Aki", "Hello", {"missing", "", "b02"});
  EXPECT_EQ(host_->playedVoices[0], "voice\\b02.ogg");
  EXPECT_EQ(host_->playedVoices[1], "");
  EXPECT_EQ(main_->voice[0].fileName, "B02.OGG");
  EXPECT_EQ(main_->voice[0].label, "b02") << "the channel keeps the name as the script wrote it";
  EXPECT_TRUE(VoicePlays(0));
  EXPECT_FALSE(VoicePlays(2));
  EXPECT_EQ(host_->voiceLine, 1);
  EXPECT_EQ(host_->lastMessageVoice, "missing");

  // While skipping the voice is not started, but the channel still takes its name.
  host_->skipMode = 1;
  Show("Aki", "Again", {"c03"});
  EXPECT_EQ(host_->playedVoices[0], "");
  EXPECT_EQ(main_->voice[0].fileName, "C03.OGG");
  EXPECT_EQ(main_->voice[0].label, "c03");
  EXPECT_FALSE(VoicePlays(0));

  // Each found voice names its own channel; an unvoiced line leaves the names.
  Show("Aki", "Both", {"chara1\\a01", "missing", "\\se\\a01"});
  Show("Aki", "Unvoiced");
  EXPECT_EQ(main_->voice[0].label, "chara1\\a01");
  EXPECT_EQ(main_->voice[1].label, "\\se\\a01");

  // The line shown again for a rebuilt window stays silent.
  host_->skipMode = 0;
  Frames(2);
  host_->ShowMessage({"b02"}, true, "Aki", "Again");
  EXPECT_EQ(host_->playedVoices[0], "voice\\b02.ogg");
  EXPECT_FALSE(VoicePlays(0));
}

TEST_F(MessageFlowTest, VoiceKeepLetsAnUnvoicedLinePassButNotAVoicedOne) {
  // Lines come frames apart, as a sound starts again only after an update.
  for (bool keep : {false, true}) {
    options_->enableVoiceKeep = keep;
    Show("Aki", "One", {"b02", "c03"});
    ASSERT_TRUE(VoicePlays(0) && VoicePlays(1));
    Frames(2);
    Show("Aki", "Two");
    EXPECT_EQ(VoicePlays(0), keep) << "keep " << keep;
    EXPECT_EQ(VoicePlays(1), keep) << "keep " << keep;
    Frames(2);
    Show("Aki", "Three", {"c03"});
    EXPECT_TRUE(VoicePlays(0));
    EXPECT_FALSE(VoicePlays(1)) << "keep " << keep;
    Frames(2);
  }
}

TEST_F(MessageFlowTest, SpeakerNamePlateFaceAndColourFollowTheTable) {
  host_->defaultPlateColours.colour = kDefaultColour;
  const std::string emptyMarker = settings_->namePlateFolder + "empty";
  host_->namePlates = {Plate("Aki", "", "face.png"), Plate("Ren", "plate.png"),
                       Plate("Mute", emptyMarker, emptyMarker)};
  struct Case {
    const char* speaker;
    const char* name;  // the name shown; empty: none
    bool plate;
    uint32_t colour;
  };
  const Case cases[] = {
      {"＠Aki＠", "Aki", false, kAkiColour}, {"Yuu", "Yuu", false, kDefaultColour},
      {"Ren", "", true, kAkiColour},         {"Mute", "", false, kAkiColour},
      {"", "", false, kWindowColour},
  };
  for (const Case& c : cases) {
    Show(c.speaker, "Line");
    EXPECT_EQ(window_->name, c.name) << c.speaker;
    EXPECT_EQ(window_->nameShown != 0, *c.name != 0 || c.plate) << c.speaker;
    if (c.plate) {
      EXPECT_NE(window_->namePlate, nullptr) << c.speaker;
    }
    EXPECT_EQ(window_->messageText.color, c.colour) << c.speaker;
    // Aki's face stays through the lines of speakers without one and the "empty" face.
    EXPECT_EQ(window_->faceRecord.filename, "face.png") << c.speaker;
  }
  EXPECT_EQ(host_->lastMessageName, "");
  EXPECT_EQ(host_->currentText, "Line");
}

// A line passed over while skipping takes its speaker's face along, as an advance does, so the
// next speaker, who has none, does not show it.
TEST_F(MessageFlowTest, ASkippedLineTakesItsSpeakersFaceAlong) {
  host_->namePlates = {Plate("Aki", "", "face.png")};
  Load("\n＠Aki\nfirst\n\n＠Yuu\nsecond\n\nEND\n");
  host_->skipMode = 1;
  Frames(1);
  EXPECT_EQ(host_->currentText, "first");
  Frames(1);
  EXPECT_EQ(host_->currentText, "second");
  EXPECT_EQ(window_->faceRecord.filename, "");
  EXPECT_EQ(window_->faceSprite, nullptr);
}

TEST_F(MessageFlowTest, PlainLengthLeavesTheMarkupOut) {
  struct Case {
    const char* text;
    const char* plain;
  };
  const Case cases[] = {
      {"<size=20>ab<color=#FF0000>cd</color>e", "abcde"},
      {"a<>b", "ab"},
      {"ab<unclosed", "ab"},
      {"a>b", "a>b"},
  };
  for (const Case& c : cases) {
    Show("", c.text);
    EXPECT_EQ(host_->plainTextLength, static_cast<int32_t>(std::string(c.plain).size())) << c.text;
    EXPECT_EQ(g_gameData->scriptSaveData.saveMessage, c.plain) << c.text;
  }
}

TEST_F(MessageFlowTest, VoiceVolumeIsTheFirstMatchingRuleTimesItsCharacterVolume) {
  host_->voiceVolumeRules[3].keyword.Set("^a", "voice03");
  host_->voiceVolumeRules[3].volume = 80.0f;
  host_->voiceVolumeRules[4].keyword.Set("0", "voice04");
  host_->voiceVolumeRules[4].volume = 20.0f;
  options_->characterVoiceVolume[3] = 50;
  struct Case {
    const char* file;
    bool muted;
    float volume;
  };
  const Case cases[] = {
      {"voice\\a01.ogg", false, 0.4f}, {"voice\\chara1\\A01.OGG", false, 0.4f},
      {"a\\b01.ogg", false, 0.2f},     {"voice\\xyz.ogg", false, 1.0f},
      {"voice\\a01.ogg", true, 0.0f},
  };
  for (const Case& c : cases) {
    options_->characterVoiceMute[3] = c.muted;
    EXPECT_FLOAT_EQ(host_->GetVoiceVolume(c.file), c.volume) << c.file;
  }
}

TEST_F(MessageFlowTest, ABrokenVoiceRuleIsLoggedOnceAndNeverMatches) {
  TiXmlDocument document;
  document.Parse(
      "<voice><charactervoice>"
      "<voice00><voice keyword=\"a(\" volume=\"10\"/></voice00>"
      "<voice01><voice keyword=\"a\" volume=\"30\"/></voice01>"
      "</charactervoice></voice>");
  host_->ReadVoiceTable(document);
  const std::string log = g_pendingLogText;
  EXPECT_NE(log.find("voice00"), std::string::npos) << log;
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(host_->GetVoiceVolume("voice\\a01.ogg"), 0.3f);
  EXPECT_EQ(g_pendingLogText, log);
}

TEST_F(MessageFlowTest, AutoModeAdvancesOnThe181stFrameAfterTheTextIsWhole) {
  options_->messageSpeed = 100;
  options_->automodeSpeed = 50;
  host_->autoMode = 1;
  // 30 plain bytes: 30 - 4 x 50 + 350 = 180 frames are waited out.
  Load("\n＠\n" + std::string(30, 'x') + "\n\n＠\nnext\n\nEND\n");
  Frames(1);  // shown; the window reveals it whole in this frame's update
  ASSERT_EQ(host_->currentText, std::string(30, 'x'));
  Frames(180);
  EXPECT_EQ(host_->currentText, std::string(30, 'x'));
  Frames(1);
  EXPECT_EQ(host_->currentText, "next");
}

TEST_F(MessageFlowTest, HoldingDecideSkipsAfter180FramesCountedOnceAFrame) {
  options_->enableLongPressSkip = true;
  KitTestKeyDown(kKeyZ);
  for (int frame = 1; frame <= 181; ++frame) {
    Frames(1);  // the frame asks once itself
    host_->IsSkipping();
    EXPECT_EQ(host_->IsSkipping(), frame == 181) << "frame " << frame;
  }
  KitTestKeyUp(kKeyZ);
  Frames(1);
  EXPECT_FALSE(host_->IsSkipping());
  EXPECT_EQ(host_->longPressFrames, 0);

  options_->enableLongPressSkip = false;
  KitTestKeyDown(kKeyZ);
  Frames(200);
  EXPECT_FALSE(host_->IsSkipping());
  KitTestKeyUp(kKeyZ);
}

// A long press goes through lines and stops where anything else waits for the player: a wait for
// a key is not passed while the button is held, nor by letting it go; a click passes it.
TEST_F(MessageFlowTest, ALongPressGoesThroughLinesUpToAWaitForThePlayer) {
  Load("\n＠\none\n\n＠\ntwo\n\n＠\nthree\n\nWAIT.KEY()\nPASSED = 1\n＠\nfour\n\nEND\n");
  auto passed = [] {
    const ScriptSymbol* symbol = g_gameData->scriptSaveData.script.Variable.Find("PASSED");
    return symbol ? symbol->value : 0.0;
  };
  Frames(2);
  ASSERT_EQ(host_->currentText, "one");
  KitTestSetMousePoint(100, 60);
  KitTestSetMouseButtons(1);
  Frames(200);
  EXPECT_EQ(host_->currentText, "three");
  EXPECT_EQ(passed(), 0.0);
  KitTestSetMouseButtons(0);
  Frames(3);
  EXPECT_EQ(passed(), 0.0) << "letting the long press go";
  Click();
  Frames(2);
  EXPECT_EQ(passed(), 1.0);
  EXPECT_EQ(host_->currentText, "four");
}

TEST_F(MessageFlowTest, TheDebugMenusAutomaticChoiceSkipsEveryLine) {
  Load("\n＠\nfirst\n\n＠\nsecond\n\n＠\nthird\n\nEND\n");
  Frames(3);
  EXPECT_EQ(host_->currentText, "first") << "without it a line waits for the player";
  options_->debugAutoChoice = 1;
  EXPECT_TRUE(host_->IsSkipping());
  Frames(30);
  EXPECT_EQ(host_->currentText, "third");
  options_->debugAutoChoice = 0;
  EXPECT_FALSE(host_->IsSkipping());
}

TEST_F(MessageFlowTest, SkipModeEndsOnAPressOrEscape) {
  struct Case {
    const char* what;
    int key;  // -1: none
    bool stillSkipping;
  };
  const Case cases[] = {{"nothing", -1, true},
                        {"decide", kKeyZ, false},
                        {"cancel", kKeyX, false},
                        {"escape", kKeyEscape, false}};
  for (const Case& c : cases) {
    host_->skipMode = 1;
    Frames(1);
    if (c.key >= 0) KitTestKeyDown(c.key);
    Frames(1);
    if (c.key >= 0) KitTestKeyUp(c.key);
    EXPECT_EQ(host_->IsSkipping(), c.stillSkipping) << c.what;
    EXPECT_EQ(host_->skipMode != 0, c.stillSkipping) << c.what;
    Frames(2);
  }
}

TEST_F(MessageFlowTest, LinesWithNothingToRevealAdvanceOnAClick) {
  struct Case {
    const char* what;
    bool dramatic;
    std::string script;
  };
  const Case cases[] = {
      {"empty TEXT", false, "TEXT()\n\n＠\nnext\n\nEND\n"},
      {"voiced, dramatic mode", true, "\n＠Aki,b02\nheard only\n\n＠\nnext\n\nEND\n"},
  };
  for (const Case& c : cases) {
    options_->enableDramaticMode = c.dramatic;
    // A window made just now, which has shown nothing yet.
    window_->PutClosed();
    window_->SetMessage("", "");
    Load(c.script);
    Frames(40);
    EXPECT_EQ(window_->IsDramatic(), c.dramatic) << c.what;
    EXPECT_NE(host_->currentText, "next") << c.what;
    Click();
    Frames(1);
    EXPECT_EQ(host_->currentText, "next") << c.what;
  }
}

// A line that asks the player to use a widget or click the screen stays in the window, name and
// all, while the story waits for it: a click only takes the prompt away.
TEST_F(MessageFlowTest, TheLineReadLastStaysShownWhileTheStoryWaits) {
  const struct Case {
    const char* what;
    const char* wait;
  } cases[] = {
      {"a wait in a loop that a widget's jump ends", "LABEL AWAIT\nWAITMS 100\nGOTO AWAIT\n"},
      {"a click on the screen", "SELECT_MOUSECLICK\n＠\nclicked\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(std::string("\n＠Aki\nPress it\n\n") + c.wait + "END\n");
    Frames(40);
    ASSERT_TRUE(window_->IsMessageComplete());
    ASSERT_EQ(window_->promptEnabled, 1);
    Click();
    Frames(20);
    EXPECT_EQ(window_->state, CAdvText::kOpen);
    EXPECT_EQ(window_->currentText, "Press it");
    EXPECT_EQ(window_->name, "Aki");
    EXPECT_EQ(window_->promptEnabled, 0);
    // The letters are still drawn: the middle of "i" (the seventh, right of the name) differs
    // from the window below it.
    EXPECT_NE(KitTestReadPixel(screen_, 20 + 10 + 64, 140 + 10 + 8),
              KitTestReadPixel(screen_, 20 + 10 + 64, 140 + 10 + 40));
  }
}

TEST_F(MessageFlowTest, WithoutAWindowEveryOperationIsHarmless) {
  delete window_;
  window_ = nullptr;
  host_->taskSlots[kMessageWindowSlot] = nullptr;
  Show("Aki", "Line", {"b02"});
  EXPECT_TRUE(VoicePlays(0));
  EXPECT_FALSE(host_->IsMessageUnfolding());
  host_->CompleteMessage();
  host_->ClearMessage();
  host_->SetMessageFont("x");
  host_->OpenMessageWindow();
  host_->HideMessageWindow();
  host_->ShowMessageWindow();
  host_->CloseMessageWindow();
  EXPECT_FALSE(host_->IsMessageWindowShown());
  Load("\n＠\nline\n\n＠\nnext\n\nEND\n");
  Frames(1);
  Click();
  Frames(1);
  EXPECT_EQ(host_->currentText, "next");
}

TEST_F(MessageFlowTest, HideAndShowSlideTheWindowAwayAndBack) {
  Show("", "Line");
  EXPECT_TRUE(host_->IsMessageWindowShown());
  host_->HideMessageWindow();  // still opening: closed at once
  EXPECT_EQ(window_->state, CAdvText::kClosed);
  EXPECT_FALSE(host_->IsMessageWindowShown());
  host_->ShowMessageWindow();
  EXPECT_EQ(window_->state, CAdvText::kOpening);
  Frames(30);
  EXPECT_EQ(window_->state, CAdvText::kOpen);
  host_->HideMessageWindow();
  EXPECT_EQ(window_->state, CAdvText::kClosing);
  EXPECT_FALSE(host_->IsMessageWindowShown());
  host_->ShowMessageWindow();
  EXPECT_EQ(window_->state, CAdvText::kOpen);
  EXPECT_EQ(window_->slideOffset, 0.0f);
  EXPECT_EQ(window_->currentText, "Line");
}

}  // namespace

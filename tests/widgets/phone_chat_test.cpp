// The smartphone over the adventure host: the history's size limit, posts while a phone slides
// out, message lines in chat mode, and the chat drawn inside the phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/backlog/backlog_window.h"
#include "adv/state_fixture.h"
#include "base/float_to_int.h"
#include "io/button_set.h"
#include "settings/design_records_json.h"
#include "settings/save/smart_phone_chat_mode.h"
#include "widgets/phone/smart_phone.h"
#include "widgets/phone/smart_phone_chat_log.h"
#include "widgets/phone/smart_phone_chat_view.h"

namespace {

constexpr KitPixel kPhone{0, 0, 255, 255};
constexpr KitPixel kLeftBalloon{0, 200, 0, 255};
constexpr KitPixel kRightBalloon{255, 0, 0, 255};
// The phone at (900, 100), 200 x 400, its chat area 160 x 300 at (20, 40) inside it.
constexpr int kPhoneX = 900, kPhoneY = 100;
constexpr int kAreaX = 20, kAreaY = 40, kAreaWidth = 160, kAreaHeight = 300;
constexpr int kBalloonHeight = 40, kMargin = 10, kStampWidth = 30, kStampHeight = 24;

class Phone : public StateFixture {
 protected:
  Phone() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    const std::filesystem::path data = folder_ / "data";
    std::filesystem::create_directories(data / "phone");
    WritePng((data / "phone/base.png").string(), 200, 400, kPhone);
    WritePng((data / "phone/left.png").string(), 100, kBalloonHeight, kLeftBalloon);
    WritePng((data / "phone/right.png").string(), 100, kBalloonHeight, kRightBalloon);
    WritePng((data / "phone/face.png").string(), 20, 20, {90, 90, 90, 255});
    WritePng((data / "phone/stamp.png").string(), kStampWidth, kStampHeight, {9, 9, 9, 255});
    ModuleDesignSettings& design = settings_->moduleDesign;
    design.base.file = "phone\\base.png";
    design.base.position = {kPhoneX, kPhoneY};
    design.base.area = {kAreaX, kAreaY, kAreaWidth, kAreaHeight};
    design.chat.maxLogSize = 3;
    design.chat.verticalMargin = kMargin;
    design.chat.leftFukidasi.file = "phone\\left.png";
    design.chat.leftFukidasi.position = {30, 0};
    design.chat.leftFukidasi.area = {10, 10, 80, 20};
    design.chat.rightFukidasi.file = "phone\\right.png";
    design.chat.rightFukidasi.position = {50, 0};
    design.chat.rightFukidasi.area = {10, 10, 80, 20};
    settings_->messageDesign.nameData.push_back({"Aki", "phone\\face.png", {}});
  }
  SmartPhoneChatLog& Chat() { return host_->backlogWindow->chatLog; }
  int Phones() { return CountTasksOfKind(CSmartPhone::kKind); }
  std::vector<int> Ys() {
    std::vector<int> ys;
    for (const SmartPhoneChatEntry& entry : Chat().entries) ys.push_back(entry.y);
    return ys;
  }
};

TEST_F(Phone, TheHistoryKeepsItsNewestPostsWhereTheyStood) {
  MakeHost({{"a.txt", "END\n"}});
  SmartPhonePostMessage("Aki", "one");
  SmartPhonePostMessage("Ren", "two");
  SmartPhonePostStamp("Ren", "phone\\stamp.png");
  SmartPhonePostStamp("Aki", "phone\\stamp.png");
  const int second = 16 + kBalloonHeight + kMargin;
  const int third = second + kBalloonHeight + kMargin;
  const int fourth = third + kStampHeight + kMargin;
  // The fourth post drops the first; the others keep their places and the content its height.
  EXPECT_EQ(Ys(), (std::vector<int>{second, third, fourth}));
  EXPECT_EQ(Chat().y, fourth + kStampHeight + kMargin);
  const auto& entries = Chat().entries;
  // A speaker with a chat face is on the left with it; the player on the right without.
  EXPECT_EQ(entries[0].side, 1);
  EXPECT_EQ(entries[0].face, nullptr);
  EXPECT_EQ(entries[1].side, 1);
  EXPECT_EQ(entries[1].x, kAreaWidth - kStampWidth);
  EXPECT_EQ(entries[1].text, "");
  EXPECT_EQ(entries[2].side, 0);
  EXPECT_NE(entries[2].face, nullptr);
  EXPECT_EQ(entries[2].x, 0);
}

// The module file's places at the int limits and at -1: the phone and its chat open, slide and
// draw, the places held within the drawing limit as the file is read.
TEST_F(Phone, PlacesAtTheIntLimitsAreHeldAndThePhoneDraws) {
  MakeHost({{"a.txt", "END\n"}});
  for (const char* n : {"2147483647", "-2147483648", "-1"}) {
    SCOPED_TRACE(n);
    const std::string pair = std::string("{\"value0\": ") + n + ", \"value1\": " + n + "}";
    auto element = [&](const char* file) {
      return std::string("{\"enable\": true, \"file\": \"phone\\\\") + file +
             ".png\", \"position\": " + pair + ", \"area\": {\"value0\": " + n +
             ", \"value1\": " + n + ", \"value2\": 160, \"value3\": 300}}";
    };
    const std::string text =
        "{\"root\": {\"smartphone\": {\"base\": " + element("base") +
        ", \"chat\": {\"verticalMargin\": " + n + ", \"leftFukidasi\": " + element("left") +
        ", \"leftFacePosition\": " + pair + ", \"rightFukidasi\": " + element("right") +
        ", \"rightFacePosition\": " + pair + "}}}}";
    ModuleDesignSettings& design = settings_->moduleDesign;
    ASSERT_TRUE(ParseDesignText(text.data(), text.size(), "module.kuvsettings", design));
    EXPECT_LE(std::abs(design.base.position[0]), kDrawLimit);
    host_->OpenSmartPhone();
    for (int i = 0; i < 4; ++i) SmartPhonePostMessage(i % 2 ? "Aki" : "Ren", "line");
    SmartPhonePostStamp("Aki", "phone\\stamp.png");
    Frames(40);
    ASSERT_NE(main_->smartPhone, nullptr);
    host_->CloseSmartPhone();
    Frames(40);
    EXPECT_EQ(Phones(), 0);
  }
}

TEST_F(Phone, APostWhileThePhoneLeavesBringsANewOneOverTheSameHistory) {
  MakeHost({{"a.txt", "END\n"}});
  for (int i = 0; i < 8; ++i) SmartPhonePostMessage("Ren", "line");
  Frames(40);
  CSmartPhone* first = main_->smartPhone;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->state, CSmartPhone::kOpen);
  host_->CloseSmartPhone();
  EXPECT_EQ(main_->smartPhone, nullptr);
  Frames(5);
  SmartPhonePostMessage("Ren", "again");
  ASSERT_NE(main_->smartPhone, nullptr);
  EXPECT_NE(main_->smartPhone, first);
  EXPECT_EQ(Phones(), 2);
  // The old phone finishes sliding out by itself.
  Frames(30);
  EXPECT_EQ(Phones(), 1);
  EXPECT_EQ(Chat().entries.size(), 3u);
  // A phone made over a long history starts at its bottom.
  host_->CloseSmartPhone();
  host_->OpenSmartPhone();
  const float bottom = static_cast<float>(Chat().y - kAreaHeight);
  ASSERT_GT(bottom, 0.0f);
  EXPECT_EQ(main_->smartPhone->View()->ScrollPosition(), bottom);

  SmartPhoneOpenCleared();
  EXPECT_TRUE(Chat().entries.empty());
  EXPECT_EQ(main_->smartPhone->View()->ScrollPosition(), 0.0f);
}

TEST_F(Phone, AScrollDeletedBehindThePhoneIsNeitherTouchedNorDeletedAgain) {
  MakeHost({{"a.txt", "END\n"}});
  const auto buttonSets = [] {
    std::vector<Task*> sets;
    WalkTasks([&sets](Task* task) {
      if (dynamic_cast<CSpriteButtonCtrl*>(task)) sets.push_back(task);
    });
    return sets;
  };
  const std::vector<Task*> before = buttonSets();
  SmartPhonePostMessage("Ren", "one");
  Frames(5);
  CSmartPhone* phone = main_->smartPhone;
  ASSERT_NE(phone, nullptr);
  // The view's own set goes, as every task does at the end of a run.
  int deleted = 0;
  for (Task* set : buttonSets()) {
    if (std::find(before.begin(), before.end(), set) != before.end()) continue;
    delete set;
    ++deleted;
  }
  ASSERT_EQ(deleted, 1);
  SmartPhonePostMessage("Ren", "two");
  SmartPhoneOpenCleared();
  EXPECT_EQ(phone->View()->ScrollPosition(), 0.0f);
  // Once its block is free a new button set may take it; the phone leaves that one alone.
  Frames(5);
  auto* other = new CSpriteButtonCtrl();
  SmartPhonePostMessage("Ren", "three");
  EXPECT_EQ(other->scrollAnimRemaining, 0);
  delete phone;
  Frames(1);
  EXPECT_EQ(Phones(), 0);
  EXPECT_TRUE(IsLiveTask(other));
  delete other;
}

TEST_F(Phone, ChatModeLinesAreDrawnInThePhoneNotTheWindow) {
  MakeHost({{"a.txt",
             "SMARTPHONE.CHAT.START()\n"
             "はい\n"
             "\n"
             "END\n"}});
  Frames(40);
  EXPECT_TRUE(IsSmartPhoneChatMode());
  ASSERT_EQ(Chat().entries.size(), 1u);
  EXPECT_EQ(Chat().entries[0].text, "はい");
  EXPECT_EQ(host_->lastMessageText, "");
  ASSERT_NE(main_->smartPhone, nullptr);
  ASSERT_EQ(main_->smartPhone->state, CSmartPhone::kOpen);

  // The phone's picture, and the right balloon of the line at y 16 of the chat, 50 in.
  const KitPixel phone = KitTestReadPixel(screen_, kPhoneX + 5, kPhoneY + 5);
  EXPECT_EQ(phone.b, kPhone.b);
  EXPECT_EQ(phone.r, kPhone.r);
  const int balloonX = kPhoneX + kAreaX + 50;
  const int balloonY = kPhoneY + kAreaY + 16;
  const KitPixel balloon = KitTestReadPixel(screen_, balloonX + 95, balloonY + 36);
  EXPECT_EQ(balloon.r, kRightBalloon.r);
  EXPECT_EQ(balloon.g, kRightBalloon.g);
  EXPECT_EQ(balloon.b, kRightBalloon.b);
  // Nothing of the chat shows above its area.
  const KitPixel above = KitTestReadPixel(screen_, balloonX + 95, kPhoneY + kAreaY - 2);
  EXPECT_EQ(above.b, kPhone.b);
}

}  // namespace

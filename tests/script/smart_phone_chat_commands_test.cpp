// The SMARTPHONE.CHAT statements run by the main object's frames: chat mode sends the message
// lines to the chat alone, stamps wait as a line does, and the smartphone and the history live
// apart.
#include <gtest/gtest.h>

#include <string>

#include "adv/backlog/backlog_window.h"
#include "interpreter_fixture.h"
#include "settings/save/smart_phone_chat_mode.h"
#include "widgets/phone/smart_phone.h"

namespace {

class ChatStatements : public Interpreter {
 protected:
  SmartPhoneChatLog& Chat() { return host_->backlogWindow->chatLog; }
};

TEST_F(ChatStatements, LinesBetweenStartAndEndGoOnlyToTheChat) {
  Load(
      "SMARTPHONE.CHAT.START()\n"
      "はい\n"
      "\n"
      "SMARTPHONE.CHAT.END()\n"
      "いいえ\n"
      "\n"
      "END\n");
  Frame();
  EXPECT_TRUE(IsSmartPhoneChatMode());
  ASSERT_EQ(Chat().entries.size(), 1u);
  EXPECT_EQ(Chat().entries[0].text, "はい");
  EXPECT_NE(main_->smartPhone, nullptr);
  EXPECT_EQ(host_->lastMessageText, "");

  host_->advances = 1;
  Frame();
  EXPECT_FALSE(IsSmartPhoneChatMode());
  EXPECT_EQ(host_->lastMessageText, "いいえ");
  EXPECT_EQ(Chat().entries.size(), 1u);
}

TEST_F(ChatStatements, AStampWaitsForAnAdvanceButNotWhileSkipping) {
  Load("SMARTPHONE.CHAT.STAMP(\"Aki\", \"stamp.png\")\nDONE = 1\nEND\n");
  Frames(5);
  EXPECT_EQ(Var("DONE"), 0.0);
  ASSERT_NE(main_->smartPhone, nullptr);
  ASSERT_EQ(Chat().entries.size(), 1u);
  EXPECT_EQ(Chat().entries[0].name, "Aki");
  EXPECT_EQ(Chat().entries[0].text, "");
  host_->advances = 1;
  Frame();
  EXPECT_EQ(Var("DONE"), 1.0);

  Load("SMARTPHONE.CHAT.STAMP(\"Aki\", \"stamp.png\")\nDONE = 2\nEND\n");
  host_->skipping = true;
  // The skipped wait ends the thread's frame, as a skipped line does.
  Frames(2);
  EXPECT_EQ(Var("DONE"), 2.0);
}

TEST_F(ChatStatements, TheSmartphoneAndTheHistoryLiveApart) {
  Load("SMARTPHONE.CHAT.OPEN()\nSMARTPHONE.CHAT.OPEN()\nEND\n");
  Frame();
  CSmartPhone* const phone = main_->smartPhone;
  ASSERT_NE(phone, nullptr);
  SmartPhonePostMessage("Aki", "one");

  Load("SMARTPHONE.CHAT.CLOSE()\nSMARTPHONE.CHAT.CLOSE()\nEND\n");
  Frame();
  EXPECT_EQ(main_->smartPhone, nullptr);
  EXPECT_EQ(Chat().entries.size(), 1u);

  Load("SMARTPHONE.CHAT.START()\nSMARTPHONE.CHAT.CLEAR()\nSMARTPHONE.CHAT.OPEN()\nEND\n");
  Frame();
  EXPECT_TRUE(Chat().entries.empty());
  EXPECT_EQ(Chat().y, 16);
  ASSERT_NE(main_->smartPhone, nullptr);

  // A new game ends chat mode and takes the smartphone away.
  host_->Reset();
  EXPECT_FALSE(IsSmartPhoneChatMode());
  EXPECT_EQ(main_->smartPhone, nullptr);
}

}  // namespace

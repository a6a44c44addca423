/*
 * Takes the main object through its update check: the version text is fetched from the loopback
 * server, a newer version raises a question, and Yes downloads the updater and starts it, which is
 * only recorded. The question box is replaced by a function that answers from g_answers, so SetUp
 * must point that at the fixture's answers before anything can ask. TMPDIR leads into the test's
 * own folder, which lets the tests examine everything the update leaves there. The parser of the
 * version text is also tested directly, without a server.
 */
#include "net/update_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/log.h"
#include "kit/system.h"
#include "net/net_fixture.h"
#include "support/captured_log.h"
#include "support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

struct Answers {
  bool yes = false;
  std::vector<std::string> questions;
};
Answers* g_answers = nullptr;

bool AnswerQuestion(const char* text, const char* caption, KitMessageBoxIcon, bool yesNo,
                    bool* answeredYes) {
  EXPECT_STREQ(caption, "アップデート確認");
  EXPECT_TRUE(yesNo);
  // Stored as a string of its own, so the text can still be compared after the box's caller has
  // finished.
  g_answers->questions.push_back(text);
  *answeredYes = g_answers->yes;
  return true;
}

// The right and lower edges are exclusive: an area from cx - 48 to cx + 48 is 96 pixels wide.
int CountPixels(int graph, int x1, int y1, int x2, int y2, KitPixel p) {
  int count = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) count += KitTestReadPixel(graph, x, y) == p;
  return count;
}

class UpdateCheck : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    g_answers = &answers;
    SetKitMessageBoxFace(AnswerQuestion);
    settings_->title = "Sample";
    // The question shows this as 1.05, so a served 106 is the next version up.
    settings_->version = 105;
    settings_->updateInformationUrl = Url("/version.txt");
    settings_->updateFileUrl = Url("/kuvupdate.exe");
    // The folder has to exist before TMPDIR names it, or the updater's own folder could not be
    // made inside it.
    fs::create_directories(folder / "tmp");
    temp = std::make_unique<ScopedEnv>("TMPDIR", (folder / "tmp").c_str());
  }
  void TearDown() override {
    temp.reset();
    // The box is taken away before the pointer is cleared, because AnswerQuestion uses the pointer
    // without a check.
    SetKitMessageBoxFace(nullptr);
    g_answers = nullptr;
    NetFixture::TearDown();
  }

  void ServeUpdater() {
    server.Set("/kuvupdate.exe", LoopbackServer::Ok(updater));
    // Eight digits, a space, at most twenty digits of a 64-bit size and the terminator make 30
    // characters, which fits.
    char side[32];
    // Lower-case hexadecimal and no line end, unlike the side files of the download tests; both
    // forms have to be accepted.
    std::snprintf(side, sizeof side, "%08x %zu", Crc32(updater.data(), updater.size()),
                  updater.size());
    server.Set("/kuvupdate.exe.crc", LoopbackServer::Ok(side));
  }

  Answers answers;
  std::unique_ptr<ScopedEnv> temp;
  // 17 bytes long, the size that the failing download's side file also gives.
  const std::string updater = "#!/bin/sh\nexit 0\n";
};

TEST_F(UpdateCheck, AsksOnlyWhenTheServerNamesANewerVersion) {
  const std::string question =
      "新しいバージョンの「Sample (Version 1.06)」があります。\n　(現在のバージョンは1.05です)"
      "\n\n今すぐアップデートする事をお勧めします。\nアップデートしますか?";
  struct Case {
    const char* name;
    std::string answer;
    bool asked;
  };
  // Only a leading number above 105 asks. "v1.06" has none, -106 is lower, and the 10 MB text is
  // refused for its length, not cut to a number. The strings with a zero byte give their lengths,
  // 7 and 4, since a plain literal would end at that byte. They are also split after it, because
  // "\0106" in one piece would be read as the octal escape \010 followed by a 6.
  const Case cases[] = {
      {"newer", LoopbackServer::Ok("106"), true},
      {"newer with a line end", LoopbackServer::Ok("106\r\n"), true},
      {"same", LoopbackServer::Ok("105"), false},
      {"junk", LoopbackServer::Ok("v1.06"), false},
      {"empty", LoopbackServer::Ok(""), false},
      {"negative", LoopbackServer::Ok("-106"), false},
      {"10 MB", LoopbackServer::Ok("106" + std::string(10 << 20, '0')), false},
      {"not found", LoopbackServer::NotFound(), false},
      {"zero byte after the number",
       LoopbackServer::Ok(std::string("106\0"
                                      "999",
                                      7)),
       true},
      {"zero byte first",
       LoopbackServer::Ok(std::string("\0"
                                      "106",
                                      4)),
       false},
      {"closed before the headers", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answers last for the whole test, so the questions of the case before must go first.
    answers.questions.clear();
    server.Set("/version.txt", c.answer);
    EXPECT_TRUE(main_->CheckForUpdate());  // answered No
    // An assertion, since the text at index 0 is read next and must exist.
    ASSERT_EQ(answers.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(answers.questions[0], question);
    }
  }
  // The answer was No each time, so not even the updater's side file was requested in any case.
  EXPECT_EQ(server.Requests("/kuvupdate.exe.crc"), 0);
  EXPECT_TRUE(KitTestStartedPrograms().empty());
}

TEST_F(UpdateCheck, AFailedVersionRequestLogsItsCauseAndTheGameStarts) {
  // Each line adds 22 bytes until the text passes 20000, which is beyond the header's bound of
  // 16384. No blank line follows, so the header never ends by itself.
  std::string endless = "HTTP/1.1 200 OK\r\n";
  while (endless.size() < 20000) endless += "X-Filler: 0123456789\r\n";
  struct Case {
    const char* name;
    LoopbackServer::Route answer;
    const char* cause;
    NetWait wait = NetWait::kNone;  // shortened: the server stalls or trickles past it
  };
  // The two large lengths sit on either side of a limit: 2147483648 is refused as a length at all,
  // while 2147483647 is still read as one and then fails against the body's bound of 65536.
  const Case cases[] = {
      {"endless headers", {endless, true}, "the header passes 16384 bytes"},
      {"a 2 GiB length",
       {"HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n106"},
       "a Content-Length that is not a length"},
      {"a length past the bound",
       {"HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n106"},
       "the body's length 2147483647 passes 65536 bytes"},
      {"a trickle",
       {LoopbackServer::Ok("106"), false, 150},
       "took longer than its time",
       NetWait::kRequest},
      {"a stall",
       {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", true},
       "no byte came",
       NetWait::kRead},
      {"closed before the headers", {""}, "ended within the header: the server closed"},
      {"a body cut short",
       {"HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\n106"},
       "the body broke off after 3 of 30 bytes"},
      {"not found", {LoopbackServer::NotFound()}, "status 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set("/version.txt", c.answer);
    // Names at most one short wait and makes the others generous again after the previous case.
    SetNetWaits(c.wait);
    CapturedLog log;
    const auto start = std::chrono::steady_clock::now();
    // True lets the game go on: a version that cannot be fetched must not keep it from starting.
    EXPECT_TRUE(main_->CheckForUpdate());
    EXPECT_LT(SecondsSince(start), kNetCeilingSeconds);
    EXPECT_TRUE(log.Has("version request to " + Url("/version.txt") + " failed")) << log.Text();
    EXPECT_TRUE(log.Has(c.cause)) << log.Text();
  }
  // The questions are not cleared between cases, so this covers all of them.
  EXPECT_TRUE(answers.questions.empty());
}

TEST_F(UpdateCheck, StaysOffTheNetworkWhenNotAllowedOrNotConfigured) {
  // Far above 105, so a check that did reach the server would also ask.
  server.Set("/version.txt", LoopbackServer::Ok("999"));
  settings_->configDesign.enableNetworkConfig = false;
  EXPECT_TRUE(main_->CheckForUpdate());
  // Put back before the next condition is tried, so each of the three has to stop the request
  // alone.
  settings_->configDesign.enableNetworkConfig = true;
  options_->enableNetwork = false;
  EXPECT_TRUE(main_->CheckForUpdate());
  options_->enableNetwork = true;
  settings_->updateInformationUrl.clear();
  EXPECT_TRUE(main_->CheckForUpdate());
  // One count for all three calls.
  EXPECT_EQ(server.Requests("/version.txt"), 0);
}

TEST_F(UpdateCheck, YesAtStartUpFetchesTheUpdaterIntoAFolderOfItsOwnShowsProgressAndQuits) {
  server.Set("/version.txt", LoopbackServer::Ok("106"));
  ServeUpdater();
  // What another user could plant at the old fixed name: links to a file of theirs, and a
  // program of theirs.
  const std::string victim = folder.Write("victim.txt", "theirs");
  const fs::path tmp = folder.Path() / "tmp";
  // These are the names a download to tmp/kuvupdate.exe would use for its side files.
  for (const char* name : {"kuvupdate.exe.part", "kuvupdate.exe.crc", "kuvupdate.exe.remote.crc"}) {
    fs::create_symlink(victim, tmp / name);
  }
  folder.Write("tmp/kuvupdate.exe", "#!/bin/sh\necho planted\n");
  answers.yes = true;
  // The progress screen is already up, so its first picture is drawn whole.
  main_->progressPhase = 1;
  main_->progressLastTime = GetNowCount() - 1000;

  main_->Run();  // returns at once: the run ends before the script host and the frame loop
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_NE(answers.questions[0].find("Sample (Version 1.06)"), std::string::npos);
  // The download screen: the bar filled to the end and its count in white under it.
  const int cx = kWidth / 2, cy = kHeight / 2;
  // All 96 * 4 = 384 pixels must have the bar's colour, so one missing column at the end would
  // fail.
  EXPECT_EQ(CountPixels(screen_, cx - 48, cy + 74, cx + 48, cy + 78, KitPixel{62, 132, 197, 255}),
            96 * 4);
  // Only some white is asked for, as the number of pixels in the digits depends on the font.
  EXPECT_GT(CountPixels(screen_, cx - 24, cy + 78, cx + 40, cy + 100, KitPixel{255, 255, 255, 255}),
            0);

  // Started, as recorded: from a folder of the run's own, mode 0700, inside the temporary one.
  ASSERT_EQ(KitTestStartedPrograms().size(), 1u);
  const fs::path started = KitTestStartedPrograms()[0].program;
  EXPECT_EQ(KitTestStartedPrograms()[0].folder, started.parent_path().string());
  EXPECT_EQ(started.filename(), "kuvupdate.exe");
  // Exactly one level below the temporary folder, so the program cannot be the planted one that
  // lies directly in it.
  EXPECT_EQ(started.parent_path().parent_path(), tmp);
  EXPECT_NE(started.parent_path(), tmp);
  struct stat info;
  // lstat describes a link itself, where stat would describe its target; a link in the folder's or
  // the program's place would therefore show.
  ASSERT_EQ(lstat(started.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat(started.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // The owner alone may read, write and run it; without the execute bit it could not be started.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(folder.Contents("tmp/" + started.parent_path().filename().string() + "/kuvupdate.exe"),
            updater);
  // What was planted is neither followed nor started.
  EXPECT_EQ(folder.Contents("victim.txt"), "theirs");
  EXPECT_EQ(folder.Contents("tmp/kuvupdate.exe"), "#!/bin/sh\necho planted\n");
  for (const char* name : {"kuvupdate.exe.part", "kuvupdate.exe.crc", "kuvupdate.exe.remote.crc"}) {
    EXPECT_TRUE(fs::is_symlink(tmp / name));
  }
}

TEST_F(UpdateCheck, YesWithAFailedDownloadLogsQuitsAndStartsNothing) {
  server.Set("/version.txt", LoopbackServer::Ok("106"));
  // The size, 17, is right and the checksum is not, so the updater is fetched whole and fails only
  // on the comparison.
  server.Set("/kuvupdate.exe.crc", LoopbackServer::Ok("00000000 17"));
  server.Set("/kuvupdate.exe", LoopbackServer::Ok(updater));
  answers.yes = true;
  CapturedLog log;
  // False, unlike a failed version request: after a Yes the game does not go on, even when there
  // is nothing to start.
  EXPECT_FALSE(main_->CheckForUpdate());
  EXPECT_TRUE(KitTestStartedPrograms().empty());
  EXPECT_NE(log.Text().find("アップデータのダウンロードに失敗いたしました。後ほどお試し下さい"),
            std::string::npos);
  // Before it, the cause.
  EXPECT_TRUE(log.Has("does not match its side file")) << log.Text();
  // Nothing of the run is left in the temporary folder.
  EXPECT_TRUE(fs::is_empty(folder.Path() / "tmp"));
}

// Zero stands for no version here. It is below any version in use, so a text that cannot be read
// never leads to a question.
TEST(VersionText, IsReadByItsLeadingNumberWithinItsLength) {
  struct Case {
    std::string text;
    int64_t expected;
  };
  // Both ends of the 64-bit range are read exactly, and one past the upper end gives 0. The text
  // with a zero byte is 5 bytes long and stops at that byte, giving 12.
  const Case cases[] = {
      {"106", 106},
      {"106\r\n", 106},
      {"-7x", -7},
      {"abc", 0},
      {"", 0},
      {std::string("12\0"
                   "34",
                   5),
       12},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      // Past the range: no version, not one wrapped round.
      {"9223372036854775808", 0},
      {"999999999999999999999999999999", 0},
      {"-99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseVersionText(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()),
              c.expected)
        << c.text;
  }
  // Digits right up to the end of the bytes, with no terminator after them.
  const std::string digits = "107";
  // Only two of the three bytes are passed. A parser that ran on to the next non-digit would
  // return 107.
  EXPECT_EQ(ParseVersionText(reinterpret_cast<const uint8_t*>(digits.data()), 2), 10);
}

}  // namespace

#include "base/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "debug/debug_system.h"
#include "kit/system.h"
#include "support/game_globals.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

class Log : public ::testing::Test {
 protected:
  void TearDown() override { SetKitLogSink(nullptr); }

  // What the LOG window shows once a debug system exists.
  std::string Shown() {
    CDebugSystem debug;
    SetDebugSystem(&debug);
    WriteLog("");
    SetDebugSystem(nullptr);
    return std::string(debug.logPanel.Text());
  }

  CDebugSystem debug;
  LogCapture log_;  // after `debug`, so the log lets go of it before it goes
};

TEST_F(Log, PendingTextIsShownFirstOnceTheDebugSystemExists) {
  LogError("bad %d", 5);
  LogWarning("soft");
  EXPECT_EQ(g_pendingLogText, "Error:bad 5\nWarning:soft\n");

  SetDebugSystem(&debug);
  LogInfo("next");
  EXPECT_EQ(debug.logPanel.Text(), "Error:bad 5\nWarning:soft\nInfo : next\n");
  EXPECT_TRUE(g_pendingLogText.empty());
  EXPECT_FALSE(debug.logWindowOpen);

  LogError("worse");
  EXPECT_EQ(debug.logPanel.Text(), "Error:bad 5\nWarning:soft\nInfo : next\nError:worse\n");
  EXPECT_TRUE(debug.logWindowOpen);

  // After the debug system is gone the text waits again.
  SetDebugSystem(nullptr);
  LogInfo("late");
  EXPECT_EQ(g_pendingLogText, "Info : late\n");
}

TEST_F(Log, TextIsNeverTakenAsAFormat) {
  WriteLog("file%d.png\n");
  LogError("%s", "a%db");
  LogInfo("%s", "");
  EXPECT_EQ(Shown(), "file%d.png\nError:a%db\nInfo : \n");
}

TEST_F(Log, ControlBytesFromArgumentsAreEscapedAndTheFormatsOwnLineBreaksKept) {
  // A file name from a damaged save trying to forge a line of its own.
  LogError("%s: cannot be loaded", "slot\nError:forged\r\x01\x7f\tname");
  LogError("%s(%d行目)\r\n-->%s", "a.txt\n", 3, "x\ty");
  LogWarning("%c%c", 'a', '\x1b');
  EXPECT_EQ(g_pendingLogText,
            "Error:slot\\x0aError:forged\\x0d\\x01\\x7f\tname: cannot be loaded\n"
            "Error:a.txt\\x0a(3行目)\r\n-->x\ty\n"
            "Warning:a\\x1b\n");
}

std::string g_kitLine;

// A texture name from a damaged effect shows the same in the kit's own lines, whatever sink takes
// them, and in the engine's.
TEST_F(Log, NamesFromFilesShowTheirControlCharactersEscapedInKitAndEngineLines) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},  // retitles, clears
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},  // U+009B, a command on some terminals
      {"\x9b" "2J\xe3\x81", "\\x9b2J\\xe3\\x81"},  // bytes of no character
      {"a\tb\xe3\x81\x82\xc2\xa0", "a\tb\xe3\x81\x82\xc2\xa0"},  // a tab and text as they are
  };
  SetKitLogSink([](KitLogLevel, const char* message) { g_kitLine = message; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    KitLog(kKitLogError, "texture %s: missing", c.name);
    EXPECT_EQ(g_kitLine, std::string("texture ") + c.shown + ": missing");
    g_pendingLogText.clear();
    LogError("texture %s: missing", c.name);
    EXPECT_EQ(g_pendingLogText, std::string("Error:texture ") + c.shown + ": missing\n");
  }
}

TEST_F(Log, ConversionsFormatAsPrintfDoes) {
  const long long big = 1LL << 40;
  const size_t size = 9;
  const char* const format = "%5.2f|%-4d|%03x|%lld|%zu|%.3s|%*d|%.*s|%c|%%|%u|%e";
  char expected[256];
  std::snprintf(expected, sizeof expected, format, 1.5, -7, 10u, big, size, "abcdef", 4, 2, 2,
                "xyz", 'q', 4000000000u, 0.25);
  LogInfo(format, 1.5, -7, 10u, big, size, "abcdef", 4, 2, 2, "xyz", 'q', 4000000000u, 0.25);
  EXPECT_EQ(g_pendingLogText, std::string("Info : ") + expected + "\n");
}

TEST_F(Log, MessagesAreCutAt1023Bytes) {
  LogWarning("%s", std::string(2000, 'x').c_str());
  EXPECT_EQ(g_pendingLogText, "Warning:" + std::string(1023, 'x') + "\n");
  // A character or an escape that does not fit whole is left out whole.
  struct Case {
    size_t before;
    const char* last;
  };
  for (const Case& c : {Case{1021, "\xe3\x81\x82"}, Case{1020, "\x1b"}}) {
    g_pendingLogText.clear();
    LogWarning("%s", (std::string(c.before, 'x') + c.last).c_str());
    EXPECT_EQ(g_pendingLogText, "Warning:" + std::string(c.before, 'x') + "\n");
  }
}

TEST_F(Log, KitFailuresReachTheEngineLog) {
  InstallKitLogSink();
  KitLog(kKitLogWarning, "kit %d", 3);
  EXPECT_EQ(g_pendingLogText, "Warning:kit 3\n");

  // A line from a kit thread waits until the main thread logs again.
  std::thread([] { KitLog(kKitLogError, "from a loader %s", "a\nb"); }).join();
  EXPECT_EQ(g_pendingLogText, "Warning:kit 3\n");
  LogInfo("main");
  EXPECT_EQ(g_pendingLogText, "Warning:kit 3\nError:from a loader a\\x0ab\nInfo : main\n");
}

TEST_F(Log, ErrorsAndWarningsReachStandardErrorAndInformationOnlyOnRequest) {
  struct Case {
    const char* allLines;  // KUV_LOG_STDERR, null: unset
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "Error:e 1\nWarning:w\nError:from a loader\n"},
      {"0", "Error:e 1\nWarning:w\nError:from a loader\n"},
      {"1", "Error:e 1\nWarning:w\nInfo : i\nas it is\nError:from a loader\nInfo : kit\n"},
  };
  InstallKitLogSink();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allLines ? c.allLines : "(unset)");
    const ScopedEnv all("KUV_LOG_STDERR", c.allLines);
    testing::internal::CaptureStderr();
    LogError("e %d", 1);
    LogWarning("w");
    LogInfo("i");
    WriteLog("as it is\n");
    // A kit thread's error shows at once, not when the main thread logs next.
    std::thread([] { KitLog(kKitLogError, "from a loader"); }).join();
    KitLog(kKitLogInfo, "kit");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
  }
}

TEST_F(Log, LogTxtHoldsTheLinesWhileOnAndOnlyTheFileTheRunMadeIsRemoved) {
  const TempFolder folder("log_file", true);
  // Someone else's log.txt: the log file was never on, so it is left alone.
  folder.Write("log.txt", "the player's notes");
  LogError("not for the file");
  EXPECT_FALSE(RemoveKitLogFile());
  EXPECT_EQ(folder.Contents("log.txt"), "the player's notes");

  // The kit's own: made anew when switched on, holding every line, removed at the end.
  SetKitLogFileFlag(true);
  EXPECT_EQ(folder.Contents("log.txt"), "");
  LogError("bad %d", 2);
  LogInfo("info");
  SetKitLogFileFlag(false);
  LogInfo("after");
  EXPECT_EQ(folder.Contents("log.txt"), "Error:bad 2\nInfo : info\n");
  EXPECT_TRUE(RemoveKitLogFile());
  EXPECT_FALSE(std::filesystem::exists(folder / "log.txt"));

  // A log.txt put in the place of the kit's file is not the kit's any more.
  SetKitLogFileFlag(true);
  LogInfo("mine");
  std::filesystem::remove(folder / "log.txt");
  folder.Write("log.txt", "another file");
  EXPECT_FALSE(RemoveKitLogFile());
  EXPECT_EQ(folder.Contents("log.txt"), "another file");
}

TEST_F(Log, ErrorBoxShowsTheFormattedMessage) {
  testing::internal::CaptureStderr();
  ShowErrorBox("font load error! %s", "%d");
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("エラーが発生しました"), std::string::npos) << shown;
  EXPECT_NE(shown.find("font load error! %d"), std::string::npos) << shown;
  EXPECT_NE(shown.find("error"), std::string::npos) << shown;
}

TEST_F(Log, Utf8Lengths) {
  struct Case {
    unsigned char lead;
    int length;
  };
  const Case cases[] = {{0x41, 1}, {0x00, 1}, {0xC3, 2}, {0xE3, 3}, {0xF0, 4}, {0xF8, 5},
                        {0xFC, 6}, {0x82, 1}, {0xBF, 1}, {0xFE, 1}, {0xFF, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lead));
    EXPECT_EQ(Utf8SequenceLength(c.lead), c.length);
  }
  EXPECT_EQ(Utf8CharLength("あい"), 3);
  EXPECT_EQ(Utf8CharLength(""), 1);
  // A sequence cut by the end of the text stops there.
  EXPECT_EQ(Utf8CharLength("\xE3\x81"), 2);
  EXPECT_EQ(Utf8CharLength("\xF0"), 1);
}

}  // namespace

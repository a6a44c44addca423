// Time and the smaller system services.
#pragma once

#include <cstdint>

// Milliseconds of the kit clock.
int GetNowCount();
// Microseconds of the kit clock.
int64_t GetNowHiPerformanceCount();
// Milliseconds of the steady clock since the process was started (exec), whatever clock the kit
// reads; for start-up timings in the log.
int64_t KitProcessAgeMilliseconds();
// Sleeps on the kit clock (the test clock advances instead of waiting).
void Sleep(int milliseconds);
// A random integer from 0 to `max` inclusive (0 for a max below 1), from the kit's own generator.
int GetRand(int max);

enum KitMessageBoxIcon { kMessageBoxInfo, kMessageBoxError, kMessageBoxQuestion };
// Shows a message box (UTF-8 texts); headless, the text goes to standard error.
// Returns true when the player answered yes (or OK).
bool ShowKitMessageBox(const char* text, const char* caption, KitMessageBoxIcon icon,
                       bool yesNo = false);
// A front end's message box: true when it was shown, with the answer in *answeredYes.
using KitMessageBoxFace = bool (*)(const char* text, const char* caption, KitMessageBoxIcon icon,
                                   bool yesNo, bool* answeredYes);
// Installs the front end's message box (null: standard error only).
void SetKitMessageBoxFace(KitMessageBoxFace face);

// The kit's own failures are reported through this sink; the engine points it at its log.
// Default: standard error (information lines only as KitLogInfoToStandardError says).
enum KitLogLevel { kKitLogError, kKitLogWarning, kKitLogInfo };
using KitLogSink = void (*)(KitLogLevel level, const char* message);
void SetKitLogSink(KitLogSink sink);
void KitLog(KitLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Errors and warnings always go to standard error; information lines too while KUV_LOG_STDERR
// is set.
bool KitLogInfoToStandardError();

// The kit's own log file, "log.txt" in the current folder; off at start. Switching it on the
// first time in a run makes the file anew; while it is on, WriteKitLogFile appends to it.
void SetKitLogFileFlag(bool on);
void WriteKitLogFile(const char* text);
// Removes the log file this run made, when the file of that name is still the one it made:
// a "log.txt" the kit did not write is never touched. True when a file was removed.
bool RemoveKitLogFile();

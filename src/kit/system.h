// Time and the smaller system services.
#pragma once

#include <cstdint>

// Milliseconds of the kit clock.
int GetNowCount();
// Microseconds of the kit clock.
int64_t GetNowHiPerformanceCount();
// Sleeps on the kit clock (the test clock advances instead of waiting).
void Sleep(int milliseconds);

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
// Default: standard error.
enum KitLogLevel { kKitLogError, kKitLogWarning, kKitLogInfo };
using KitLogSink = void (*)(KitLogLevel level, const char* message);
void SetKitLogSink(KitLogSink sink);
void KitLog(KitLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

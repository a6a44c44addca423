// Formatting of log messages: what a conversion brings in from data is made safe to show.
#pragma once

#include <cstdarg>
#include <string>

// `format` filled with `args` as printf would, except that control bytes a conversion brings in
// (below 0x20 but the tab, and 0x7f) show as \xNN, so that text from a file cannot start a
// line of its own or steer the terminal. The format's own text, line breaks included, is kept.
std::string FormatLogMessage(const char* format, va_list args);

// `text` with its control bytes shown as \xNN as above; `keepLineBreaks` keeps CR and LF too,
// for text whose line breaks are the engine's own.
std::string EscapeLogText(const std::string& text, bool keepLineBreaks = false);

// Log lines made safe to show: names and text from a game's files are escaped at the one place
// every log line is formatted, so that they cannot start a line of their own, steer the terminal
// or break the line's UTF-8.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// `format` filled with `args` as printf would, into `out` (`capacity` bytes, its terminating zero
// included); returns the length written. What a conversion brings in is escaped as EscapeLogText
// does; the format's own text, line breaks included, is kept. A message too long for `out` is cut
// before the first character or escape that does not fit. Never allocates.
size_t FormatLogText(char* out, size_t capacity, const char* format, va_list args);

// `text` with what may not reach a log as it is shown as \xNN, byte by byte: the control
// characters (below 0x20 but the tab, 0x7f, and U+0080..U+009F, which some terminals take as
// the start of a command) and every byte that is not part of well-formed UTF-8. `keepLineBreaks`
// keeps CR and LF, for text whose line breaks are the engine's own.
std::string EscapeLogText(std::string_view text, bool keepLineBreaks = false);

// A UTF-16 name for a log line: its characters as UTF-8, escaped as above, and each unit that is
// no character (a surrogate without its pair) as \uXXXX.
std::string ShowUtf16InLog(std::u16string_view text);

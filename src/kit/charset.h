// Conversion between the character sets the game's files use: CP932 (Windows Shift_JIS), UTF-8
// and UTF-16LE.
#pragma once

#include <string>
#include <string_view>

enum class KitCharset { kCp932, kUtf8, kUtf16Le };

// Converts `in` from one set to another; UTF-16LE text is held as little-endian byte pairs.
// Input that is not valid in `from`, or a character that `to` cannot hold, makes the whole
// conversion fail: false, with `out` empty. Nothing is replaced or dropped silently.
// The conversion state is shared and guarded, so any thread may call it.
bool ConvertCharset(KitCharset from, KitCharset to, std::string_view in, std::string& out);

bool Cp932ToUtf8(std::string_view in, std::string& out);
bool Utf8ToCp932(std::string_view in, std::string& out);
bool Utf8ToUtf16(std::string_view in, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view in, std::string& out);

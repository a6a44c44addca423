// Text comparison and bounded copies by code unit, as the archive packer needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 0 when the texts are equal with ASCII letters compared without case and Shift_JIS
// double-byte characters compared exactly (so a trail byte is never case-folded), else 1.
int IsSameTextNoCase(std::string_view a, std::string_view b);

// Bytes of `text` up to its first all-zero code unit of `codePage`.
size_t CodePageStringLength(const char* text, uint32_t codePage);

// The text of `source` up to its first all-zero code unit.
std::string CodePageStringCopy(const char* source, uint32_t codePage);

// Copies `source` into `dest` of `destSize` bytes and terminates it with a zero unit. Only
// whole characters are copied, so a cut never leaves half a character behind. Returns the
// bytes copied (terminator excluded); nothing is written when `dest` cannot hold a terminator.
size_t CodePageStringCopyBounded(char* dest, size_t destSize, const char* source,
                                 uint32_t codePage);

// Appends `source` to the terminated text in `dest` of `destSize` bytes, as
// CodePageStringCopyBounded copies. Returns the new length of `dest`.
size_t CodePageStringAppendBounded(char* dest, size_t destSize, const char* source,
                                   uint32_t codePage);

/*
 * Reads a checksum and an optional size from the first two words of a text. The result is built in
 * a local, so a failure leaves `*out` untouched.
 */
#include "net/crc_side_file.h"

#include <string>

#include "base/text_helpers.h"

namespace {

// An empty word passes, so callers test for that themselves.
bool AllOf(const std::string& word, std::string_view digits) {
  return word.find_first_not_of(digits) == std::string::npos;
}

}  // namespace

bool ParseCrcSideFile(std::string_view text, CrcSideFile* out) {
  // The words are read from a terminated copy; a zero byte inside ends the text.
  const std::string copy(text.substr(0, text.find('\0')));
  const char* cursor = copy.c_str();
  const std::string crcWord = ReadWord(cursor);
  const std::string sizeWord = ReadWord(cursor);
  if (crcWord.empty() || crcWord.size() > 8 || !AllOf(crcWord, "0123456789abcdefABCDEF")) {
    return false;
  }
  CrcSideFile parsed;
  // At most 8 hexadecimal digits got here, so the value fits 32 bits and stoul cannot throw.
  parsed.crc = static_cast<uint32_t>(std::stoul(crcWord, nullptr, 16));
  if (!sizeWord.empty()) {
    // Nineteen nines are still below 2^64, so the size cannot overflow.
    if (sizeWord.size() > 19 || !AllOf(sizeWord, "0123456789")) return false;
    ParseUInt64(sizeWord.c_str(), parsed.size);
    parsed.sizeGiven = true;
  }
  *out = parsed;
  return true;
}

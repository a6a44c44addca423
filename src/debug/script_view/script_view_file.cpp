// Reading a script file into the Script View and writing the edited text back.
#include <cstdint>

#include "base/files/file_access.h"
#include "base/log.h"
#include "debug/script_view/script_view.h"
#include "kit/charset.h"

namespace {

// The first character of `text` that has no Shift_JIS form, with its 1-based line; false when
// every character has one.
bool FindCharacterWithoutCp932(const std::string& text, int* line, uint32_t* codePoint) {
  int lineNumber = 1;
  std::string converted;
  for (size_t at = 0; at < text.size();) {
    int length = Utf8SequenceLength(static_cast<unsigned char>(text[at]));
    // A length that is not positive, or that would run past the end of the text, becomes one byte,
    // so the walk moves on with every turn and the view below stays inside the text.
    if (length <= 0 || at + static_cast<size_t>(length) > text.size()) length = 1;
    const std::string_view character(text.data() + at, static_cast<size_t>(length));
    if (!Utf8ToCp932(character, converted)) {
      uint32_t value = static_cast<unsigned char>(character[0]);
      if (length > 1) {
        // The mask strips the length bits of the lead byte, and each later byte adds six bits. The
        // bytes E2 82 AC give 0x2, then 0x82, then U+20AC.
        value &= 0x7Fu >> length;
        for (int i = 1; i < length; ++i) {
          value = (value << 6) |
                  (static_cast<unsigned char>(character[static_cast<size_t>(i)]) & 0x3Fu);
        }
      }
      *line = lineNumber;
      *codePoint = value;
      return true;
    }
    if (character[0] == '\n') ++lineNumber;
    at += static_cast<size_t>(length);
  }
  return false;
}

}  // namespace

std::string ScriptViewTextOfFile(const std::string& fileName, std::string_view bytes,
                                 int encodeType) {
  if (encodeType != 0) return std::string(bytes);
  std::string text;
  if (Cp932ToUtf8(bytes, text)) return text;
  LogWarning("%s はシフトJISとして読めないため、そのまま表示します", fileName.c_str());
  return std::string(bytes);
}

bool SaveScriptViewText(const std::string& fileName, const std::string& text, int encodeType) {
  // The negation turns WriteWholeFile's zero result into the true that callers take as written.
  if (encodeType != 0) return !WriteWholeFile(fileName, text.data(), text.size());
  std::string bytes;
  // The whole text is converted in memory before the file is opened for writing, so a refusal
  // leaves the file untouched.
  if (!Utf8ToCp932(text, bytes)) {
    int line = 0;
    uint32_t codePoint = 0;
    // This second walk serves only the message.
    if (FindCharacterWithoutCp932(text, &line, &codePoint)) {
      LogError("%s を保存しませんでした: %d 行目の文字 U+%04X はシフトJISで表せません",
               fileName.c_str(), line, codePoint);
    } else {
      LogError("%s を保存しませんでした: シフトJISに変換できません", fileName.c_str());
    }
    return false;
  }
  return !WriteWholeFile(fileName, bytes.data(), bytes.size());
}

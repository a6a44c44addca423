// The words of an ImGui-drawn screen in the player's language: a language XML file maps text
// ids to a label and a description in Japanese, English, Simplified and Traditional Chinese
// (language numbers 0 to 3).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class TiXmlDocument;

inline constexpr int32_t kLanguageCount = 4;

struct LanguageText {
  std::array<std::string, kLanguageCount> label;
  std::array<std::string, kLanguageCount> description;
};

class LanguageTable {
 public:
  // Reads the file (archives and update folders apply): under the root's "language" element,
  // each "text" with an "id" takes its "jpn", "eng", "sc", "tc" children as labels and those of
  // its first "desc" child as descriptions; a later text with the same id replaces the earlier.
  // A file that cannot be read or parsed logs "言語ファイルの読み込みに失敗しました" and leaves
  // the table empty. True when the file was read.
  bool Load(const char* fileName);
  // The same from a document already parsed.
  void Read(const TiXmlDocument& document);

  // The label or description of the id in the language; empty for an unknown id or a language
  // outside 0..3.
  const std::string& Label(const std::string& id, int32_t language) const;
  const std::string& Description(const std::string& id, int32_t language) const;

  std::size_t size() const { return texts.size(); }

 private:
  std::map<std::string, LanguageText> texts;
};

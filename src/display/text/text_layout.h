// Inside the text object: one run of the layout, from the text at the layout cursor to the list
// of segments. Characters, line breaks and wrapping are in text_layout.cpp, the markup tags in
// text_tags.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/text/text.h"

class TextLayout {
 public:
  explicit TextLayout(CText& owner);
  // Lays the whole text out; the object's segments and text height change.
  void Run();

 private:
  // What a tag test did.
  enum class TagOutcome {
    kNoTag,     // nothing at the cursor is a tag: the cursor has not moved
    kDone,      // a tag was read (or skipped, or abandoned): go on at the cursor
    kTextEnds,  // the layout ends here
  };
  // Result of an attribute loop.
  enum class TagEnd {
    kClosed,      // ">"
    kSelfClosed,  // "/>"
    kAbandoned,   // a value could not be read: the rest of the tag is laid out as text
    kSkipped,     // text the tag does not know: skipped to past the tag's ">"
    kTextEnds,
  };
  struct Attribute;

  // text_layout.cpp
  bool AtBreakMarker() const;
  void LineBreak(bool character);
  void LineStart();
  void LineStep();
  void Place(const std::string& c);
  void AdvanceTime(int64_t by);
  // The cursor past spaces and tabs, remembered for the run of blanks it is in, so that a long
  // run is walked once and not once per character.
  const char* AfterSpacesAndTabs(const char* at);

  // text_tags.cpp
  TagOutcome TryTags();
  TagEnd ReadAttributes(const std::vector<Attribute>& attributes, bool selfClosing);
  // Appends a copy of the current segment as an action of `kind` and returns it.
  TextSegment& AppendAction(int32_t kind);
  TagOutcome ActionTag(int32_t kind);
  TagOutcome BgmTag();
  TagOutcome ShakeTag();
  TagOutcome WaitTag();
  TagOutcome GaijiTag();
  TagOutcome FontTag();
  void ApplyFontSize();
  void ApplyFontColour();
  void EndFont();
  TagOutcome RubyTag();
  static TagOutcome AfterTag(TagEnd end);

  CText& object_;
  const char*& cursor_;
  TextSegment current_;  // the style every new glyph copies
  int32_t penX_ = 0;
  int32_t penY_ = 0;  // top of the current line
  int32_t time_ = 0;
  int32_t wait_ = 0;
  std::vector<int32_t> waitStack_;
  std::vector<TextSegment> styleStack_;
  bool justWrapped_ = false;
  int32_t pulledBack_ = 0;
  size_t lastSpace_ = 0;  // segment index of the last space; 0 for none
  int32_t previousEndX_ = 0;
  int32_t previousY_ = 0;
  int32_t indentWidth_ = 0;
  const char* blanksFrom_ = nullptr;
  const char* blanksTo_ = nullptr;
  // Values the current tag's attributes read.
  std::string word_;
  int32_t number1_ = 0;  // "<FONT" size level
  int32_t number2_ = 0;  // "<FONT" kit colour
};

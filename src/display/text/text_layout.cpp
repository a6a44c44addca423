// Line layout: the main loop over the text, line breaks, character placement with the Japanese
// line-breaking rules and the Latin word wrap, and the start time of every character.
#include "display/text/text_layout.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/float_to_int.h"
#include "base/log.h"
#include "settings/global_config.h"

namespace {

// May not begin a line (a line feed among them).
constexpr const char* kLineStartForbidden =
    "，）］｝、〕〉》」』】〟’”ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ々－＝－～？！・："
    "；"
    "／。．∇゛\n";
// May not end a line: the opening brackets.
constexpr const char* kLineEndForbidden = "（［｛〔〈《「『【〝‘“";
// A longer wait follows these.
constexpr const char* kPauseCharacters = "、”？！・：；／。．";

// Membership is a substring test of the character's bytes.
bool InList(const char* list, const std::string& c) {
  return std::strstr(list, c.c_str()) != nullptr;
}

bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

// Pen positions stay far inside int32, whatever widths, gaps and scales a text meets.
int32_t ClampPosition(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -kDrawLimit, kDrawLimit));
}

}  // namespace

TextLayout::TextLayout(CText& owner) : object_(owner), cursor_(owner.layoutCursor) {
  current_.kind = kSegmentGlyph;
  current_.fontHandle = owner.fontHandle;
  current_.scaleX = owner.scaleX;
  current_.scaleY = owner.scaleY;
  current_.size = TruncateToInt(static_cast<float>(owner.size) * owner.sizeScale, kDrawLimit);
  current_.color = owner.color;
  current_.edge = owner.edge;
  current_.edgeColor = owner.edgeColor;
  current_.shadow = owner.shadow;
  current_.shadowColor = owner.shadowColor;
  current_.bold = owner.bold;
  wait_ = owner.charWait;
  const bool english = g_globalConfig && g_globalConfig->languageMode == 1;
  indentWidth_ = GetStringWidth(english ? " " : "　", owner.fontHandle);
}

void TextLayout::Run() {
  object_.segments.clear();
  if (!cursor_) return;
  while (*cursor_ != '\0') {
    const TagOutcome tag = TryTags();
    if (tag == TagOutcome::kTextEnds) return;
    if (tag == TagOutcome::kDone) continue;
    if (AtBreakMarker()) {
      cursor_ += *cursor_ == '<' ? 4 : 2;
      LineBreak(false);
      continue;
    }
    const int length = Utf8CharLength(cursor_);
    const std::string c(cursor_, static_cast<size_t>(length));
    cursor_ += length;
    if (c == "\n" || c == "\r") {
      LineBreak(true);
    } else {
      Place(c);
    }
  }
}

// "<BR>" in any letter case, or a backslash and the letter r.
bool TextLayout::AtBreakMarker() const {
  if (cursor_[0] == '\\') return cursor_[1] == 'r';
  return cursor_[0] == '<' && (cursor_[1] == 'B' || cursor_[1] == 'b') &&
         (cursor_[2] == 'R' || cursor_[2] == 'r') && cursor_[3] == '>';
}

void TextLayout::LineBreak(bool character) {
  // CR LF, LF CR, LF LF and CR CR are one break.
  if (character && (*cursor_ == '\n' || *cursor_ == '\r')) ++cursor_;
  // The automatic break has begun the line already.
  if (justWrapped_) return;
  LineStart();
  pulledBack_ = 0;
  lastSpace_ = 0;
  LineStep();
}

void TextLayout::LineStart() {
  penX_ = object_.indent ? indentWidth_ : 0;
}

void TextLayout::LineStep() {
  penY_ = TruncateToInt(static_cast<float>(object_.lineGap) * object_.sizeScale +
                            static_cast<float>(current_.size) + static_cast<float>(penY_),
                        kDrawLimit);
}

void TextLayout::AdvanceTime(int64_t by) {
  time_ = static_cast<int32_t>(std::clamp<int64_t>(time_ + by, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

const char* TextLayout::AfterSpacesAndTabs(const char* at) {
  if (!IsSpaceOrTab(*at)) return at;
  if (blanksTo_ && at >= blanksFrom_ && at < blanksTo_) return blanksTo_;
  blanksFrom_ = at;
  while (IsSpaceOrTab(*at)) ++at;
  blanksTo_ = at;
  return at;
}

void TextLayout::Place(const std::string& c) {
  std::vector<TextSegment>& segments = object_.segments;
  if (c == " ") lastSpace_ = segments.size();
  current_.text = c;
  if (justWrapped_) {
    // A line-start-forbidden character joins the end of the line the wrap closed.
    if (InList(kLineStartForbidden, c) && pulledBack_ < 1) {
      ++pulledBack_;
      penX_ = previousEndX_;
      penY_ = previousY_;
    }
    justWrapped_ = false;
  }
  current_.x = penX_;
  current_.y = ClampPosition(int64_t{current_.yOffset} + penY_);
  const int32_t w = GetStringWidth(c, current_.fontHandle);
  previousEndX_ = ClampPosition(int64_t{penX_} + w);
  previousY_ = penY_;

  if (penX_ > object_.areaWidth) {
    if (InList(kLineEndForbidden, c) && pulledBack_ < 1) {
      // An opening bracket would end the line: it begins the next one instead.
      pulledBack_ = 0;
      LineStart();
      LineStep();
      current_.x = penX_;
      current_.y = ClampPosition(int64_t{current_.yOffset} + penY_);
      penX_ = ClampPosition(int64_t{penX_} + w);
    } else if (lastSpace_ > 0 && lastSpace_ < segments.size()) {
      // Latin word wrap: the word after the last space moves to the next line, keeping its
      // distance from the space, which stays at the end of the upper line.
      pulledBack_ = 0;
      const int32_t s = segments[lastSpace_].x;
      const float step = static_cast<float>(object_.lineGap) * object_.sizeScale +
                         static_cast<float>(current_.size);
      for (size_t i = lastSpace_ + 1; i < segments.size(); ++i) {
        segments[i].x = ClampPosition(int64_t{segments[i].x} - s);
        segments[i].y = TruncateToInt(step + static_cast<float>(segments[i].y), kDrawLimit);
      }
      current_.x = ClampPosition(int64_t{penX_} - s);
      lastSpace_ = 0;
      LineStep();
      current_.y = ClampPosition(int64_t{current_.yOffset} + penY_);
      penX_ = ClampPosition(int64_t{current_.x} +
                            TruncateToInt(static_cast<float>(w) * current_.scaleX, kDrawLimit));
    } else {
      // The character ends the line where it stands; the next one begins the new line.
      pulledBack_ = 0;
      justWrapped_ = true;
      LineStart();
      LineStep();
    }
  } else {
    penX_ = ClampPosition(int64_t{penX_} +
                          TruncateToInt(static_cast<float>(w) * current_.scaleX, kDrawLimit));
  }

  current_.startTime = time_;
  AdvanceTime(InList(kPauseCharacters, c) ? int64_t{4} * wait_ : int64_t{wait_});
  current_.kind = kSegmentGlyph;
  segments.push_back(current_);
  object_.textHeight = TruncateToInt(static_cast<float>(object_.size) * object_.sizeScale +
                                         static_cast<float>(penY_) +
                                         static_cast<float>(object_.lineGap) * object_.sizeScale,
                                     kDrawLimit);
}

void CText::Layout() {
  TextLayout(*this).Run();
}

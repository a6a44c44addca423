// The markup of message texts: tag and attribute reading, and what each tag does to the layout
// (waits, font size and colour, ruby, gaiji, and the action segments of sounds, music and shake).
#include <algorithm>
#include <cstring>
#include <limits>

#include "base/float_to_int.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "display/text/text_layout.h"
#include "kit/draw.h"

namespace {

enum class TagId {
  kSe,
  kSeEnd,
  kHse,
  kHseEnd,
  kBgse,
  kBgseEnd,
  kBghse,
  kBghseEnd,
  kBgmOnce,
  kBgm,
  kBgmEnd,
  kShake,
  kShakeEnd,
  kWait,
  kWaitEnd,
  kGaiji,
  kGaijiEnd,
  kFont,
  kFontEnd,
  kRuby,
  kRubyEnd,
};

struct TagName {
  const char* name;
  TagId id;
};

// In test order: a name that starts another must come after it ("<BGMONCE" before "<BGM").
constexpr TagName kTags[] = {
    {"<SE", TagId::kSe},
    {"</SE>", TagId::kSeEnd},
    {"<HSE", TagId::kHse},
    {"</HSE>", TagId::kHseEnd},
    {"<BGSE", TagId::kBgse},
    {"</BGSE>", TagId::kBgseEnd},
    {"<BGHSE", TagId::kBghse},
    {"</BGHSE>", TagId::kBghseEnd},
    {"<BGMONCE", TagId::kBgmOnce},
    {"<BGM", TagId::kBgm},
    {"</BGM>", TagId::kBgmEnd},
    {"<SHAKE", TagId::kShake},
    {"</SHAKE>", TagId::kShakeEnd},
    {"<WAIT", TagId::kWait},
    {"</WAIT>", TagId::kWaitEnd},
    {"<GAIJI", TagId::kGaiji},
    {"</GAIJI>", TagId::kGaijiEnd},
    {"<FONT", TagId::kFont},
    {"</FONT>", TagId::kFontEnd},
    {"<RUBY", TagId::kRuby},
    {"</RUBY>", TagId::kRubyEnd},
};

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// `name` (ASCII) starts the text at `at`, letters compared without case.
bool StartsWithNoCase(const char* at, const char* name) {
  for (; *name != '\0'; ++at, ++name) {
    if (AsciiUpper(*at) != AsciiUpper(*name)) return false;
  }
  return true;
}

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void SkipWhite(const char*& at) {
  while (IsWhite(*at)) ++at;
}

int32_t SaturateInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// An optional quote, an optional sign, decimal digits and an optional quote, after white space.
// False without a digit. Values beyond int32 hold at its ends.
bool ReadInteger(const char*& at, int32_t& value) {
  SkipWhite(at);
  if (*at == '"') ++at;
  const bool negative = *at == '-';
  if (*at == '+' || *at == '-') ++at;
  if (*at < '0' || *at > '9') return false;
  int64_t magnitude = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    magnitude = std::min<int64_t>(magnitude * 10 + (*at - '0'), int64_t{1} << 32);
  }
  if (*at == '"') ++at;
  value = SaturateInt32(negative ? -magnitude : magnitude);
  return true;
}

// Characters of a UTF-8 text, as the layout steps through them.
int64_t CountCharacters(const std::string& text) {
  int64_t count = 0;
  for (const char* at = text.c_str(); *at != '\0'; at += Utf8CharLength(at)) ++count;
  return count;
}

}  // namespace

// One attribute of a tag: its name with the "=", the kind of value, and where the value goes.
struct TextLayout::Attribute {
  enum class Value { kWord, kWordOrEmpty, kInteger, kColour };
  const char* name;
  Value value;
  std::string* word = nullptr;
  int32_t* number = nullptr;
  // Called after the value has been read (the font tag's attributes act at once).
  void (TextLayout::*onRead)() = nullptr;
};

TextLayout::TagOutcome TextLayout::TryTags() {
  const char* at = AfterSpacesAndTabs(cursor_);
  for (const TagName& tag : kTags) {
    if (!StartsWithNoCase(at, tag.name)) continue;
    cursor_ = at + std::strlen(tag.name);
    word_.clear();
    switch (tag.id) {
      case TagId::kSe:
        return ActionTag(kSegmentSePlay);
      case TagId::kSeEnd:
        AppendAction(kSegmentSeStop);
        return TagOutcome::kDone;
      case TagId::kHse:
        return ActionTag(kSegmentHsePlay);
      case TagId::kHseEnd:
        AppendAction(kSegmentHseStop);
        return TagOutcome::kDone;
      case TagId::kBgse:
        return ActionTag(kSegmentBgsePlay);
      case TagId::kBgseEnd:
        AppendAction(kSegmentBgseStop);
        return TagOutcome::kDone;
      case TagId::kBghse:
        return ActionTag(kSegmentBghsePlay);
      case TagId::kBghseEnd:
        AppendAction(kSegmentBghseStop);
        return TagOutcome::kDone;
      case TagId::kBgmOnce:
        return ActionTag(kSegmentBgmPlayOnce);
      case TagId::kBgm:
        return BgmTag();
      case TagId::kBgmEnd:
        AppendAction(kSegmentBgmStop);
        return TagOutcome::kDone;
      case TagId::kShake:
        return ShakeTag();
      case TagId::kShakeEnd: {
        TextSegment& shake = AppendAction(kSegmentShake);
        shake.shakeFrames = 0;
        shake.shakePower = 8;
        return TagOutcome::kDone;
      }
      case TagId::kWait:
        return WaitTag();
      case TagId::kWaitEnd:
        if (!waitStack_.empty()) {
          wait_ = waitStack_.back();
          waitStack_.pop_back();
        }
        return TagOutcome::kDone;
      case TagId::kGaiji:
        return GaijiTag();
      case TagId::kFont:
        return FontTag();
      case TagId::kFontEnd:
        EndFont();
        return TagOutcome::kDone;
      case TagId::kRuby:
        return RubyTag();
      case TagId::kGaijiEnd:
      case TagId::kRubyEnd:
        return TagOutcome::kDone;
    }
  }
  return TagOutcome::kNoTag;
}

TextLayout::TagEnd TextLayout::ReadAttributes(const std::vector<Attribute>& attributes,
                                              bool selfClosing) {
  SkipWhite(cursor_);
  for (;;) {
    if (*cursor_ == '\0') return TagEnd::kTextEnds;
    while (*cursor_ == ' ' || *cursor_ == '\t') ++cursor_;
    const Attribute* found = nullptr;
    for (const Attribute& attribute : attributes) {
      if (StartsWithNoCase(cursor_, attribute.name)) {
        found = &attribute;
        break;
      }
    }
    if (found) {
      cursor_ += std::strlen(found->name);
      switch (found->value) {
        case Attribute::Value::kWord:
        case Attribute::Value::kWordOrEmpty:
          *found->word = ReadWord(cursor_);
          if (found->word->empty() && found->value == Attribute::Value::kWord) {
            return TagEnd::kAbandoned;
          }
          break;
        case Attribute::Value::kInteger:
          if (!ReadInteger(cursor_, *found->number)) return TagEnd::kAbandoned;
          break;
        case Attribute::Value::kColour: {
          uint32_t bgr = 0;
          if (ParseColorCode(cursor_, bgr) != 0) return TagEnd::kTextEnds;
          *found->number = static_cast<int32_t>(GetColor(static_cast<int>(bgr & 0xFF),
                                                         static_cast<int>((bgr >> 8) & 0xFF),
                                                         static_cast<int>((bgr >> 16) & 0xFF)));
          break;
        }
      }
      if (found->onRead) (this->*found->onRead)();
      continue;
    }
    if (*cursor_ == '>') {
      ++cursor_;
      return TagEnd::kClosed;
    }
    if (selfClosing && cursor_[0] == '/' && cursor_[1] == '>') {
      cursor_ += 2;
      return TagEnd::kSelfClosed;
    }
    if (IsWhite(*cursor_)) {
      SkipWhite(cursor_);
      continue;
    }
    // Text the tag does not know (another tag's attribute, or a word value written against the
    // ">"): the tag is skipped up to its ">", and the text ends inside it when there is none.
    const char* close = std::strchr(cursor_, '>');
    if (!close) return TagEnd::kTextEnds;
    cursor_ = close + 1;
    return TagEnd::kSkipped;
  }
}

TextLayout::TagOutcome TextLayout::AfterTag(TagEnd end) {
  return end == TagEnd::kTextEnds ? TagOutcome::kTextEnds : TagOutcome::kDone;
}

TextSegment& TextLayout::AppendAction(int32_t kind) {
  // The action keeps the start time of the character before it, so it fires with that one.
  object_.segments.push_back(current_);
  TextSegment& action = object_.segments.back();
  action.kind = kind;
  current_.kind = kSegmentGlyph;
  return action;
}

TextLayout::TagOutcome TextLayout::ActionTag(int32_t kind) {
  const TagEnd end = ReadAttributes({{"file=", Attribute::Value::kWord, &word_}}, true);
  if (end == TagEnd::kClosed || end == TagEnd::kSelfClosed) AppendAction(kind).parameter = word_;
  return AfterTag(end);
}

TextLayout::TagOutcome TextLayout::BgmTag() {
  int32_t loopIn = 0;
  int32_t loopOut = 0;
  const TagEnd end = ReadAttributes({{"loopin=", Attribute::Value::kInteger, nullptr, &loopIn},
                                     {"loopout=", Attribute::Value::kInteger, nullptr, &loopOut},
                                     {"file=", Attribute::Value::kWord, &word_}},
                                    true);
  if (end == TagEnd::kClosed || end == TagEnd::kSelfClosed) {
    TextSegment& bgm = AppendAction(kSegmentBgmPlay);
    bgm.parameter = word_;
    bgm.loopStart = loopIn;
    bgm.loopEnd = loopOut;
  }
  return AfterTag(end);
}

TextLayout::TagOutcome TextLayout::ShakeTag() {
  int32_t frames = 60;
  int32_t power = 8;
  const TagEnd end = ReadAttributes({{"time=", Attribute::Value::kInteger, nullptr, &frames},
                                     {"power=", Attribute::Value::kInteger, nullptr, &power}},
                                    true);
  if (end == TagEnd::kClosed || end == TagEnd::kSelfClosed) {
    TextSegment& shake = AppendAction(kSegmentShake);
    shake.shakeFrames = frames;
    shake.shakePower = power;
  }
  return AfterTag(end);
}

TextLayout::TagOutcome TextLayout::WaitTag() {
  int32_t n = 0;
  const TagEnd end = ReadAttributes({{"time=", Attribute::Value::kInteger, nullptr, &n}}, true);
  const int64_t length = int64_t{object_.charWait} * n;
  if (end == TagEnd::kClosed) {
    // The enclosed text takes n character waits a character (0: all at once).
    waitStack_.push_back(wait_);
    wait_ = SaturateInt32(length);
  } else if (end == TagEnd::kSelfClosed) {
    // A pause before the next character.
    AdvanceTime(length);
  }
  return AfterTag(end);
}

TextLayout::TagOutcome TextLayout::GaijiTag() {
  int32_t number = 0;
  const TagEnd end = ReadAttributes({{"no=", Attribute::Value::kInteger, nullptr, &number}}, true);
  if (end == TagEnd::kClosed || end == TagEnd::kSelfClosed) {
    current_.kind = kSegmentGaiji;
    current_.gaijiNumber = number;
    current_.x = penX_;
    current_.y = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{current_.yOffset} + penY_, -kDrawLimit, kDrawLimit));
    current_.startTime = time_;
    object_.segments.push_back(current_);
    current_.kind = kSegmentGlyph;
    // A gaiji is as wide as the character laid out before it; no time passes and no wrap test.
    penX_ = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{penX_} + GetStringWidth(current_.text, current_.fontHandle),
                            -kDrawLimit, kDrawLimit));
    previousEndX_ = penX_;
    previousY_ = penY_;
  }
  return AfterTag(end);
}

TextLayout::TagOutcome TextLayout::FontTag() {
  styleStack_.push_back(current_);
  // Both attributes act as soon as they are read.
  return AfterTag(ReadAttributes(
      {{"size=", Attribute::Value::kInteger, nullptr, &number1_, &TextLayout::ApplyFontSize},
       {"color=", Attribute::Value::kColour, nullptr, &number2_, &TextLayout::ApplyFontColour}},
      false));
}

void TextLayout::ApplyFontSize() {
  float factor = 1.0f;
  int32_t lift = 0;
  switch (number1_) {
    case -2:
      factor = object_.smallSize2;
      break;
    case -1:
      factor = object_.smallSize1;
      break;
    case 1:
      factor = object_.largeSize1;
      lift = 2;
      break;
    case 2:
      factor = object_.largeSize2;
      lift = 4;
      break;
    default:
      current_.yOffset = 0;
      current_.scaleX = object_.scaleX;
      current_.scaleY = object_.scaleY;
      return;
  }
  current_.scaleX = factor;
  current_.scaleY = factor;
  // Smaller text is lowered and larger text raised to sit on the line: the same font, scaled.
  current_.yOffset = static_cast<int32_t>(std::clamp<int64_t>(
      int64_t{styleStack_.back().size} -
          TruncateToInt(static_cast<float>(current_.size) * factor, kDrawLimit) + lift,
      -kDrawLimit, kDrawLimit));
}

void TextLayout::ApplyFontColour() {
  current_.color = static_cast<uint32_t>(number2_);
}

void TextLayout::EndFont() {
  if (styleStack_.empty()) {
    LogError("<Font>タグが一致していません");
    return;
  }
  current_ = styleStack_.back();
  styleStack_.pop_back();
}

TextLayout::TagOutcome TextLayout::RubyTag() {
  const TagEnd end = ReadAttributes({{"text=", Attribute::Value::kWordOrEmpty, &word_}}, false);
  if (end != TagEnd::kClosed) return AfterTag(end);
  // The base is the text up to the next tag; it is laid out afterwards as ordinary characters,
  // and the ruby is due with the base's last character so that both appear together.
  const char* scan = cursor_;
  const std::string base = ReadUntilChar(scan, '<');
  const int32_t font = current_.fontHandle;
  const int64_t centre = int64_t{penX_} + GetStringWidth(base, font) / 2;
  const TextSegment saved = current_;
  const float rubyScale = object_.rubySize;
  current_.scaleX = rubyScale;
  current_.scaleY = rubyScale;
  const int32_t rubyWidth = GetStringWidth(word_, font);
  const int32_t rubySize = TruncateToInt(static_cast<float>(current_.size) * rubyScale, kDrawLimit);
  current_.text = word_;
  current_.x =
      TruncateToInt(static_cast<float>(centre) +
                        static_cast<float>(TruncateToInt(
                            static_cast<float>(rubyWidth) * rubyScale * -0.5f, kDrawLimit)) +
                        static_cast<float>(object_.rubyOffsetX) * object_.sizeScale,
                    kDrawLimit);
  current_.y = TruncateToInt(static_cast<float>(int64_t{current_.yOffset} - 1 + penY_ - rubySize) +
                                 static_cast<float>(object_.rubyOffsetY) * object_.sizeScale,
                             kDrawLimit);
  current_.size = rubySize;
  current_.startTime = SaturateInt32(int64_t{time_} + CountCharacters(base) * wait_);
  current_.kind = kSegmentGlyph;
  object_.segments.push_back(current_);
  current_ = saved;
  return TagOutcome::kDone;
}

// Settings text to a document, and the read position inside it.
#include "settings/settings_json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>

#include "base/log.h"

namespace {

// True when the magnitude of a JSON number (syntax checked) is below 1. A number outside the
// double range is then below the smallest double and rounds to 0; otherwise it is beyond the
// largest.
bool MagnitudeBelowOne(std::string_view number) {
  const size_t start = number.front() == '-' ? 1 : 0;
  // Without an exponent find_first_of gives npos, and min turns that into the end of the text.
  const size_t end = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(start, end - start);
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return true;  // zero
  // Without a point the whole mantissa counts as its integer part. "123.4" has first 0 and point
  // 3, so the power is 2; "0.05" has first 3 and point 1, so it is -2.
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  // The power of ten of the leading nonzero digit, then the written exponent, saturated: this
  // far out the sign alone decides.
  const int64_t power = first < point ? static_cast<int64_t>(point - 1 - first)
                                      : -static_cast<int64_t>(first - point);
  int64_t exponent = 0;
  // With no exponent this lies past the end, so the sign checks and the loop are skipped and the
  // exponent stays 0.
  size_t at = end + 1;
  const bool negative = at < number.size() && number[at] == '-';
  if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
  for (; at < number.size(); ++at) {
    // The cap keeps the next multiplication by ten inside int64_t, however many digits follow.
    exponent = std::min<int64_t>(exponent * 10 + (number[at] - '0'), int64_t{1} << 40);
  }
  // "1e-400" gives 0 - 400, below 0, so true; "0.001e400" gives -3 + 400 = 397, so false.
  return power + (negative ? -exponent : exponent) < 0;
}

// Builds the document from the parser's events. Numbers come as their text and are converted
// here: the JSON library's own conversion misreads some numbers and reads out of bounds on others.
class DocumentBuilder {
 public:
  // A handler that returns false makes the reader stop with a general termination error; the fault
  // keeps the actual reason for the log.
  enum class Fault { None, TooDeep, NumberOutOfRange };

  explicit DocumentBuilder(rapidjson::Document& document) : document_(document) {}

  Fault fault() const { return fault_; }

  bool Null() { return document_.Null(); }
  bool Bool(bool value) { return document_.Bool(value); }
  // Never called: every number arrives through RawNumber.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }

  // Whole numbers become 64-bit integers while they fit; every other number the nearest double.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    const char* end = text + length;
    const std::string_view number(text, length);
    // A whole number too big for its 64-bit type falls through to the double conversion:
    // 18446744073709551616, one above the uint64_t maximum, is stored as a double.
    if (number.find_first_of(".eE") == std::string_view::npos) {
      if (number.front() == '-') {
        int64_t value = 0;
        auto [last, error] = std::from_chars(text, end, value);
        if (error == std::errc() && last == end) return document_.Int64(value);
      } else {
        uint64_t value = 0;
        auto [last, error] = std::from_chars(text, end, value);
        if (error == std::errc() && last == end) return document_.Uint64(value);
      }
    }
    double value = 0.0;
    auto [last, error] = std::from_chars(text, end, value);
    if (last != end) return Refuse(Fault::NumberOutOfRange);  // the parser checked the syntax
    if (error == std::errc::result_out_of_range) {
      // from_chars reports the same error for too large and too small and leaves the value unset,
      // so the text has to decide: "1e400" is refused, "1e-400" becomes 0.
      if (!MagnitudeBelowOne(number)) return Refuse(Fault::NumberOutOfRange);
      value = number.front() == '-' ? -0.0 : 0.0;
    } else if (error != std::errc()) {
      return Refuse(Fault::NumberOutOfRange);
    }
    return document_.Double(value);
  }

  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.Key(text, length, copy);
  }
  // The depth is checked first, so a container nested too deep ends the parse before the document
  // opens it.
  bool StartObject() { return Open() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return document_.EndObject(members);
  }
  bool StartArray() { return Open() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return document_.EndArray(elements);
  }

 private:
  // A container at exactly kMaxSettingsJsonDepth still passes. A refused one stays counted, which
  // does no harm because the parse ends there.
  bool Open() { return ++depth_ <= kMaxSettingsJsonDepth || Refuse(Fault::TooDeep); }
  bool Refuse(Fault fault) {
    fault_ = fault;
    return false;
  }

  rapidjson::Document& document_;
  int depth_ = 0;
  Fault fault_ = Fault::None;
};

// Iterative, so no nesting reaches the stack; numbers as text, see DocumentBuilder. Strings are
// not checked as UTF-8: Shift_JIS bytes pass.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

bool ParseDocument(const char* text, size_t size, const std::string& what,
                   rapidjson::Document& document, size_t maxSize) {
  // The limit applies to the bytes as given, a byte order mark included.
  if (size > maxSize) {
    LogError("%s: %zu bytes is too large for a settings file", what.c_str(), size);
    return false;
  }
  // A byte order mark in front, as some editors save one, is no part of the text.
  if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    size -= 3;
  }
  // Both outlive the reader and the builder, which exist just while the generator runs.
  rapidjson::ParseResult result;
  DocumentBuilder::Fault fault = DocumentBuilder::Fault::None;
  auto generate = [&](rapidjson::Document& handler) {
    // The stream is bounded by size, so the text needs no terminating zero.
    rapidjson::MemoryStream stream(text, size);
    rapidjson::Reader reader;
    DocumentBuilder builder(handler);
    result = reader.Parse<kParseFlags>(stream, builder);
    fault = builder.fault();
    return !result.IsError();
  };
  // Populate takes over the parsed root when the generator returns true; after an error the
  // document stays null.
  document.Populate(generate);
  // The fault comes before the parse result: a refusal also sets an error there, but one that says
  // nothing about depth or range.
  switch (fault) {
    case DocumentBuilder::Fault::TooDeep:
      LogError("%s: JSON nested deeper than %d levels", what.c_str(), kMaxSettingsJsonDepth);
      return false;
    case DocumentBuilder::Fault::NumberOutOfRange:
      LogError("%s: the number at byte %zu lies beyond the range of a double", what.c_str(),
               result.Offset());
      return false;
    case DocumentBuilder::Fault::None:
      break;
  }
  if (result.IsError()) {
    LogError("%s: JSON error at byte %zu: %s", what.c_str(), result.Offset(),
             rapidjson::GetParseError_En(result.Code()));
    return false;
  }
  // The caller's FindMember requires an object, so a top-level array or plain value must be turned
  // away here.
  if (!document.IsObject()) {
    LogError("%s: the JSON text is not an object", what.c_str());
    return false;
  }
  return true;
}

size_t EntryCount(const rapidjson::Value& container) {
  return container.IsObject() ? container.MemberCount() : container.Size();
}

}  // namespace

bool ParseSettingsText(const char* text, size_t size, const std::string& what,
                       const std::function<void(JsonIn&)>& readRoot, size_t maxSize) {
  // Null with size 0 goes on as empty text and fails in the parser with a logged error; null with
  // a size is refused without a log line.
  if (!text && size > 0) return false;
  // The document lives until this function returns. JsonIn points into it, so readRoot must not
  // keep the reader or a name from NextName for later.
  rapidjson::Document document;
  if (!ParseDocument(text ? text : "", size, what, document, maxSize)) return false;
  auto root = document.FindMember("root");  // the first of that name
  if (root == document.MemberEnd() || !root->value.IsObject()) {
    LogError("%s: no object \"root\"", what.c_str());
    return false;
  }
  // The read methods report bad data by throwing; here that becomes a log line and false. Nothing
  // is rolled back, so whatever readRoot stored before the throw remains.
  try {
    JsonIn in(root->value);
    readRoot(in);
    return true;
  } catch (const std::exception& error) {
    LogError("%s: %s", what.c_str(), error.what());
  } catch (...) {
    LogError("%s: unreadable settings", what.c_str());
  }
  return false;
}

JsonIn::JsonIn(const rapidjson::Value& object) {
  // The bottom level is the root object. An index is the position of the next entry to read in its
  // container, starting at 0.
  levels_.push_back({&object, 0});
}

// Null both at the end of an object and inside an array, whose entries have no names.
const rapidjson::Value* JsonIn::NextMemberName() const {
  const Level& level = levels_.back();
  if (!level.container->IsObject() || level.index >= level.container->MemberCount()) {
    return nullptr;
  }
  return &(level.container->MemberBegin() + level.index)->name;
}

const char* JsonIn::NextName() const {
  const rapidjson::Value* next = NextMemberName();
  return next ? next->GetString() : nullptr;
}

bool JsonIn::NextNameIs(const char* name) const {
  const rapidjson::Value* next = NextMemberName();
  if (!next) return false;
  // Compared with the length, so a name holding a zero byte matches nothing.
  const size_t length = std::strlen(name);
  return next->GetStringLength() == length && std::memcmp(next->GetString(), name, length) == 0;
}

// Looks without moving on. The read methods check the type before they call PassOver, so after a
// mismatch the position is still at the offending entry and Fail can name it.
const rapidjson::Value& JsonIn::Next() const {
  const Level& level = levels_.back();
  if (level.index >= EntryCount(*level.container)) {
    throw cereal::Exception("no value left to read");
  }
  if (level.container->IsObject()) return (level.container->MemberBegin() + level.index)->value;
  return (*level.container)[static_cast<rapidjson::SizeType>(level.index)];
}

// Does not return, and the callers rely on that: they go on to use the value as the type they
// checked. Object members are reported by name, array entries by zero-based index, as in "entry 2:
// a number expected".
void JsonIn::Fail(const char* expected) const {
  const char* name = NextName();
  if (name) throw cereal::Exception(std::string("\"") + name + "\": " + expected + " expected");
  throw cereal::Exception("entry " + std::to_string(levels_.back().index) + ": " + expected +
                          " expected");
}

void JsonIn::Enter() {
  const rapidjson::Value& next = Next();
  if (!next.IsObject() && !next.IsArray()) Fail("an object or an array");
  // The parent's index stays on this container while it is being read; Leave deals with it after
  // the pop.
  levels_.push_back({&next, 0});
}

size_t JsonIn::EnterArray() {
  const rapidjson::Value& next = Next();
  if (!next.IsArray()) Fail("an array");
  levels_.push_back({&next, 0});
  return next.Size();
}

void JsonIn::Leave() {
  // The root level cannot be left, so levels_ keeps at least one entry for the calls to back().
  if (levels_.size() < 2) throw cereal::Exception("nothing entered to leave");
  levels_.pop_back();
  // Must follow the pop, so that it acts on the parent level. Entries left unread in the container
  // are skipped with it.
  PassOver();
}

bool JsonIn::InArray() const {
  return levels_.back().container->IsArray();
}

// Counts all entries of the current container, including those already read.
size_t JsonIn::EnteredSize() const {
  return EntryCount(*levels_.back().container);
}

bool JsonIn::ReadBool() {
  const rapidjson::Value& next = Next();
  if (!next.IsBool()) Fail("true or false");
  PassOver();
  return next.GetBool();
}

int64_t JsonIn::ReadInteger(int64_t min, int64_t max) {
  const rapidjson::Value& next = Next();
  // The type test must come first, as GetInt64 requires it. A number written as 5.0 or 5e0 was
  // stored as a double and is refused even though it is whole.
  if (!next.IsInt64() || next.GetInt64() < min || next.GetInt64() > max) {
    Fail(("a whole number from " + std::to_string(min) + " to " + std::to_string(max)).c_str());
  }
  PassOver();
  return next.GetInt64();
}

uint64_t JsonIn::ReadUnsigned(uint64_t max) {
  const rapidjson::Value& next = Next();
  // A negative number fails IsUint64, so -1 is refused rather than wrapped to a huge value.
  if (!next.IsUint64() || next.GetUint64() > max) {
    Fail(("a whole number from 0 to " + std::to_string(max)).c_str());
  }
  PassOver();
  return next.GetUint64();
}

double JsonIn::ReadReal() {
  const rapidjson::Value& next = Next();
  // Integers are accepted too; beyond 2^53 the conversion to double may round them.
  if (!next.IsNumber()) Fail("a number");
  PassOver();
  return next.GetDouble();
}

std::string JsonIn::ReadString() {
  const rapidjson::Value& next = Next();
  if (!next.IsString()) Fail("a string");
  PassOver();
  // The explicit length keeps zero bytes inside the string.
  return std::string(next.GetString(), next.GetStringLength());
}

// Drops the levels entered since the mark and goes on behind the marked entry, however far reading
// got inside it. With depth 2 and index 4, a reader five levels deep returns to two levels and
// index 5. The depth must be at least 1 and no more than the current one.
void JsonIn::ResumeAfter(const Mark& mark) {
  levels_.resize(mark.depth);
  levels_.back().index = mark.index + 1;
}

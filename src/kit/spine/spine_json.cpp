// Skeleton JSON text to a document.
#include "kit/spine/spine_json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

// Builds the document from the parser's events, every number as a double.
class SpineDocumentBuilder {
 public:
  explicit SpineDocumentBuilder(rapidjson::Document& document) : document_(document) {}

  // Set by Open just before it stops the parse, so that ParseSpineJson can tell a depth stop from
  // a syntax error.
  bool tooDeep = false;

  bool Null() { return document_.Null(); }
  bool Bool(bool value) { return document_.Bool(value); }
  // With kParseNumbersAsStringsFlag the reader hands numbers to RawNumber as text. These typed
  // events are not expected, and false would end the parse if one came.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }
  // Out-of-range numbers saturate: a skeleton that far out is no picture anyway.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    // from_chars ignores the locale, so the decimal point is a dot wherever the program runs.
    double value = 0.0;
    const auto [last, error] = std::from_chars(text, text + length, value);
    // from_chars leaves value untouched when out of range, so the result is picked from the text:
    // 1e-400 has a minus after its e and becomes 0, while -1e400 becomes -HUGE_VAL, which Number
    // later clamps to -1e9.
    if (error == std::errc::result_out_of_range) {
      const std::string_view number(text, length);
      const size_t e = number.find_first_of("eE");
      const bool tiny = e != std::string_view::npos && e + 1 < length && text[e + 1] == '-';
      value = tiny ? 0.0 : (text[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    } else if (error != std::errc() || last != text + length) {
      return false;
    }
    return document_.Double(value);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.Key(text, length, copy);
  }
  // Open runs first, so a refused container never reaches the document.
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
  // The 64th nested container still passes; the 65th sets tooDeep, and its false ends the parse.
  // EndObject and EndArray lower the count, so siblings do not add up.
  bool Open() {
    if (++depth_ <= kMaxSpineJsonDepth) return true;
    tooDeep = true;
    return false;
  }

  rapidjson::Document& document_;
  int depth_ = 0;
};

// The iterative parser keeps its nesting on a heap stack instead of recursing, so deep input
// cannot exhaust the call stack before Open refuses it.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

bool ParseSpineJson(const char* text, size_t size, rapidjson::Document& document,
                    std::string* error) {
  if (size > kMaxSpineJsonSize) {
    *error = "the skeleton file is too large";
    return false;
  }
  // The reader would take a UTF-8 byte order mark for a bad value. Byte offsets in error messages
  // count from after it.
  if (size >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    text += 3;
    size -= 3;
  }
  // Both outcomes live outside the lambda, because Populate returns the document and not what the
  // generator reported.
  rapidjson::ParseResult result;
  bool tooDeep = false;
  auto generate = [&](rapidjson::Document& handler) {
    // The stream is not parsed in place: strings are copied into the document, so text may be
    // freed after the call.
    rapidjson::MemoryStream stream(text, size);
    rapidjson::Reader reader;
    SpineDocumentBuilder builder(handler);
    result = reader.Parse<kParseFlags>(stream, builder);
    tooDeep = builder.tooDeep;
    return !result.IsError();
  };
  // Populate takes over the built root value only when generate returns true; after a failure the
  // document keeps its former value.
  document.Populate(generate);
  // Tested before result, since a depth stop also leaves a general termination error there, which
  // would hide the cause.
  if (tooDeep) {
    *error = "the skeleton JSON is nested too deep";
    return false;
  }
  if (result.IsError()) {
    *error = std::string("JSON error at byte ") + std::to_string(result.Offset()) + ": " +
             rapidjson::GetParseError_En(result.Code());
    return false;
  }
  if (!document.IsObject()) {
    *error = "the skeleton JSON is not an object";
    return false;
  }
  return true;
}

namespace spine_json {

using rapidjson::Value;

float Number(const Value& object, const char* key, float fallback) {
  if (!object.IsObject()) return fallback;
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd() || !member->value.IsNumber()) return fallback;
  // Saturated here so no later cast of a float leaves its range.
  return static_cast<float>(std::clamp(member->value.GetDouble(), -1e9, 1e9));
}

float StrictNumber(const Value& object, const char* key, float fallback, const std::string& what) {
  // An absent key goes on to Number and yields the fallback. A JSON null counts as present and is
  // refused.
  const Value* member = Member(object, key);
  if (member && !member->IsNumber()) {
    throw ReadError{what + ": \"" + key + "\" is no number"};
  }
  return Number(object, key, fallback);
}

bool Flag(const Value& object, const char* key, bool fallback, const std::string& what) {
  const Value* member = Member(object, key);
  if (!member) return fallback;
  if (!member->IsBool()) throw ReadError{what + ": \"" + key + "\" is neither true nor false"};
  return member->GetBool();
}

std::string Text(const Value& object, const char* key, const char* fallback) {
  if (!object.IsObject()) return fallback;
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd() || !member->value.IsString()) return fallback;
  return std::string(member->value.GetString(), member->value.GetStringLength());
}

// The pointer leads into object and holds only while that value is alive and unchanged.
const Value* Member(const Value& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  const auto member = object.FindMember(key);
  return member == object.MemberEnd() ? nullptr : &member->value;
}

std::vector<float> Floats(const Value* array, float scale) {
  std::vector<float> out;
  // A value that is no array reads as empty, like an absent one; the throw below concerns
  // elements.
  if (!array || !array->IsArray()) return out;
  out.reserve(array->Size());
  for (const Value& v : array->GetArray()) {
    if (!v.IsNumber()) throw ReadError{"an array holds something other than numbers"};
    // Clamped before scaling: 2e9 with a scale of 0.5 gives 5e8, not 1e9.
    out.push_back(static_cast<float>(std::clamp(v.GetDouble(), -1e9, 1e9)) * scale);
  }
  return out;
}

}  // namespace spine_json

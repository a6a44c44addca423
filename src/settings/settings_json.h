// The JSON conventions shared by the settings and player files, on cereal's JSON archives.
//
// Every file is one outer object holding the member "root". Inside it:
// - members are read in a fixed order, each only when it is the next unread member of its object
//   (a member may be left out, never reordered; a foreign member blocks every later one);
// - fixed lists are objects "value0", "value1", ... read by position, names not compared;
// - colours are objects {"x", "y", "z", "w"};
// - variable lists are arrays;
// - text is written with four-blank indentation; reals from the float widened to double in the
//   shortest form that reads back the same double; string bytes pass through untouched (Shift_JIS
//   bytes too).
//
// The Read* and Write* helpers throw cereal::Exception on a value of the wrong type or a bound
// broken. They are meant to be called only inside the callbacks of ParseSettingsText,
// LoadSettingsFile and BuildSettingsText, which catch and log everything.
#pragma once

// cereal's JSON header must come before any other RapidJSON include: it makes RapidJSON's
// assertions throw instead of abort, which is what keeps a malformed file from ending the program.
#include <array>
#include <cereal/archives/json.hpp>
#include <cereal/types/string.hpp>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using JsonIn = cereal::JSONInputArchive;
using JsonOut = cereal::JSONOutputArchive;

// A colour as the settings files store it: red, green, blue, alpha, each 0 to 1.
struct SettingsColor {
  float x = 1.0f;
  float y = 1.0f;
  float z = 1.0f;
  float w = 1.0f;
  bool operator==(const SettingsColor&) const = default;
};

// Bounds on untrusted text: file size and nesting depth (the parser recurses per level).
inline constexpr size_t kMaxSettingsTextSize = 16u << 20;
inline constexpr int kMaxSettingsJsonDepth = 64;

enum class JsonLineBreak { Lf, CrLf };

// ---- Whole documents ----

// Parses `text` (`size` bytes, no terminator needed) as {"root": {...}} with "root" anywhere
// among the outer members, and calls `readRoot` with the archive inside "root". `what` names the
// source in log lines. False, with the cause logged, when the text is too large, not JSON, nested
// too deeply, lacks "root", or `readRoot` throws. Nothing escapes.
bool ParseSettingsText(const char* text, size_t size, const std::string& what,
                       const std::function<void(JsonIn&)>& readRoot);

// Reads the game-data file whole through CFile::Read (archives and update folders apply) and
// returns what `parse` makes of its bytes. False, with nothing logged, when there is no such file;
// false, logged, when it cannot be read.
bool LoadSettingsFile(const std::string& path,
                      const std::function<bool(const char* text, size_t size)>& parse);

// Builds the text {"root": {...}} with `writeRoot` filling "root", four-blank indentation, lines
// ending as asked. Empty when `writeRoot` throws (logged).
std::string BuildSettingsText(const std::function<void(JsonOut&)>& writeRoot,
                              JsonLineBreak lineBreak = JsonLineBreak::CrLf);

// Writes the text through WriteWholeFile (temporary file, then rename). True on success; a failed
// write is logged and leaves the old file intact.
bool SaveSettingsFile(const std::string& path, const std::string& text);

// ---- Reading under the in-order rule ----

// True when the next unread member of the current object is named `name`.
bool NextMemberIs(JsonIn& in, const char* name);

// Reads one value of the current position, without a name check (array entries, fixed lists).
// Integers must be whole and in range; a real outside the float range is refused.
void ReadValue(JsonIn& in, float& value);
template <class T>
void ReadValue(JsonIn& in, T& value) {
  static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>);
  in(value);
}

// Reads the member when it is the next unread one; otherwise the value stays. True when read.
template <class T>
bool ReadMember(JsonIn& in, const char* name, T& value) {
  if (!NextMemberIs(in, name)) return false;
  ReadValue(in, value);
  return true;
}

// Enters the object member when it is the next unread one, runs `readBody` inside, and leaves.
bool ReadObjectMember(JsonIn& in, const char* name, const std::function<void()>& readBody);
// Reads the current entry (of an array or fixed list) as an object.
void ReadObjectValue(JsonIn& in, const std::function<void()>& readBody);

bool ReadColorMember(JsonIn& in, const char* name, SettingsColor& color);

// A fixed list: the first values of the object, in order, whatever their names; a shorter list
// leaves the rest as it was.
template <class T, size_t N>
bool ReadFixedListMember(JsonIn& in, const char* name, std::array<T, N>& list,
                         const std::function<void(T&)>& readEntry) {
  return ReadObjectMember(in, name, [&] {
    for (size_t i = 0; i < N && in.getNodeName() != nullptr; ++i) readEntry(list[i]);
  });
}
template <class T, size_t N>
bool ReadFixedListMember(JsonIn& in, const char* name, std::array<T, N>& list) {
  return ReadFixedListMember<T, N>(in, name, list, [&](T& value) { ReadValue(in, value); });
}

// The size of the array just entered; throws when it is not an array or holds more than
// `maxCount` entries (the bound keeps a small file from asking for a huge allocation).
size_t EnteredArraySize(JsonIn& in, size_t maxCount);

// An array member of objects: `readEntry` runs inside each object in turn. At most `maxCount`
// entries, as for EnteredArraySize.
bool ReadObjectArrayMember(JsonIn& in, const char* name, size_t maxCount,
                           const std::function<void()>& readEntry);

// A variable list: the vector takes the array's length (new entries get their defaults, kept
// entries their values) and each entry is read in turn.
template <class T>
bool ReadArrayMember(JsonIn& in, const char* name, std::vector<T>& list, size_t maxCount,
                     const std::function<void(T&)>& readEntry) {
  if (!NextMemberIs(in, name)) return false;
  in.setNextName(name);
  in.startNode();
  list.resize(EnteredArraySize(in, maxCount));
  for (T& entry : list) readEntry(entry);
  in.finishNode();
  return true;
}
template <class T>
bool ReadArrayMember(JsonIn& in, const char* name, std::vector<T>& list, size_t maxCount) {
  return ReadArrayMember<T>(in, name, list, maxCount, [&](T& value) { ReadValue(in, value); });
}

// ---- Writing ----

void WriteValue(JsonOut& out, float value);
template <class T>
void WriteValue(JsonOut& out, const T& value) {
  static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>);
  out(value);
}

template <class T>
void WriteMember(JsonOut& out, const char* name, const T& value) {
  out.setNextName(name);
  WriteValue(out, value);
}

void WriteObjectMember(JsonOut& out, const char* name, const std::function<void()>& writeBody);
// Writes an object as the next entry of an array or fixed list.
void WriteObjectValue(JsonOut& out, const std::function<void()>& writeBody);

void WriteColorMember(JsonOut& out, const char* name, const SettingsColor& color);

// An object whose members are named "value0", "value1", ... in order.
template <class T, size_t N>
void WriteFixedListMember(JsonOut& out, const char* name, const std::array<T, N>& list,
                          const std::function<void(const T&)>& writeEntry) {
  WriteObjectMember(out, name, [&] {
    for (const T& entry : list) writeEntry(entry);
  });
}
template <class T, size_t N>
void WriteFixedListMember(JsonOut& out, const char* name, const std::array<T, N>& list) {
  WriteFixedListMember<T, N>(out, name, list, [&](const T& value) { WriteValue(out, value); });
}

template <class T>
void WriteArrayMember(JsonOut& out, const char* name, const std::vector<T>& list,
                      const std::function<void(const T&)>& writeEntry) {
  out.setNextName(name);
  out.startNode();
  out.makeArray();
  for (const T& entry : list) writeEntry(entry);
  out.finishNode();
}
template <class T>
void WriteArrayMember(JsonOut& out, const char* name, const std::vector<T>& list) {
  WriteArrayMember<T>(out, name, list, [&](const T& value) { WriteValue(out, value); });
}

// The array member `name` of one object per (key, value) entry, in iteration order: "key",
// then what `writeValue` writes for the value.
template <class Entries, class WriteValueOf>
void WriteKeyValueArray(JsonOut& out, const char* name, const Entries& entries,
                        WriteValueOf writeValue) {
  out.setNextName(name);
  out.startNode();
  out.makeArray();
  for (const auto& entry : entries) {
    WriteObjectValue(out, [&] {
      WriteMember(out, "key", entry.first);
      writeValue(entry.second);
    });
  }
  out.finishNode();
}

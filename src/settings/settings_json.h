// The JSON conventions shared by the settings and player files.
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
// Numbers are converted from their text here, exactly, never by the JSON library: a whole number
// is read into an integer member only when it is written without fraction or exponent and fits;
// any number reads into a real member as the nearest double (below the smallest double, 0).
// NaN, Infinity and numbers beyond the double range are not JSON numbers and fail the text. The
// writer never produces them: NaN is written as 0 and an infinity as the largest finite value.
//
// The Read* and Write* helpers throw cereal::Exception on a value of the wrong type or a bound
// broken. They are meant to be called only inside the callbacks of ParseSettingsText,
// LoadSettingsFile and BuildSettingsText, which catch and log everything.
#pragma once

// cereal's JSON header comes before any other RapidJSON include: it makes RapidJSON's assertions
// throw (the reader below checks every type itself and relies on no assertion), and it brings
// RapidJSON's document.
#include <array>
#include <cereal/archives/json.hpp>
#include <cereal/types/string.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

using JsonOut = cereal::JSONOutputArchive;

// The read position in a parsed settings document: the objects and arrays entered, each with its
// next unread entry. Values are taken in document order; nothing is searched by name.
class JsonIn {
 public:
  // Positioned at the first member of `object`, which outlives the reader.
  explicit JsonIn(const rapidjson::Value& object);

  // The name of the next unread member; null inside an array or when every entry is read.
  const char* NextName() const;
  bool NextNameIs(const char* name) const;
  // Enters the next unread value, an object or an array (anything else throws); Leave goes back
  // out and passes over the value. EnterArray takes only an array and gives its size.
  void Enter();
  size_t EnterArray();
  void Leave();
  bool InArray() const;
  // The entries of the object or array entered last.
  size_t EnteredSize() const;

  // Each takes the next unread value and passes over it; a value of another type, or a number
  // outside the range asked for, throws and leaves the position as it was.
  bool ReadBool();
  int64_t ReadInteger(int64_t min, int64_t max);
  uint64_t ReadUnsigned(uint64_t max);
  double ReadReal();
  std::string ReadString();

  // A place to go back to when a member fails half-way: ResumeAfter leaves whatever was entered
  // since and passes over the value that was next when the mark was taken.
  struct Mark {
    size_t depth;
    size_t index;
  };
  Mark MarkNext() const { return {levels_.size(), levels_.back().index}; }
  void ResumeAfter(const Mark& mark);

 private:
  struct Level {
    const rapidjson::Value* container;
    size_t index;
  };
  const rapidjson::Value& Next() const;
  // The name of the next member of the entered object; null in an array or past the end.
  const rapidjson::Value* NextMemberName() const;
  void PassOver() { ++levels_.back().index; }
  // Throws the fault of the next value: what was expected there, named by member or entry.
  [[noreturn]] void Fail(const char* expected) const;

  std::vector<Level> levels_;
};

// A colour as the settings files store it: red, green, blue, alpha, each 0 to 1.
struct SettingsColor {
  float x = 1.0f;
  float y = 1.0f;
  float z = 1.0f;
  float w = 1.0f;
  bool operator==(const SettingsColor&) const = default;
};

// Bounds on untrusted text: file size and nesting depth. A record is also refused when it would
// write back longer than the size bound, so whatever is read can be saved and read again.
inline constexpr size_t kMaxSettingsTextSize = 16u << 20;
inline constexpr int kMaxSettingsJsonDepth = 64;

enum class JsonLineBreak { Lf, CrLf };

// ---- Whole documents ----

// Parses `text` (`size` bytes, no terminator needed) as {"root": {...}} with "root" anywhere
// among the outer members, and calls `readRoot` with the reader inside "root". `what` names the
// source in log lines. False, with the cause logged, when the text is too large, not JSON, nested
// too deeply, lacks the object "root", or `readRoot` throws. Nothing escapes. `maxSize` is the
// size bound, larger for a record that has its own.
bool ParseSettingsText(const char* text, size_t size, const std::string& what,
                       const std::function<void(JsonIn&)>& readRoot,
                       size_t maxSize = kMaxSettingsTextSize);

// Reads the game-data file whole through CFile::Read (archives and update folders apply) and
// returns what `parse` makes of its bytes. False, with nothing logged, when there is no such file;
// false, logged, when it cannot be read or is larger than `maxSize` (refused before it is read).
bool LoadSettingsFile(const std::string& path,
                      const std::function<bool(const char* text, size_t size)>& parse,
                      size_t maxSize = kMaxSettingsTextSize);

// Builds the text {"root": {...}} with `writeRoot` filling "root", four-blank indentation, lines
// ending as asked. Empty, logged, when `writeRoot` throws or the text would be longer than
// `maxSize` (no reader would take it).
std::string BuildSettingsText(const std::function<void(JsonOut&)>& writeRoot,
                              JsonLineBreak lineBreak = JsonLineBreak::CrLf,
                              size_t maxSize = kMaxSettingsTextSize);

// For readers that build the text back from what they read (`rebuiltText`, empty when it could
// not be built): false, logged under `what`, when what was read could not be saved again, so a
// reader can refuse a file it could never write back.
bool CanBeSavedAgain(const std::string& rebuiltText, const std::string& what,
                     size_t maxSize = kMaxSettingsTextSize);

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
  if constexpr (std::is_same_v<T, bool>) {
    value = in.ReadBool();
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = in.ReadString();
  } else if constexpr (std::is_floating_point_v<T>) {
    static_assert(std::is_same_v<T, double>, "float has its own overload");
    value = in.ReadReal();
  } else if constexpr (std::is_signed_v<T>) {
    value = static_cast<T>(
        in.ReadInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else {
    value = static_cast<T>(in.ReadUnsigned(std::numeric_limits<T>::max()));
  }
}

// Reads the member when it is the next unread one; otherwise the value stays. True when read.
template <class T>
bool ReadMember(JsonIn& in, const char* name, T& value) {
  if (!NextMemberIs(in, name)) return false;
  ReadValue(in, value);
  return true;
}

// Runs `readMember` when `name` is the next unread member. When the member does not read, the
// fault is logged as a warning under `what`, the member is passed over and reading goes on with
// the next one; `readMember` should then leave its target as it was (read into a copy). True when
// the member was there and read.
bool ReadMemberOrPassOver(JsonIn& in, const char* name, const std::string& what,
                          const std::function<void()>& readMember);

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
    for (size_t i = 0; i < N && in.NextName() != nullptr; ++i) readEntry(list[i]);
  });
}
template <class T, size_t N>
bool ReadFixedListMember(JsonIn& in, const char* name, std::array<T, N>& list) {
  return ReadFixedListMember<T, N>(in, name, list, [&](T& value) { ReadValue(in, value); });
}

// Enters the array member `name` (which must be the next unread one) and gives its size; throws
// when it is not an array or holds more than `maxCount` entries (the bound keeps a small file
// from asking for a huge allocation). LeaveArray goes back out.
size_t EnterArrayMember(JsonIn& in, const char* name, size_t maxCount);
void LeaveArray(JsonIn& in);

// An array member of objects: `readEntry` runs inside each object in turn. At most `maxCount`
// entries, as for EnterArrayMember.
bool ReadObjectArrayMember(JsonIn& in, const char* name, size_t maxCount,
                           const std::function<void()>& readEntry);

// A variable list: the vector takes the array's length (new entries get their defaults, kept
// entries their values) and each entry is read in turn.
template <class T>
bool ReadArrayMember(JsonIn& in, const char* name, std::vector<T>& list, size_t maxCount,
                     const std::function<void(T&)>& readEntry) {
  if (!NextMemberIs(in, name)) return false;
  list.resize(EnterArrayMember(in, name, maxCount));
  for (T& entry : list) readEntry(entry);
  LeaveArray(in);
  return true;
}
template <class T>
bool ReadArrayMember(JsonIn& in, const char* name, std::vector<T>& list, size_t maxCount) {
  return ReadArrayMember<T>(in, name, list, maxCount, [&](T& value) { ReadValue(in, value); });
}

// ---- Writing ----

// Reals that JSON cannot hold are written as the nearest value it can: NaN as 0, an infinity as
// the largest finite value of its sign.
void WriteValue(JsonOut& out, float value);
void WriteValue(JsonOut& out, double value);
template <class T>
void WriteValue(JsonOut& out, const T& value) {
  static_assert(std::is_integral_v<T> || std::is_same_v<T, std::string>);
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

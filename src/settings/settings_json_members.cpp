// The member and value helpers of the settings JSON, and whole settings texts and files.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <ostream>
#include <streambuf>
#include <vector>

#include "base/files/file_access.h"
#include "base/log.h"
#include "settings/settings_json.h"

namespace {

// Keeps what is written up to a bound; past it the stream fails and nothing more is kept.
class BoundedTextBuffer : public std::streambuf {
 public:
  explicit BoundedTextBuffer(size_t bound) : bound_(bound), chunk_(size_t{1} << 16) {
    setp(chunk_.data(), chunk_.data() + chunk_.size());
  }
  bool overflowed() const { return overflowed_; }
  std::string TakeText() {
    Store();
    return std::move(text_);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Store()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Store() ? 0 : -1; }

 private:
  // Moves the chunk written so far into the text; false once the text would pass the bound.
  bool Store() {
    const size_t count = static_cast<size_t>(pptr() - pbase());
    if (overflowed_ || count > bound_ - text_.size()) {
      overflowed_ = true;
    } else {
      text_.append(pbase(), count);
    }
    setp(chunk_.data(), chunk_.data() + chunk_.size());
    return !overflowed_;
  }

  const size_t bound_;
  std::vector<char> chunk_;
  std::string text_;
  bool overflowed_ = false;
};

// The archive BuildSettingsText writes through: it knows when the text has passed the bound,
// so writing stops at the next object instead of going on for nothing.
class BoundedJsonOut : public JsonOut {
 public:
  BoundedJsonOut(std::ostream& stream, const BoundedTextBuffer& buffer)
      : JsonOut(stream, JsonOut::Options::Default()), buffer_(buffer) {}
  bool full() const { return buffer_.overflowed(); }

 private:
  const BoundedTextBuffer& buffer_;
};

std::string WithCrLf(const std::string& text) {
  // Strings are written escaped, so every raw line feed is a line break of the layout.
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

template <class Real>
Real Representable(Real value, Real largest) {
  if (std::isnan(value)) return 0;
  if (std::isinf(value)) return std::copysign(largest, value);
  return value;
}

}  // namespace

bool LoadSettingsFile(const std::string& path,
                      const std::function<bool(const char* text, size_t size)>& parse,
                      size_t maxSize) {
  if (!FileExists(path, true)) return false;
  CFile file;
  if (file.Read(path, static_cast<int64_t>(std::min<size_t>(maxSize, INT32_MAX)))) {
    LogError("%s: cannot be read", path.c_str());
    return false;
  }
  return parse(file.data, static_cast<size_t>(file.size));
}

std::string BuildSettingsText(const std::function<void(JsonOut&)>& writeRoot,
                              JsonLineBreak lineBreak, size_t maxSize) {
  BoundedTextBuffer buffer(maxSize);
  try {
    std::ostream stream(&buffer);
    // The archive closes the outer object when it goes out of scope.
    // The default options are the file layout: four blanks, shortest round-trip reals.
    BoundedJsonOut out(stream, buffer);
    WriteObjectMember(out, "root", [&] { writeRoot(out); });
  } catch (const std::exception& error) {
    if (!buffer.overflowed()) {
      LogError("settings could not be written: %s", error.what());
      return std::string();
    }
  }
  std::string text = buffer.TakeText();
  if (lineBreak == JsonLineBreak::CrLf) text = WithCrLf(text);
  if (buffer.overflowed() || text.size() > maxSize) {
    LogError("settings could not be written: the text would be longer than %zu bytes", maxSize);
    return std::string();
  }
  return text;
}

bool CanBeSavedAgain(const std::string& rebuiltText, const std::string& what, size_t maxSize) {
  if (!rebuiltText.empty()) return true;
  LogError("%s: what was read cannot be saved again within %zu bytes", what.c_str(), maxSize);
  return false;
}

bool SaveSettingsFile(const std::string& path, const std::string& text) {
  if (text.empty()) {
    LogError("%s: nothing to write", path.c_str());
    return false;
  }
  return !WriteWholeFile(path, text.data(), text.size());
}

bool NextMemberIs(JsonIn& in, const char* name) {
  return in.NextNameIs(name);
}

void ReadValue(JsonIn& in, float& value) {
  const double wide = in.ReadReal();
  // Narrowing a double beyond the float range is undefined; such a file is refused.
  if (std::fabs(wide) > FLT_MAX) throw cereal::Exception("real number outside the float range");
  value = static_cast<float>(wide);
}

bool ReadMemberOrPassOver(JsonIn& in, const char* name, const std::string& what,
                          const std::function<void()>& readMember) {
  if (!NextMemberIs(in, name)) return false;
  const JsonIn::Mark mark = in.MarkNext();
  try {
    readMember();
    return true;
  } catch (const std::exception& error) {
    LogWarning("%s: \"%s\" not taken: %s", what.c_str(), name, error.what());
  }
  in.ResumeAfter(mark);
  return false;
}

bool ReadObjectMember(JsonIn& in, const char* name, const std::function<void()>& readBody) {
  if (!NextMemberIs(in, name)) return false;
  ReadObjectValue(in, readBody);
  return true;
}

void ReadObjectValue(JsonIn& in, const std::function<void()>& readBody) {
  in.Enter();
  // An empty array reads as an empty object; any other array is not what the reader asked for.
  if (in.InArray() && in.EnteredSize() > 0) {
    throw cereal::Exception("an array stands where an object is expected");
  }
  readBody();
  in.Leave();
}

bool ReadColorMember(JsonIn& in, const char* name, SettingsColor& color) {
  // Each channel is held to 0..1 here, so that every use may scale it to a byte.
  auto channel = [&](const char* channelName, float& value) {
    if (ReadMember(in, channelName, value)) value = std::clamp(value, 0.0f, 1.0f);
  };
  return ReadObjectMember(in, name, [&] {
    channel("x", color.x);
    channel("y", color.y);
    channel("z", color.z);
    channel("w", color.w);
  });
}

size_t EnterArrayMember(JsonIn& in, const char* name, size_t maxCount) {
  if (!NextMemberIs(in, name)) throw cereal::Exception(std::string("no \"") + name + "\" next");
  const size_t count = in.EnterArray();
  if (count > maxCount) {
    throw cereal::Exception(std::string("\"") + name + "\" is longer than " +
                            std::to_string(maxCount));
  }
  return count;
}

void LeaveArray(JsonIn& in) {
  in.Leave();
}

bool ReadObjectArrayMember(JsonIn& in, const char* name, size_t maxCount,
                           const std::function<void()>& readEntry) {
  if (!NextMemberIs(in, name)) return false;
  const size_t count = EnterArrayMember(in, name, maxCount);
  for (size_t i = 0; i < count; ++i) ReadObjectValue(in, readEntry);
  LeaveArray(in);
  return true;
}

void WriteValue(JsonOut& out, float value) {
  out(static_cast<double>(Representable(value, FLT_MAX)));
}

void WriteValue(JsonOut& out, double value) {
  out(Representable(value, DBL_MAX));
}

void WriteObjectMember(JsonOut& out, const char* name, const std::function<void()>& writeBody) {
  out.setNextName(name);
  WriteObjectValue(out, writeBody);
}

void WriteObjectValue(JsonOut& out, const std::function<void()>& writeBody) {
  const auto* bounded = dynamic_cast<const BoundedJsonOut*>(&out);
  if (bounded && bounded->full()) throw cereal::Exception("the text is too long");
  out.startNode();
  writeBody();
  out.finishNode();
}

void WriteColorMember(JsonOut& out, const char* name, const SettingsColor& color) {
  WriteObjectMember(out, name, [&] {
    WriteMember(out, "x", color.x);
    WriteMember(out, "y", color.y);
    WriteMember(out, "z", color.z);
    WriteMember(out, "w", color.w);
  });
}

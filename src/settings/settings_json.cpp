#include "settings/settings_json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <sstream>
#include <streambuf>

#include "base/files/file_access.h"
#include "base/log.h"

namespace {

// Checks syntax and depth without building anything, iteratively, so neither a deep nest nor a
// broken text reaches cereal's recursive parser.
struct DepthCheck : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthCheck> {
  int depth = 0;
  bool tooDeep = false;
  bool rootIsObject = false;
  bool first = true;

  bool Default() {
    first = false;
    return true;
  }
  bool Open(bool isObject) {
    if (first) rootIsObject = isObject;
    first = false;
    if (++depth > kMaxSettingsJsonDepth) tooDeep = true;
    return !tooDeep;
  }
  bool StartObject() { return Open(true); }
  bool StartArray() { return Open(false); }
  bool EndObject(rapidjson::SizeType) {
    --depth;
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    --depth;
    return true;
  }
};

// The flags cereal parses with, plus iteration.
constexpr unsigned kCheckFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseFullPrecisionFlag |
                                 rapidjson::kParseNanAndInfFlag;

bool CheckSettingsText(const char* text, size_t size, const std::string& what) {
  if (size > kMaxSettingsTextSize) {
    LogError("%s: %zu bytes is too large for a settings file", what.c_str(), size);
    return false;
  }
  rapidjson::MemoryStream stream(text, size);
  rapidjson::Reader reader;
  DepthCheck check;
  rapidjson::ParseResult result = reader.Parse<kCheckFlags>(stream, check);
  if (check.tooDeep) {
    LogError("%s: JSON nested deeper than %d levels", what.c_str(), kMaxSettingsJsonDepth);
    return false;
  }
  if (result.IsError()) {
    LogError("%s: JSON error at byte %zu: %s", what.c_str(), result.Offset(),
             rapidjson::GetParseError_En(result.Code()));
    return false;
  }
  if (!check.rootIsObject) {
    LogError("%s: the JSON text is not an object", what.c_str());
    return false;
  }
  return true;
}

// Lets cereal read the bytes in place.
struct ReadOnlyBuffer : std::streambuf {
  ReadOnlyBuffer(const char* text, size_t size) {
    char* begin = const_cast<char*>(text);
    setg(begin, begin, begin + size);
  }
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

}  // namespace

bool ParseSettingsText(const char* text, size_t size, const std::string& what,
                       const std::function<void(JsonIn&)>& readRoot) {
  if (!text && size > 0) return false;
  if (!CheckSettingsText(text ? text : "", size, what)) return false;
  try {
    ReadOnlyBuffer buffer(text ? text : "", size);
    std::istream stream(&buffer);
    JsonIn in(stream);
    in.setNextName("root");
    in.startNode();
    readRoot(in);
    in.finishNode();
    return true;
  } catch (const std::exception& error) {
    LogError("%s: %s", what.c_str(), error.what());
  } catch (...) {
    LogError("%s: unreadable settings", what.c_str());
  }
  return false;
}

bool LoadSettingsFile(const std::string& path,
                      const std::function<bool(const char* text, size_t size)>& parse) {
  if (!FileExists(path, true)) return false;
  CFile file;
  if (file.Read(path)) {
    LogError("%s: cannot be read", path.c_str());
    return false;
  }
  return parse(file.data, static_cast<size_t>(file.size));
}

std::string BuildSettingsText(const std::function<void(JsonOut&)>& writeRoot,
                              JsonLineBreak lineBreak) {
  std::ostringstream stream;
  try {
    // The archive closes the outer object when it goes out of scope.
    // The default options are the file layout: four blanks, shortest round-trip reals.
    JsonOut out(stream, JsonOut::Options::Default());
    WriteObjectMember(out, "root", [&] { writeRoot(out); });
  } catch (const std::exception& error) {
    LogError("settings could not be written: %s", error.what());
    return std::string();
  }
  std::string text = stream.str();
  return lineBreak == JsonLineBreak::CrLf ? WithCrLf(text) : text;
}

bool SaveSettingsFile(const std::string& path, const std::string& text) {
  if (text.empty()) {
    LogError("%s: nothing to write", path.c_str());
    return false;
  }
  return !WriteWholeFile(path, text.data(), text.size());
}

bool NextMemberIs(JsonIn& in, const char* name) {
  const char* next = in.getNodeName();
  return next != nullptr && std::strcmp(next, name) == 0;
}

void ReadValue(JsonIn& in, float& value) {
  double wide = 0.0;
  in(wide);
  // Narrowing a finite double beyond the float range is undefined; such a file is refused.
  if (std::isfinite(wide) && std::fabs(wide) > FLT_MAX) {
    throw cereal::Exception("real number outside the float range");
  }
  value = static_cast<float>(wide);
}

bool ReadObjectMember(JsonIn& in, const char* name, const std::function<void()>& readBody) {
  if (!NextMemberIs(in, name)) return false;
  in.setNextName(name);
  ReadObjectValue(in, readBody);
  return true;
}

void ReadObjectValue(JsonIn& in, const std::function<void()>& readBody) {
  in.startNode();
  // startNode enters arrays too; an object is what the reader asked for.
  if (in.getNodeName() == nullptr) {
    size_t entries = 0;
    try {
      in.loadSize(entries);
    } catch (const cereal::Exception&) {
      entries = 0;  // an empty object
    }
    if (entries > 0) throw cereal::Exception("an array stands where an object is expected");
  }
  readBody();
  in.finishNode();
}

bool ReadColorMember(JsonIn& in, const char* name, SettingsColor& color) {
  return ReadObjectMember(in, name, [&] {
    ReadMember(in, "x", color.x);
    ReadMember(in, "y", color.y);
    ReadMember(in, "z", color.z);
    ReadMember(in, "w", color.w);
  });
}

size_t EnteredArraySize(JsonIn& in, size_t maxCount) {
  cereal::size_type count = 0;
  in.loadSize(count);  // throws when the value is not an array
  if (count > maxCount) throw cereal::Exception("array longer than " + std::to_string(maxCount));
  return static_cast<size_t>(count);
}

bool ReadObjectArrayMember(JsonIn& in, const char* name, size_t maxCount,
                           const std::function<void()>& readEntry) {
  if (!NextMemberIs(in, name)) return false;
  in.setNextName(name);
  in.startNode();
  const size_t count = EnteredArraySize(in, maxCount);
  for (size_t i = 0; i < count; ++i) ReadObjectValue(in, readEntry);
  in.finishNode();
  return true;
}

void WriteValue(JsonOut& out, float value) {
  out(static_cast<double>(value));
}

void WriteObjectMember(JsonOut& out, const char* name, const std::function<void()>& writeBody) {
  out.setNextName(name);
  WriteObjectValue(out, writeBody);
}

void WriteObjectValue(JsonOut& out, const std::function<void()>& writeBody) {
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

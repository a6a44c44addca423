#include "base/files/xml_load.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "base/files/file_access.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "kit/file.h"

namespace {

// The parser steps over a UTF-8 character by the length its lead byte gives (up to 4 bytes)
// without looking for the end of the text in between.
constexpr size_t kLongestXmlCharacter = 4;

size_t XmlCharacterLength(char lead) {
  return static_cast<size_t>(TiXmlBase::utf8ByteTable[static_cast<unsigned char>(lead)]);
}

// The text as the parser gets it. CR LF and a lone CR both become LF, so line numbers in errors
// match what editors show; the text ends at its first zero byte. A last character cut short
// (a file that ends inside one) is dropped, and zero bytes follow the text, so that no step of
// the parser can leave the buffer.
std::string MakeXmlParseBuffer(const char* text, size_t size) {
  std::string buffer;
  buffer.reserve(size + kLongestXmlCharacter);
  for (size_t i = 0; i < size && text[i] != 0; ++i) {
    if (text[i] == '\r') {
      buffer += '\n';
      if (i + 1 < size && text[i + 1] == '\n') ++i;
    } else {
      buffer += text[i];
    }
  }
  // Cutting one unfinished character can leave another one unfinished before it.
  for (bool cut = true; cut;) {
    cut = false;
    const size_t end = buffer.size();
    for (size_t i = end > kLongestXmlCharacter ? end - kLongestXmlCharacter : 0; i < end; ++i) {
      if (XmlCharacterLength(buffer[i]) > end - i) {
        buffer.resize(i);
        cut = true;
        break;
      }
    }
  }
  buffer.append(kLongestXmlCharacter, '\0');
  return buffer;
}

// A byte that can open an element name: letters, "_", and every byte above ASCII.
bool StartsXmlName(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}

}  // namespace

// Quoted attribute values, comments, CDATA and declarations are skipped the way the parser skips
// them, so no markup can hide a level or an attribute. Every attribute has its "=" outside quotes.
XmlShape MeasureXmlShape(const char* text, size_t size) {
  auto startsWith = [&](size_t at, const char* prefix) {
    size_t length = std::strlen(prefix);
    return at + length <= size && std::memcmp(text + at, prefix, length) == 0;
  };
  auto skipPast = [&](size_t at, const char* end) {
    size_t length = std::strlen(end);
    for (; at + length <= size; ++at) {
      if (std::memcmp(text + at, end, length) == 0) return at + length;
    }
    return size;
  };
  XmlShape shape;
  int depth = 0;
  size_t i = 0;
  while (i < size && text[i] != 0 && shape.deepestNesting <= kMaxXmlDepth &&
         shape.mostAttributes <= kMaxXmlAttributes) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (startsWith(i, "<!--")) {
      const size_t end = skipPast(i + 4, "-->");
      shape.endsInComment = end == size && (size < i + 7 || !startsWith(size - 3, "-->"));
      i = end;
    } else if (startsWith(i, "<![CDATA[")) {
      i = skipPast(i + 9, "]]>");
    } else if (startsWith(i, "</")) {
      if (depth > 0) --depth;
      i = skipPast(i + 2, ">");
    } else if (i + 1 >= size || !StartsXmlName(static_cast<unsigned char>(text[i + 1]))) {
      // Declarations and anything else that is not an element end at the next ">".
      i = skipPast(i + 1, ">");
    } else {
      // An opening tag: find its end outside quotes; "/>" closes it at once.
      char quote = 0;
      int attributes = 0;
      size_t j = i + 1;
      for (; j < size && text[j] != 0; ++j) {
        if (quote) {
          if (text[j] == quote) quote = 0;
        } else if (text[j] == '"' || text[j] == '\'') {
          quote = text[j];
        } else if (text[j] == '=') {
          ++attributes;
        } else if (text[j] == '>') {
          break;
        }
      }
      bool selfClosing = j < size && text[j] == '>' && text[j - 1] == '/';
      if (!selfClosing && ++depth > shape.deepestNesting) shape.deepestNesting = depth;
      if (attributes > shape.mostAttributes) shape.mostAttributes = attributes;
      i = j + 1;
    }
  }
  return shape;
}

bool ParseXmlText(TiXmlDocument& document, const char* text, size_t size, const char* what,
                  bool* refused) {
  document.ClearError();
  if (refused) *refused = false;
  XmlShape shape;
  if (text == nullptr || size == 0 || text[0] == 0) {
    document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr,
                      TIXML_ENCODING_UNKNOWN);
  } else if (static_cast<uint64_t>(size) > static_cast<uint64_t>(kMaxXmlTableBytes)) {
    LogError("%s: XML of %zu bytes is larger than a table may be (%lld bytes)", what, size,
             static_cast<long long>(kMaxXmlTableBytes));
    if (refused) *refused = true;
    return false;
  } else if (shape = MeasureXmlShape(text, size); shape.deepestNesting > kMaxXmlDepth) {
    LogError("%s: XML nested deeper than %d levels", what, kMaxXmlDepth);
    if (refused) *refused = true;
    return false;
  } else if (shape.mostAttributes > kMaxXmlAttributes) {
    LogError("%s: XML element with more than %d attributes", what, kMaxXmlAttributes);
    if (refused) *refused = true;
    return false;
  } else {
    const std::string buffer = MakeXmlParseBuffer(text, size);
    document.Parse(buffer.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  }
  if (document.Error()) {
    LogError("%s: XML error at line %d, column %d: %s", what, document.ErrorRow(),
             document.ErrorCol(), document.ErrorDesc());
    return false;
  }
  // Comments and a declaration alone are no table: a file cut inside its first comment parses
  // as just that comment.
  if (!document.RootElement()) {
    if (shape.endsInComment) {
      LogError("%s: XML damaged: it ends inside a comment and holds no element", what);
    } else {
      LogError("%s: XML holds no element", what);
    }
    document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr,
                      TIXML_ENCODING_UNKNOWN);
    return false;
  }
  return true;
}

bool LoadXmlDocument(TiXmlDocument& document, const char* fileName, bool* refused) {
  document.Clear();
  document.ClearError();
  document.SetValue(fileName ? fileName : "");
  if (refused) *refused = false;
  CFile file;
  if (!fileName) return false;
  if (file.Read(fileName, kMaxXmlTableBytes)) {
    if (refused) {
      const std::string found = GetImageCache(fileName);
      *refused = !found.empty() && FileRead_size(found.c_str()) > kMaxXmlTableBytes;
    }
    return false;
  }
  return ParseXmlText(document, file.data, static_cast<size_t>(file.size), fileName, refused);
}

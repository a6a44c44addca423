/*
 * Reads a whole file, evens out its line ends and parses it into the caller's document. An
 * unreadable file only returns false; an empty or malformed one is logged as well.
 */
#include "app/xml_load.h"

#include <string>

#include "app/file_access.h"
#include "app/log.h"

namespace {

// CR LF and a lone CR both become LF, so line numbers in errors match what editors show.
std::string NormaliseLineEnds(const char* text, int size) {
  std::string normalised;
  normalised.reserve(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    if (text[i] == '\r') {
      normalised += '\n';
      // Skips the LF of a CR LF pair, so "a\r\n\rb" becomes "a\n\nb".
      if (i + 1 < size && text[i + 1] == '\n') ++i;
    } else {
      normalised += text[i];
    }
  }
  return normalised;
}

}  // namespace

bool LoadXmlDocument(TiXmlDocument& document, const char* fileName) {
  document.Clear();
  document.ClearError();
  document.SetValue(fileName ? fileName : "");
  CFile file;
  if (!fileName || file.Read(fileName)) return false;
  if (file.size == 0) {
    // Set by hand, so that an empty file takes the same logged failure path as a parse error.
    document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr,
                      TIXML_ENCODING_UNKNOWN);
  } else {
    std::string text = NormaliseLineEnds(file.data, file.size);
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  }
  if (document.Error()) {
    LogError("%s: XML error at line %d, column %d: %s", fileName, document.ErrorRow(),
             document.ErrorCol(), document.ErrorDesc());
    return false;
  }
  return true;
}

// Finding a face by name: registered font files first, then the system's faces, then fallbacks.
#include "kit/font/face_lookup.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/charset.h"
#include "kit/font.h"
#include "kit/font/system_faces.h"
#include "kit/font/utf8_text.h"
#include "kit/system.h"

namespace {

constexpr const char* kDefaultFamily = "Noto Sans CJK JP";
// The face count comes from the font file itself, so this cap keeps the file from deciding alone
// how long the loop runs.
constexpr FT_Long kMaxFacesPerFile = 256;

struct Alias {
  const char* name;
  const char* family;
};
// Faces the game data and the engine (button labels) name that Linux does not have, and the
// faces that stand in for them.
constexpr Alias kAliases[] = {
    {"ＭＳ ゴシック", "Noto Sans CJK JP"}, {"ＭＳ Ｐゴシック", "Noto Sans CJK JP"},
    {"MS Gothic", "Noto Sans CJK JP"},     {"ＭＳ 明朝", "Noto Serif CJK JP"},
    {"MS Mincho", "Noto Serif CJK JP"},    {"源暎ラテミン", "Noto Serif CJK JP"},
};

// One face can give several entries, one for each family name record it carries, and they share
// the same source.
struct RegisteredName {
  std::string family;
  FaceSource source;
};

struct Lookup {
  std::unordered_map<std::string, FaceSource> answers;
  std::vector<RegisteredName> registered;
  // Also the index of the next file to read, which relies on the registered files keeping their
  // order between resets.
  size_t filesRead = 0;
};

Lookup& TheLookup() {
  static Lookup lookup;
  return lookup;
}

// A name table string as UTF-8; empty when its encoding is not one read here.
std::string NameText(const FT_SfntName& name) {
  const bool unicode =
      name.platform_id == TT_PLATFORM_APPLE_UNICODE ||
      (name.platform_id == TT_PLATFORM_MICROSOFT &&
       (name.encoding_id == TT_MS_ID_SYMBOL_CS || name.encoding_id == TT_MS_ID_UNICODE_CS ||
        name.encoding_id == TT_MS_ID_UCS_4));
  if (unicode) return Utf16BytesToUtf8(name.string, name.string_len, true);
  const bool shiftJis =
      (name.platform_id == TT_PLATFORM_MICROSOFT && name.encoding_id == TT_MS_ID_SJIS) ||
      (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_JAPANESE);
  if (shiftJis) {
    // Windows stores Shift_JIS names in 16-bit units: single bytes come with a zero in front.
    std::string bytes;
    for (FT_UInt i = 0; i < name.string_len; ++i) {
      // Dropping zero bytes turns 00 41 into 41 and leaves a pair such as 83 82 whole, so padded
      // and unpadded strings both come out as plain Shift_JIS.
      if (name.string[i] != 0) bytes += static_cast<char>(name.string[i]);
    }
    std::string out;
    return Cp932ToUtf8(bytes, out) ? out : std::string();
  }
  if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
    std::string out;
    for (FT_UInt i = 0; i < name.string_len; ++i) {
      // Mac Roman agrees with ASCII, and so with UTF-8, only below 0x80; one higher byte gives up
      // the whole name.
      if (name.string[i] >= 0x80) return std::string();
      out += static_cast<char>(name.string[i]);
    }
    return out;
  }
  return std::string();
}

// Reads the family names of every face of the font files registered since the last call.
void ReadRegisteredNames(Lookup& lookup) {
  const auto& files = GetRegisteredFontFiles();
  if (lookup.filesRead == files.size()) return;
  FT_Library library = FontLibrary();
  // Leaves filesRead as it was, so the next call tries these files again.
  if (!library) return;
  for (; lookup.filesRead < files.size(); ++lookup.filesRead) {
    const auto& bytes = files[lookup.filesRead];
    // One face is assumed until the first opens and tells the real count: with num_faces 4, the
    // loop goes on through index 3.
    FT_Long faces = 1;
    for (FT_Long index = 0; index < faces && index < kMaxFacesPerFile; ++index) {
      FT_Face face = nullptr;
      if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index,
                             &face) != 0) {
        // Ends this file only; the outer loop still counts it as read, so it is not tried again.
        break;
      }
      faces = face->num_faces;
      FaceSource source;
      source.registered = static_cast<int>(lookup.filesRead);
      source.index = static_cast<int>(index);
      const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
      for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
        if (name.name_id != TT_NAME_ID_FONT_FAMILY &&
            name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) {
          continue;
        }
        std::string family = NameText(name);
        if (!family.empty()) lookup.registered.push_back({std::move(family), source});
      }
      if (face->family_name && *face->family_name) {
        lookup.registered.push_back({face->family_name, source});
      }
      // The names were copied into strings above, so nothing kept in the lookup points into the
      // closed face.
      FT_Done_Face(face);
    }
  }
}

// Folds only A to Z, byte by byte. UTF-8 bytes of other characters are 0x80 or higher and must
// match exactly.
bool SameName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Writes to `out` only on a match, so a failed try leaves it untouched for the next one.
bool FromSystem(const char* family, bool exact, FaceSource* out) {
  SystemFace face;
  if (!MatchSystemFace(family, exact, &face)) return false;
  out->file = face.file;
  out->registered = -1;
  out->index = face.index;
  return true;
}

// The fallbacks, in order; `level` tells how far the search went.
bool Fallback(const char* name, FaceSource* out, const char** used, KitLogLevel* level) {
  for (const Alias& alias : kAliases) {
    if (std::strcmp(alias.name, name) != 0) continue;
    *level = kKitLogInfo;
    // "MS Mincho" tries Noto Serif CJK JP and then the default family, and either one is reported
    // at info level because the alias was expected.
    for (const char* family : {alias.family, kDefaultFamily}) {
      *used = family;
      if (FromSystem(family, true, out)) return true;
    }
  }
  *level = kKitLogWarning;
  *used = kDefaultFamily;
  if (FromSystem(kDefaultFamily, true, out)) return true;
  *used = "the default sans-serif face";
  return FromSystem("sans-serif", false, out);
}

}  // namespace

bool ResolveFaceName(const char* name, FaceSource* out) {
  const char* asked = name ? name : "";
  Lookup& lookup = TheLookup();
  if (auto it = lookup.answers.find(asked); it != lookup.answers.end()) {
    *out = it->second;
    return true;
  }
  ReadRegisteredNames(lookup);
  bool found = false;
  for (const RegisteredName& r : lookup.registered) {
    if (SameName(r.family, asked)) {
      *out = r.source;
      found = true;
      break;
    }
  }
  // An empty name cannot equal a registered family, since empty ones are not stored, and it skips
  // the system too, going straight to the fallbacks.
  if (!found && *asked) found = FromSystem(asked, true, out);
  if (!found) {
    const char* used = "";
    KitLogLevel level = kKitLogWarning;
    if (!Fallback(asked, out, &used, &level)) {
      KitLog(kKitLogError, "no font face for \"%s\", and no default face", asked);
      return false;
    }
    KitLog(level, "font \"%s\" is not installed; drawn with %s", asked, used);
  }
  lookup.answers.emplace(asked, *out);
  return true;
}

void ResetFaceLookup() {
  Lookup& lookup = TheLookup();
  lookup.answers.clear();
  lookup.registered.clear();
  lookup.filesRead = 0;
}

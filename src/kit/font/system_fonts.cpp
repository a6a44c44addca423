// Faces installed on the system, through fontconfig.
#include "kit/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdlib>

#include "kit/font/system_faces.h"

namespace {

FcConfig* g_config = nullptr;

void DestroyConfig() {
  FcConfigDestroy(g_config);
  g_config = nullptr;
}

// One configuration for the process, loaded on the first look-up (loading it reads every
// configuration and cache file, which takes a while) and destroyed at exit (fontconfig keeps
// parts of a live configuration where no pointer leads to them).
FcConfig* Config() {
  if (!g_config) {
    g_config = FcInitLoadConfigAndFonts();
    if (g_config) std::atexit(DestroyConfig);
  }
  return g_config;
}

bool SameFamily(const FcChar8* a, const char* b) {
  return FcStrCmpIgnoreCase(a, reinterpret_cast<const FcChar8*>(b)) == 0;
}

}  // namespace

bool MatchSystemFace(const char* family, bool exact, SystemFace* out) {
  FcConfig* config = Config();
  if (!config || !family) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool found = !exact;
  FcChar8* name = nullptr;
  for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    found = SameFamily(name, family);
  }
  FcChar8* path = nullptr;
  int index = 0;
  if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    out->file = reinterpret_cast<const char*>(path);
    out->index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
  } else {
    found = false;
  }
  FcPatternDestroy(match);
  return found;
}

std::string FindSystemFontFile(const char* family) {
  SystemFace face;
  return MatchSystemFace(family ? family : "", false, &face) ? face.file : std::string();
}

std::string FindSystemFontFileOfFamily(const char* family) {
  SystemFace face;
  if (!MatchSystemFace(family ? family : "", true, &face)) return std::string();
  const std::string& file = face.file;
  const size_t dot = file.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".ttf" && extension != ".otf" && extension != ".ttc") return std::string();
  return file;
}

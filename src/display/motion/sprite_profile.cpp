/*
 * Splits profile text into lines, files each as a section header, a comment or a key with its
 * value, and answers lookups by a linear walk that compares hashes before names. Names get the
 * same cut, trim and hash when stored and when looked up, so both sides have to change together.
 * Parsing replaces the whole table, so an index from a find function holds only until the next
 * parse or FreeProfile.
 */
#include "display/motion/sprite_profile.h"

#include <climits>

#include "base/files/file_access.h"

std::vector<ProfileSection> g_profileSections;

namespace {

bool IsProfileBlank(char c) {
  return c == ' ' || c == '\t';
}

char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::string TrimmedName(std::string_view text) {
  // The cut comes before the trim, so leading blanks use up part of the 255 characters.
  std::string name(text.substr(0, kProfileNameMax));
  TrimProfileText(name);
  return name;
}

void AddProfileSection(std::string_view header) {
  ProfileSection section;
  section.name = TrimmedName(header);
  section.hash = ProfileNameHash(section.name);
  g_profileSections.push_back(std::move(section));
}

// Needs a non-empty line, since front() is undefined on an empty one. "[a]" opens section "a",
// while "[]" or "[a" is dropped and the lines after it go on into the section before.
void ParseProfileLine(std::string_view line) {
  const int last = static_cast<int>(g_profileSections.size()) - 1;
  if (line.front() == '[') {
    if (line.size() > 2 && line.back() == ']') AddProfileSection(line.substr(1, line.size() - 2));
    return;
  }
  if (line.front() == '#') {
    AddProfileEntry(last, line, "", true);
    return;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    AddProfileEntry(last, line, "", false);
  } else {
    AddProfileEntry(last, line.substr(0, equals), line.substr(equals + 1), false);
  }
}

// Leading blanks, an optional sign and digits; the number saturates instead of overflowing.
int ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding at 2147483648, one past INT_MAX, keeps the next product in range and lets
    // "-2147483648" come out exactly; a positive number is brought down to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

bool ReadProfileFile(const std::string& path) {
  CFile file;
  if (file.Read(path)) return false;
  // Entries copy their text, so the file's buffer may go afterwards. A failed read has already
  // returned, leaving the previous profile in place.
  ParseProfileText(std::string_view(file.data, static_cast<std::size_t>(file.size)));
  return true;
}

void ParseProfileText(std::string_view text) {
  FreeProfile();
  g_profileSections.reserve(10);
  // With section 0 made before any line is read, the last index is never -1 while parsing.
  g_profileSections.emplace_back();
  const std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    // Line breaks at the end of the text would otherwise yield an empty line.
    if (pos == text.size()) break;
    std::size_t lineEnd = text.find_first_of("\r\n", pos);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    ParseProfileLine(text.substr(pos, lineEnd - pos));
    pos = lineEnd;
  }
}

std::string GetProfileValue(std::string_view section, std::string_view key) {
  const int sectionIndex = FindProfileSection(section);
  if (sectionIndex < 0) return "";
  const int entryIndex = FindProfileEntry(sectionIndex, key);
  if (entryIndex < 0) return "";
  std::string value = g_profileSections[sectionIndex].entries[entryIndex].value;
  TrimProfileText(value);
  // Each quote is tested separately, so a lone quote leaves an empty value. Blanks inside the
  // quotes survive, because trimming is already done.
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  if (value.size() > kProfileValueMax) value.resize(kProfileValueMax);
  return value;
}

int GetProfileListCount(std::string_view section) {
  const int sectionIndex = FindProfileSection(section);
  // Asked for separately because GetProfileValue returns "" both for a missing key and for an
  // empty value; "list_max=" gives 0, not 100.
  if (sectionIndex < 0 || FindProfileEntry(sectionIndex, "list_max") < 0) {
    return kProfileMissingListCount;
  }
  return ParseDecimal(GetProfileValue(section, "list_max"));
}

void FreeProfile() {
  g_profileSections.clear();
  g_profileSections.shrink_to_fit();
}

int FindProfileSection(std::string_view name) {
  const std::string wanted = TrimmedName(name);
  const int32_t hash = ProfileNameHash(wanted);
  for (std::size_t i = 0; i < g_profileSections.size(); ++i) {
    const ProfileSection& section = g_profileSections[i];
    // Equal hashes don't prove equal names: "ac" and "ba" both give 293. Of duplicate sections the
    // first one wins.
    if (section.hash == hash && SameNameIgnoringCase(section.name, wanted)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int FindProfileEntry(int section, std::string_view key) {
  if (section < 0 || section >= static_cast<int>(g_profileSections.size())) return -1;
  const std::string wanted = TrimmedName(key);
  const int32_t hash = ProfileNameHash(wanted);
  const std::vector<ProfileEntry>& entries = g_profileSections[section].entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ProfileEntry& entry = entries[i];
    if (!entry.comment && entry.hash == hash && SameNameIgnoringCase(entry.key, wanted)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool AddProfileEntry(int section, std::string_view key, std::string_view value, bool comment) {
  if (section < 0 || section >= static_cast<int>(g_profileSections.size())) return false;
  ProfileEntry entry;
  entry.comment = comment;
  entry.key = comment ? std::string(key) : TrimmedName(key);
  entry.hash = comment ? 0 : ProfileNameHash(entry.key);
  entry.value = std::string(value);
  g_profileSections[section].entries.push_back(std::move(entry));
  return true;
}

void TrimProfileText(std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsProfileBlank(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && IsProfileBlank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
}

int32_t ProfileNameHash(std::string_view text) {
  uint32_t h = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    // The sum wraps as unsigned, and bytes above 127 count as negative numbers. "AB" gives 97,
    // then 2 * 97 + 66 + 32 = 292, the same as "ab".
    h = 2 * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    if (c >= 'A' && c <= 'Z') h += 32;
  }
  return static_cast<int32_t>(h);
}

// The sprite-profile reader: an INI-style text of [sections] and key=value lines, looked up
// without regard to case. One profile is held at a time in g_profileSections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Keys and section names longer than this are cut.
inline constexpr std::size_t kProfileNameMax = 255;
// The most characters GetProfileValue hands back.
inline constexpr std::size_t kProfileValueMax = 1022;
// GetProfileListCount of a section or "list_max" that is not there.
inline constexpr int kProfileMissingListCount = 100;

struct ProfileEntry {
  // Trimmed; for a comment line the whole line.
  std::string key;
  // ProfileNameHash of the key; 0 for comments.
  int32_t hash = 0;
  // As written after the first "=", untrimmed.
  std::string value;
  bool comment = false;
};

struct ProfileSection {
  std::string name;
  int32_t hash = 0;
  std::vector<ProfileEntry> entries;
};

// The profile read last; section 0 has an empty name and takes the lines before the first header.
extern std::vector<ProfileSection> g_profileSections;

// Reads the game-data file whole and builds the table. False when it cannot be read.
bool ReadProfileFile(const std::string& path);
// Builds the table from profile text; a zero byte ends the text early.
void ParseProfileText(std::string_view text);
// The value, trimmed of spaces and tabs and then of one leading and one trailing double quote;
// "" for a missing section or key.
std::string GetProfileValue(std::string_view section, std::string_view key);
// The section's "list_max" as a decimal number (no digits give 0); 100 when it is missing.
int GetProfileListCount(std::string_view section);
void FreeProfile();

int FindProfileSection(std::string_view name);
// Comment lines are never found.
int FindProfileEntry(int section, std::string_view key);
bool AddProfileEntry(int section, std::string_view key, std::string_view value, bool comment);
void TrimProfileText(std::string& text);
// h = 2h + c over the characters that are not blanks, upper-case letters counted as lower-case.
int32_t ProfileNameHash(std::string_view text);

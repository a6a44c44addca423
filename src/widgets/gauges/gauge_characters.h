// The two characters whose gauges the vibe button and the otokogi meter watch, read from a small
// table: each row names the character's key (its variables are "K_" and "J_" followed by the key
// in upper case) and its icon picture in the gauge folder.
//   <characters>
//     <character key="abc" icon="icon_abc.png"/>
//   </characters>
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kGaugeFolder[] = "updates\\bar\\";
inline constexpr char kGaugeCharacterTable[] = "updates\\bar\\characters.xml";
inline constexpr size_t kGaugeCharacterCount = 2;
// Longer keys and icon names are cut (and logged): a variable name and a file name stay short.
inline constexpr size_t kGaugeKeyLimit = 32;
inline constexpr size_t kGaugeIconLimit = 128;

struct GaugeCharacter {
  std::string key;   // upper case
  std::string icon;  // relative to the gauge folder
};

// The first two rows with a key (rows without one are skipped, logged). A file that cannot be
// read or parsed gives an empty table, logged.
std::vector<GaugeCharacter> ReadGaugeCharacters(const std::string& path);

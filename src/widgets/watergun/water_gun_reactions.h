// Which script label answers a water-gun hit on a character: rows of a file-name fragment (a
// part of the character's name as the picture files write it) and a code of two or three
// capital letters, read from a small XML table:
//
//   <watergun>
//     <reaction name="mio" code="MIO"/>
//   </watergun>
//
// A hit at heat level k (1..10) on a picture whose file name contains a row's fragment calls
// "WATERGUN_" + code + k in two digits; the last matching row wins. At most 16 rows are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kWaterGunReactionFile[] = "dlc\\dlc002\\reaction.xml";

class WaterGunReactionTable {
 public:
  static constexpr size_t kMaxRows = 16;
  static constexpr size_t kMinFragment = 2;
  static constexpr size_t kMaxFragment = 6;

  struct Row {
    std::string fragment;  // lower case, as the layers keep their file names
    std::string code;
  };

  // Reads the table from the game data; a missing or broken file leaves it empty, logged.
  void Load(const std::string& file);
  // Reads the table from XML text; `what` names it in log lines. Rows that break the shape are
  // logged and left out; false, with an empty table, when the text does not parse.
  bool Parse(const char* text, size_t size, const char* what);

  // The label for a hit that left the layer at `heat`, or empty: no row matches the file name,
  // or the heat is not 100 k or 100 k + 1 for k of 1..10.
  std::string LabelFor(const std::string& fileName, int32_t heat) const;

  std::vector<Row> rows;
};

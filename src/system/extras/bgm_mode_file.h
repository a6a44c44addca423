// The music room's file: the default cover, the hover and press sounds and the track list, read
// from a parsed document into plain records. Sound lengths are measured by the player, not here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TiXmlDocument;

// One row of the track list. A row without a title is a separator.
struct BgmEntry {
  std::string title;
  std::string composer;
  // Data-relative names: the cover joined with the file's folder, the sound as written.
  std::string cover;
  std::string file;
  int32_t loopStart = 0;
  int32_t loopEnd = 0;
  bool selected = false;
  // Whole seconds; 0 for a separator or a sound that cannot be loaded.
  int32_t length = 0;
  // 0 loops the track; anything else plays it once.
  int32_t repeat = 0;
};

// Rows past this many are dropped, logged once: the list is drawn and measured every time the
// room opens.
inline constexpr size_t kMaxBgmEntries = 1000;

struct BgmModeFile {
  std::string defaultCover;
  std::string overSound;
  std::string clickSound;
  std::vector<BgmEntry> entries;
};

// Reads the BGM mode file the engine configuration names, its path (in the data folder) into
// `path`. False, logged, with `file` left empty, when no file is named or it does not read.
bool LoadBgmModeFile(BgmModeFile* file, std::string* path);

// Reads <bgmmode> of the document; names inside are joined with `folder` (data-relative, ending
// in a separator). False, with `file` left empty, when the document has no <bgmmode>.
bool ReadBgmModeFile(const TiXmlDocument& document, const std::string& folder, BgmModeFile* file);

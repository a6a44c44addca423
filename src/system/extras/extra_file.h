// The extra menu's file: its sounds, the size of its empty cells, the folders of the thumbnails
// and of the large pictures, and the two tab labels in Japanese and English.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TiXmlDocument;

inline constexpr int32_t kExtraLanguages = 2;
// Cell sizes outside 1..kMaxExtraThumbnailSide are held to it.
inline constexpr int32_t kMaxExtraThumbnailSide = 2048;

struct ExtraFile {
  // Data-relative sound names; empty leaves that sound silent.
  std::string overSound, clickSound, cancelSound, okSound;
  int32_t thumbnailWidth = 240;
  int32_t thumbnailHeight = 135;
  std::string thumbnailFolder = "thumbnail\\";
  std::string eventFolder;
  // By language (0 Japanese, 1 English): the icon, a blank and the text; empty when the file
  // lacks that text.
  std::array<std::string, kExtraLanguages> galleryTitle, sceneTitle;
};

// Reads the top-level <config>, <gallery> and <extra> of the document; sound names are joined
// with `soundFolder`. False, `file` at its defaults, when the document has none of them.
bool ReadExtraFile(const TiXmlDocument& document, const std::string& soundFolder, ExtraFile* file);

// The developer's card picture maker: composes a card's art, frame, icons, name and star into
// "card\cardimg\<idText>.png" under the data folder.
#pragma once

#include <string>

struct CardData;

// False (logged) when the record's idText could name a file outside the picture folder (a path
// separator, "..", or nothing at all); such records are skipped.
bool IsSafeCardImageName(const std::string& idText);

// Writes the record's picture; nothing when it has no art "card\loadimg\<idText>.png" or its
// idText is not a plain file name. True when a file was written.
bool GenerateCardImage(const CardData& record);

// Where a card record's picture lives.
#pragma once

#include <string>

struct CardData;

// "card\cardimg\%04d.png" of the record's id; the card back when that file is not in the data
// folder.
std::string GetCardImagePath(const CardData& record);

// A card text (Shift_JIS bytes) as UTF-8 for the text renderer and file names; bytes that do not
// convert are dropped by the converter's rules.
std::string CardTextToUtf8(const std::string& cardText);

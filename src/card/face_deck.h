// The deck file of a face card: its name from the face record, the file in the save folder (the
// deck editor's) before the one under "card\deck\" in the data folder, and the bound on the cards
// a battle deck holds. What goes wrong is logged; the deck is then empty or cut to the bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CardDeck;
struct CardData;

// A battle deck holds at most this many cards: twice the 30 a deck needs for the deck editor to
// save it. Cards past it are dropped when a deck is read, and the editor takes no more.
inline constexpr size_t kMaxBattleDeckCards = 60;

// The face record's deck name as a file name (UTF-8). Empty, logged, when the record has no deck
// name, or when the name holds a path separator or "..": a deck is saved under this name, and
// never outside the save folder.
std::string FaceDeckFileName(const CardData& face);

// Reads the deck file `fileName` (from FaceDeckFileName) into `deck`: the save folder's file
// when there is one that reads, else the data folder's "card\deck\" file. False, logged, when
// neither reads; the deck is then as it was. A deck read is cut to kMaxBattleDeckCards.
bool LoadFaceDeck(CardDeck& deck, const std::string& fileName);

// Reads one card list file as a battle deck: false, logged, when the file is missing or does not
// read (the deck is then as it was); else cut to kMaxBattleDeckCards.
bool LoadBattleDeck(CardDeck& deck, const std::string& path);

// Keeps the first kMaxBattleDeckCards ids; the dropped ones are logged against `what`.
void KeepBattleDeckBound(CardDeck& deck, const std::string& what);

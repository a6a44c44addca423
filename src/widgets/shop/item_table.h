// The item master table the shop and its cards read, kept in one XML file:
//   <items>
//     <mark bit="0" file="Parts\item\mark_a.png"/>        (bits 0..2, each once)
//     <item id="1" name="..." description="..." price="1000" kind="0" marks="1"/>
//   </items>
// The records go into the game data's item table in file order; an item with id 0 or a
// negative price is skipped. Names and descriptions are cut to their fields at a whole UTF-8
// character.
#pragma once

#include <tinyxml.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/save/game_data.h"

inline constexpr char kItemTableFile[] = "Parts\\item\\item.xml";
inline constexpr int32_t kItemMarkCount = 3;
inline constexpr int32_t kItemRecordCount = 128;
// The text a card can show of each record, in bytes.
inline constexpr std::size_t kItemNameBytes = 63;
inline constexpr std::size_t kItemDescriptionBytes = 255;

// The three mark pictures; a bit without one shows nothing.
using ItemMarkFiles = std::array<std::string, kItemMarkCount>;

// What the table gives besides the game data's records: the mark pictures, and the marks of
// each record (bits 0..2) by its index in the game data's table.
struct ItemTableMarks {
  ItemMarkFiles files;
  std::array<int32_t, kItemRecordCount> records{};
};

// The records and marks of the document; the table and count are replaced (emptied for a
// document without an "items" root). Every dropped record or cut text is logged.
void ReadItemTable(const TiXmlDocument& document, std::array<ItemData, 128>& table,
                   int32_t& count, ItemTableMarks& marks);
// Reads kItemTableFile from the data folder into the game data's table. A missing or broken file
// leaves an empty table and no marks, logged; false then.
bool LoadItemTable(CGameData& data, ItemTableMarks& marks);

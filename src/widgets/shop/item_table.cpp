/*
 * Fills the item table, its count and its marks from an XML file. LoadItemTable opens the document
 * and ReadItemTable parses it; both reset all three outputs, so no earlier table survives a
 * failure. Accepted items are packed from index 0 in file order, so a record's index is unrelated
 * to its id.
 */
#include "widgets/shop/item_table.h"

#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"

namespace {

// The limit counts bytes, not characters: a kana takes three in UTF-8, so 30 bytes hold ten of
// them.
std::string FittedText(const TiXmlElement& element, const char* attribute, std::size_t limit,
                       int32_t id) {
  std::string text = XmlTextAttribute(element, attribute);
  const std::size_t length = Utf8FittingLength(text, limit);
  if (length < text.size()) {
    LogWarning("item %d: its %s of %zu bytes is cut to %zu", id, attribute, text.size(), length);
    text.resize(length);
  }
  return text;
}

void ReadMarkFiles(const TiXmlElement& root, ItemMarkFiles& marks) {
  for (const TiXmlElement* mark = root.FirstChildElement("mark"); mark;
       mark = mark->NextSiblingElement("mark")) {
    const int32_t bit = XmlIntAttribute(*mark, "bit");
    if (bit < 0 || bit >= kItemMarkCount) {
      LogWarning("item table: mark bit %d is not 0..%d and is skipped", bit, kItemMarkCount - 1);
      continue;
    }
    // A bit listed twice keeps the file of the later element.
    marks[static_cast<std::size_t>(bit)] = XmlTextAttribute(*mark, "file");
  }
}

}  // namespace

void ReadItemTable(const TiXmlDocument& document, std::array<ItemData, 128>& table,
                   int32_t& count, ItemTableMarks& marks) {
  table.fill(ItemData{});
  count = 0;
  marks = ItemTableMarks{};
  const TiXmlElement* root = document.FirstChildElement("items");
  if (!root) {
    LogError("item table: no <items> element; the shop has nothing to offer");
    return;
  }
  ReadMarkFiles(*root, marks.files);
  for (const TiXmlElement* item = root->FirstChildElement("item"); item;
       item = item->NextSiblingElement("item")) {
    const int32_t id = XmlIntAttribute(*item, "id");
    const int32_t price = XmlIntAttribute(*item, "price");
    // A price of 0 is accepted, and so is a negative id.
    if (id == 0 || price < 0) {
      LogWarning("item table: an item with id %d and price %d is skipped", id, price);
      continue;
    }
    // Tested after the check above, so skipped items take up no room.
    if (count >= kItemRecordCount) {
      LogWarning("item table: more than %d items; item %d and those after it are dropped",
                 kItemRecordCount, id);
      break;
    }
    // Marks and table share an index, so this is stored before count moves on. The mask drops
    // unknown bits: 13 becomes 5 when three marks exist.
    marks.records[static_cast<std::size_t>(count)] =
        XmlIntAttribute(*item, "marks") & ((1 << kItemMarkCount) - 1);
    ItemData& record = table[static_cast<std::size_t>(count++)];
    record.id = id;
    record.name = FittedText(*item, "name", kItemNameBytes, id);
    record.description = FittedText(*item, "description", kItemDescriptionBytes, id);
    record.price = price;
    record.kind = XmlIntAttribute(*item, "kind");
  }
}

bool LoadItemTable(CGameData& data, ItemTableMarks& marks) {
  const std::string path = WithDataFolder(kItemTableFile);
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    // Cleared here because ReadItemTable, which otherwise does it, is not reached.
    data.itemTable.fill(ItemData{});
    data.itemCount = 0;
    marks = ItemTableMarks{};
    return false;
  }
  ReadItemTable(document, data.itemTable, data.itemCount, marks);
  return true;
}

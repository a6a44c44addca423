// Arbitrary bytes as the shop's item table: whatever parses is read into a table, which must
// stay within its 128 records with no empty id, texts within their fields and marks within the
// three bits, and the card prices of every record in every mode must stay within their range.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/files/xml_load.h"
#include "base/log.h"
#include "widgets/shop/adv_item.h"
#include "widgets/shop/item_table.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* table = new std::array<ItemData, 128>();
  TiXmlDocument document;
  if (ParseXmlText(document, reinterpret_cast<const char*>(data), size, "item.xml")) {
    int32_t count = -1;
    ItemTableMarks marks;
    ReadItemTable(document, *table, count, marks);
    Check(count >= 0 && count <= kItemRecordCount);
    for (int32_t i = 0; i < kItemRecordCount; ++i) {
      const ItemData& record = (*table)[static_cast<size_t>(i)];
      Check((record.id != 0) == (i < count));
      Check(record.name.size() <= kItemNameBytes);
      Check(record.description.size() <= kItemDescriptionBytes);
      Check(marks.records[static_cast<size_t>(i)] >= 0 && marks.records[static_cast<size_t>(i)] < 8);
      Check(record.price >= 0);
      for (int32_t mode = 0; mode < 3; ++mode) {
        for (double factor : {1.0, 2.0e9, -1.0}) {
          const int32_t price = ItemCardPrice(record.price, mode, factor);
          Check(price >= 0 && price <= kMaxItemPrice);
        }
      }
    }
  }
  g_pendingLogText.clear();
  return 0;
}

#include "widgets/click/icon_select.h"

#include <cstring>

#include "base/log.h"
#include "settings/save/game_data.h"

namespace {

constexpr float kIconSelectPriority = 3195.0f;
// Within an entry's bytes after its present flag: 4 bytes kept, the image name, the tooltip.
constexpr size_t kNameOffset = 4;
constexpr size_t kNameSize = 128;
constexpr size_t kTextOffset = kNameOffset + kNameSize;

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

void StoreName(uint8_t* field, const std::string& text) {
  const size_t length = Utf8FittingLength(text, kNameSize - 1);
  std::memset(field, 0, kNameSize);
  std::memcpy(field, text.data(), length);
}

}  // namespace

CIconSelect::CIconSelect() : Task(kIconSelectPriority) {
  kind = kKind;
}

void CIconSelect::Update() {
  if (closing) delete this;
}

void CIconSelect::ResetEntries() {
  if (GameSaveRecord* record = Record()) {
    for (IconSelectEntry& entry : record->iconSelect) entry.inUse = 0;
  }
  selected = -1;
}

void CIconSelect::AddIcon(int32_t n, const std::string& image, const std::string& text) {
  if (n < 0 || n >= kIcons) {
    LogError("アイコン格納番号が範囲外です 0～%dの間で設定してください", kIcons - 1);
    return;
  }
  selected = -1;
  images[static_cast<size_t>(n)] = image;
  texts[static_cast<size_t>(n)] = text;
  GameSaveRecord* record = Record();
  if (!record) return;
  IconSelectEntry& entry = record->iconSelect[n];
  StoreName(entry.state + kNameOffset, image);
  StoreName(entry.state + kTextOffset, text);
  entry.inUse = 1;
}

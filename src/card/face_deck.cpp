/*
 * Finds and reads the deck file of a face card. FaceDeckFileName yields a name or an empty string,
 * LoadFaceDeck tries the save folder before the shipped folder under that name, and LoadBattleDeck
 * reads one given path with no fallback. Every successful read passes through KeepBattleDeckBound.
 */
#include "card/face_deck.h"

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/cards/card_image_path.h"

namespace {

constexpr const char* kDataDeckFolder = "card\\deck\\";

bool IsPlainFileName(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace

std::string FaceDeckFileName(const CardData& face) {
  if (face.deck.empty()) {
    LogError("face card %d has no deck name: its deck is empty and the deck editor cannot save "
             "it",
             face.id);
    return {};
  }
  // Checked after conversion: in Shift_JIS the second byte of a character can be 0x5C, which a
  // byte search would take for a backslash.
  std::string name = CardTextToUtf8(face.deck);
  if (!IsPlainFileName(name)) {
    LogError("face card %d: deck name \"%s\" is not a plain file name: its deck is empty and the "
             "deck editor cannot save it",
             face.id, name.c_str());
    return {};
  }
  return name;
}

bool LoadFaceDeck(CardDeck& deck, const std::string& fileName) {
  // No log here: FaceDeckFileName returns an empty name only after logging the reason.
  if (fileName.empty()) return false;
  const std::string saved = g_saveDataFolder + fileName;
  const std::string shipped = WithDataFolder(kDataDeckFolder + fileName);
  // A save-folder file that does not read is logged by the reader; the shipped deck stands in.
  const bool savedExists = FileExists(saved, true);
  if (savedExists && deck.LoadJson(saved)) {
    KeepBattleDeckBound(deck, saved);
    return true;
  }
  const bool shippedExists = FileExists(shipped, true);
  if (shippedExists && deck.LoadJson(shipped)) {
    KeepBattleDeckBound(deck, shipped);
    return true;
  }
  // When a file is present but could not be read, this point is reached too, and that case is not
  // reported as missing.
  if (!savedExists && !shippedExists) {
    LogError("deck file %s is neither in the save folder nor in %s: the deck is empty",
             fileName.c_str(), shipped.c_str());
  }
  return false;
}

bool LoadBattleDeck(CardDeck& deck, const std::string& path) {
  if (!FileExists(path, true)) {
    LogError("deck file %s is missing: the deck stays as it was", path.c_str());
    return false;
  }
  if (!deck.LoadJson(path)) return false;
  KeepBattleDeckBound(deck, path);
  return true;
}

void KeepBattleDeckBound(CardDeck& deck, const std::string& what) {
  if (deck.ids.size() <= kMaxBattleDeckCards) return;
  LogError("%s holds %zu cards, more than a deck's %zu: the first %zu are used, %zu dropped",
           what.c_str(), deck.ids.size(), kMaxBattleDeckCards, kMaxBattleDeckCards,
           deck.ids.size() - kMaxBattleDeckCards);
  // Cuts from the end of the list as it stands, so the editor's later sort does not decide which
  // cards are lost.
  deck.ids.resize(kMaxBattleDeckCards);
}

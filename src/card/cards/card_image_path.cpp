/*
 * Maps a card to a picture path relative to the data folder, though the existence test uses the
 * full path, and converts card text, handing back the original bytes when the conversion fails.
 */
#include "card/cards/card_image_path.h"

#include <cstdio>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "card/card_master.h"
#include "kit/charset.h"

std::string GetCardImagePath(const CardData& record) {
  char path[64];
  std::snprintf(path, sizeof(path), "card\\cardimg\\%04d.png", record.id);
  if (!FileExists(WithDataFolder(path), true)) return "card\\card_back1.png";
  return path;
}

std::string CardTextToUtf8(const std::string& cardText) {
  std::string utf8;
  if (!Cp932ToUtf8(cardText, utf8)) return cardText;
  return utf8;
}

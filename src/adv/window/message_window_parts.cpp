// The window image, the eight part slots and the images pasted onto the face.
#include <memory>

#include "adv/window/message_window.h"
#include "display/surface.h"

// An empty name keeps the picture on screen but still replaces windowImageFile, the name
// StoreToSaveData writes.
void CAdvText::LoadParts(const std::string& file) {
  if (!file.empty()) {
    windowSprite.Release();
    windowSprite.Load(false, false, true, false, true, file);
    // A window image with a motion 1 shows that motion.
    if (windowSprite.motions[1]) windowSprite.SetMotion(1);
  }
  windowImageFile = file;
}

// The old sprite goes first, so reloading a slot cannot leak it. A new part starts at offset 0,0;
// its place has to be set after this call.
void CAdvText::SetPartsSlot(int32_t slot, const std::string& file) {
  if (slot < 0 || slot >= kPartSlots) return;
  MessageWindowPart& part = parts[static_cast<size_t>(slot)];
  if (part.inUse) {
    delete part.sprite;
    part.sprite = nullptr;
    part.inUse = 0;
  }
  if (file.empty()) return;
  part.inUse = 1;
  part.sprite = new CSprite();
  part.sprite->Load(false, false, true, false, true, file);
  part.x = 0;
  part.y = 0;
}

void CAdvText::PasteFaceImage(int32_t x, int32_t y, const std::string& file) {
  if (faceSprite) {
    auto paste = std::make_unique<CSurface>();
    if (paste->Load(false, false, true, file) && faceSprite->kind == kSpriteImage &&
        faceSprite->sources[0]) {
      // The paste is blended into the face's own pixels and cannot be lifted off again. Each call
      // is therefore also recorded, even without a face, so that a load can repeat the pastes in
      // order.
      faceSprite->sources[0]->Compose(*paste, x, y, 1.0f, 3);
    }
  }
  ImagePartRecord record;
  record.enable = 1;
  record.filename = file;
  record.x = x;
  record.y = y;
  record.mode = 3;
  facePastes.push_back(std::move(record));
}

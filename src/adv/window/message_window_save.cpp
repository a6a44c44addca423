// The window's part of the game state: image, place, state, face and face pastes.
#include <algorithm>
#include <cstring>

#include "adv/window/message_window.h"
#include "base/float_to_int.h"
#include "settings/save/game_data.h"

// The window fields and the game data are looked up separately; either may be missing without
// stopping the other from being stored.
void CAdvText::StoreToSaveData() {
  if (MessageWindowSaveFields* fields = links.saveFields ? links.saveFields() : nullptr) {
    // Cut to the field, always terminated.
    const size_t length = std::min(windowImageFile.size(), sizeof fields->imageFile - 1);
    // Clearing the whole field also removes the tail of a longer name stored before.
    std::memset(fields->imageFile, 0, sizeof fields->imageFile);
    std::memcpy(fields->imageFile, windowImageFile.data(), length);
    // Only the resting place is saved, without slide or scroll, and fractions are dropped: 12.7
    // becomes 12.
    fields->x = TruncateToInt(windowX);
    fields->y = TruncateToInt(windowY);
  }
  if (!g_gameData) return;
  ScriptSaveData& data = g_gameData->scriptSaveData;
  data.messageWindowMode = state;
  ImagePartRecord& base = data.faceInfo.baseImage;
  // The record is copied first and the live values laid over it; the other way round, the copy
  // would undo them.
  base = faceRecord;
  base.x = faceX;
  base.y = faceY;
  base.color[0] = faceRed;
  base.color[1] = faceGreen;
  base.color[2] = faceBlue;
  base.color[3] = 1.0f;
  base.sx = faceScaleX;
  base.sy = faceScaleY;
  data.faceInfo.pasteImage = facePastes;
}

void CAdvText::RestoreFromSaveData() {
  if (const MessageWindowSaveFields* fields = links.saveFields ? links.saveFields() : nullptr) {
    windowX = static_cast<float>(fields->x);
    windowY = static_cast<float>(fields->y);
  }
  if (g_gameData) {
    // Copies: SetFace and PasteFaceImage change the window's own records as they go.
    const FaceInfo saved = g_gameData->scriptSaveData.faceInfo;
    if (saved.baseImage.enable) {
      // SetFace comes before the saved colour, place and scale so that these have the last word.
      // The pastes follow because they need the loaded face to draw into.
      SetFace(saved.baseImage.filename);
      faceRed = saved.baseImage.color[0];
      faceGreen = saved.baseImage.color[1];
      faceBlue = saved.baseImage.color[2];
      faceX = saved.baseImage.x;
      faceY = saved.baseImage.y;
      faceScaleX = saved.baseImage.sx;
      faceScaleY = saved.baseImage.sy;
      for (const ImagePartRecord& paste : saved.pasteImage) {
        PasteFaceImage(paste.x, paste.y, paste.filename);
      }
    }
  }
  // Comes last, once the place and face are back, and runs even when nothing was saved for them.
  RedisplayMessage();
}

/*
 * Update copies the host's mouse position and Draw adds the offset to that copy, so the sprite
 * shows where the mouse was at the last Update.
 */
#include "display/particle/graphic_mouse_cursor.h"

#include "base/float_to_int.h"
#include "display/particle/effect_host.h"

CAdvGraphicMouseCursor::CAdvGraphicMouseCursor(const std::string& fileName, float offsetX,
                                               float offsetY)
    : Task(kGraphicMouseCursorPriority), offsetX(offsetX), offsetY(offsetY) {
  kind = kGraphicMouseCursorKind;
  sprite.Load(true, false, true, false, true, fileName);
}

void CAdvGraphicMouseCursor::Update() {
  mouseX = g_effectHost.mouseX ? static_cast<float>(*g_effectHost.mouseX) : 0.0f;
  mouseY = g_effectHost.mouseY ? static_cast<float>(*g_effectHost.mouseY) : 0.0f;
}

void CAdvGraphicMouseCursor::Draw() {
  // Offset and position are added as floats and cut to whole dots once.
  sprite.Draw(0, TruncateToInt(offsetX + mouseX), TruncateToInt(offsetY + mouseY), 1.0f, 1.0f, 1.0f,
              0.0f, 0);
}

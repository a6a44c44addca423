// The clipboard, as UTF-8 text: the desktop's while the SDL window is open, else a buffer of the
// kit's own (headless runs and tests). ImGui's clipboard can be pointed here too.
#pragma once

#include <string>
#include <string_view>

void SetKitClipboardText(std::string_view text);
// The clipboard's text; empty when it holds none.
std::string GetKitClipboardText();
bool KitClipboardHasText();
// Makes the current ImGui context copy and paste through the kit's clipboard. A context must
// exist.
void KitUseClipboardForImGui();

// The SDL face (src/kit/sdl): false while no window is open or SDL refuses, and the kit's buffer
// serves then.
bool SdlSetClipboardText(const std::string& text);
bool SdlGetClipboardText(std::string* text);

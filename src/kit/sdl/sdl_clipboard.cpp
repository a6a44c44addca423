// The desktop's clipboard through SDL, used while the main window is open.
#include "kit/clipboard.h"
#include "kit/sdl/sdl_face.h"

bool SdlSetClipboardText(const std::string& text) {
  if (!SdlMainWindow()) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

bool SdlGetClipboardText(std::string* text) {
  if (!SdlMainWindow()) return false;
  char* held = SDL_GetClipboardText();
  if (!held) return false;
  text->assign(held);
  SDL_free(held);
  return true;
}

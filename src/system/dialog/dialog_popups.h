// The ImGui popups of the dialog, one per shape of question: yes/no with or without the
// don't-ask box, the text input, retry/cancel and the failure notice. Each is submitted once a
// frame inside an ImGui frame and gives back the answer pressed in it.
#pragma once

#include <cstdint>
#include <string>

class LanguageTable;

// What a popup shows and edits.
struct DialogPopupView {
  int32_t kind = 0;
  const LanguageTable* texts = nullptr;
  int32_t language = 0;
  // The question of the kinds that carry their own (the script's yes/no, the text input's
  // prompt, a notice).
  const std::string* text = nullptr;
  // Cleared when a button closes the popup.
  bool* popupOpen = nullptr;
  // The don't-ask box, toggled by a click on it or on its text.
  bool* dontAsk = nullptr;
  char* inputBuffer = nullptr;
  // Bytes the field takes, terminator included.
  int32_t inputLimit = 1;
};

struct DialogPopupResult {
  bool shown = false;
  // 22 yes (ok, retry), 23 no (cancel), 0 nothing pressed.
  int32_t answer = 0;
};

// Icons of the ImGui icon font, as UTF-8.
inline constexpr char kDialogIconQuestion[] = "\xEE\x80\x82";  // U+E002
inline constexpr char kDialogIconYes[] = "\xEF\x80\x8C";       // U+F00C
inline constexpr char kDialogIconNo[] = "\xEF\x81\x9E";        // U+F05E
inline constexpr char kDialogIconBox[] = "\xEF\x82\x96";       // U+F096
inline constexpr char kDialogIconTicked[] = "\xEF\x81\x86";    // U+F046

// icon + " " + text; the text alone without an icon.
std::string DialogLabel(const char* icon, const std::string& text);

// Submits the kind's popup centred on the display. Call only inside an ImGui frame.
DialogPopupResult SubmitDialogPopup(const DialogPopupView& view);

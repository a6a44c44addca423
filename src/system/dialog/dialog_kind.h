// The questions the dialog asks, by number: each kind names its element of the dialog settings
// file, its language text, its ImGui popup and the shape of that popup. Screens, menus and
// script commands open a dialog by kind; the kind alone decides what "yes" does.
#pragma once

#include <cstdint>
#include <string>

enum DialogKind : int32_t {
  // Tells the player that a save, a load or a backlog jump failed; its one button closes it.
  kDialogNotice = 0,
  kDialogSave = 1,
  kDialogSaveComment = 2,
  // The save the adventure menu opens for the slot chosen earlier through kDialogDataSelect.
  kDialogSlotSave = 3,
  kDialogDataSelect = 4,
  kDialogQuickSave = 5,
  kDialogLoad = 6,
  kDialogQuickLoad = 7,
  kDialogOverwrite = 8,
  kDialogDelete = 9,
  kDialogTitle = 10,
  kDialogBacklogJump = 11,
  kDialogExit = 12,
  kDialogExitScene = 13,
  kDialogSceneSkip = 14,
  kDialogStorySelect = 15,
  kDialogTextInput = 16,
  kDialogLanguage = 17,
  kDialogInitialize = 18,
  kDialogDialogConfirm = 19,
  kDialogInitializeGame = 20,
  // The script's own yes/no question.
  kDialogScriptYesNo = 21,
  kDialogDownloadError = 26,
};

// A notice of the engine's own when a save, load, delete or jump could not be done, shown in
// the player's language: English when the options ask for English, Japanese otherwise.
struct NoticeText {
  const char* japanese;
  const char* english;
};
// When a save was not written, whichever way the save was asked for.
inline constexpr NoticeText kSaveFailedNotice{
    "セーブできませんでした。このスロットには前のセーブが残っています。",
    "The save failed. The slot keeps its previous save."};
inline constexpr NoticeText kLoadFailedNotice{"このセーブはロードできません。",
                                              "This save cannot be loaded."};
inline constexpr NoticeText kDeleteFailedNotice{"セーブを削除できませんでした。",
                                                "The save could not be deleted."};
inline constexpr NoticeText kJumpFailedNotice{"この行には戻れません。",
                                              "This line cannot be returned to."};

// The notice's text in the language of the user options (Japanese before they exist).
std::string InPlayerLanguage(const NoticeText& notice);

enum class DialogShape : int32_t {
  kNone,          // nothing to show (kinds 22 to 25 and numbers outside the table)
  kYesNo,         // yes and no with the don't-ask box
  kYesNoPlain,    // yes and no without the box, the dialog's own text as the question
  kTextInput,     // a field and "ok"
  kRetryCancel,   // "retry" and "cancel"
  kNotice,        // the dialog's own text and "ok"
};

struct DialogKindInfo {
  // The element of the dialog settings file; empty: the kind has no sprite form.
  const char* element;
  // The language text of the question; empty: the dialog's own text is the question.
  const char* textId;
  const char* popupId;
  DialogShape shape;
};

// The kind's row; numbers outside the table give a row with nothing to show.
const DialogKindInfo& DialogKindOf(int32_t kind);

// Kinds whose popup has the don't-ask box: only those may answer themselves.
inline bool DialogHasDontAskBox(int32_t kind) {
  return DialogKindOf(kind).shape == DialogShape::kYesNo;
}

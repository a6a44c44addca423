/*
 * Turns a dialog kind number into its row of strings and popup shape by plain array index. The
 * dialog manager and the popup code look the row up anew when they need it, so this one table
 * settles a kind's sprite element, question text, popup id and shape.
 */
#include "system/dialog/dialog_kind.h"

namespace {

constexpr DialogKindInfo kNothing{"", "", "", DialogShape::kNone};

// A row's position is its DialogKind number, so rows must keep the enum's order: the four empty
// rows fill 22 to 25 and put downloadError at 26.
constexpr DialogKindInfo kKinds[] = {
    {"", "", "NOTICE", DialogShape::kNotice},
    {"save", "save", "SAVE", DialogShape::kYesNo},
    {"savecomment", "saveComment", "SAVECOMMENT", DialogShape::kYesNo},
    {"save", "save", "SAVE", DialogShape::kYesNo},
    {"dataselect", "dataSelect", "DATASELECT", DialogShape::kYesNo},
    {"quicksave", "quicksave", "QUICK SAVE", DialogShape::kYesNo},
    {"load", "load", "LOAD", DialogShape::kYesNo},
    {"quickload", "quickload", "QUICK LOAD", DialogShape::kYesNo},
    {"overwrite", "overwrite", "OVERWRITE", DialogShape::kYesNo},
    {"delete", "delete", "DELETE", DialogShape::kYesNo},
    {"title", "returnTitle", "RETURNTITLE", DialogShape::kYesNo},
    {"backlogjump", "backlogjump", "JUMP", DialogShape::kYesNo},
    {"exit", "exit", "EXIT", DialogShape::kYesNo},
    {"exitscene", "sceneExit", "EXITSCENE", DialogShape::kYesNo},
    {"sceneskip", "sceneSkip", "SCENESKIP", DialogShape::kYesNo},
    {"storyselect", "storySelect", "STORYSELECT", DialogShape::kYesNo},
    {"textinput", "", "INPUT", DialogShape::kTextInput},
    {"language", "language", "LANGUAGE", DialogShape::kYesNo},
    {"initialize", "initializeSettings", "INITIALIZE", DialogShape::kYesNo},
    {"dialogconform", "initializeDialogSettings", "DIALOGCONFORM", DialogShape::kYesNo},
    {"initializegame", "initlizeGameflag", "INITIALIZEGAME", DialogShape::kYesNo},
    {"", "", "DIALOG", DialogShape::kYesNoPlain},
    kNothing,
    kNothing,
    kNothing,
    kNothing,
    {"downloadError", "downloadError", "ERRORDOWNLOAD", DialogShape::kRetryCancel},
};

}  // namespace

const DialogKindInfo& DialogKindOf(int32_t kind) {
  // With 27 rows, 26 is the last number served from the table; -1 and 27 both get the empty row.
  if (kind < 0 || kind >= static_cast<int32_t>(sizeof kKinds / sizeof kKinds[0])) return kNothing;
  return kKinds[kind];
}

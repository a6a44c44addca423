// The Script View: the script file that is running, in a syntax-coloured editor whose cursor
// follows the running line; the developer may edit the file and save it back in the scripts'
// own character set.
#pragma once

#include <string>
#include <string_view>

#include "kit/imgui_addons/text_editor.h"

struct DebugScriptView {
  // The editor's colouring has been given the keywords and command names.
  bool languageSet = false;
  // The script file loaded into the editor, and the running line last put under the cursor.
  std::string shownFile;
  int shownLine = 0;
  KitTextEditor editor;
  // The editor has the keyboard this frame: the game gets no keys meanwhile.
  bool typing = false;
};

// The editor's text for a script file's bytes: converted from Shift_JIS when `encodeType` is 0
// (bytes that are not Shift_JIS are logged and shown as they are), else the bytes themselves.
std::string ScriptViewTextOfFile(const std::string& fileName, std::string_view bytes,
                                 int encodeType);
// Writes the editor's UTF-8 text over the script file, converted back to Shift_JIS when
// `encodeType` is 0. A character with no Shift_JIS form refuses the save with a logged error
// and leaves the file as it was. True when the file was written.
bool SaveScriptViewText(const std::string& fileName, const std::string& text, int encodeType);

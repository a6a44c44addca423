// The rows the settings editors are built from: an icon, a label, a field bound to one value of
// a settings record (read and written in place every frame), an optional help marker; and the
// collapsible sections, switch blocks and per-language font panels that group them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/design_records.h"

// The ImGui id every row pushes; the debug system sets it to 0 at the start of each frame, so
// rows with equal labels stay apart.
extern int g_settingsRowId;

// The glyph U+F046 (on) or U+F096 (off) and the label; a press on either flips the value.
// True when it flipped.
bool IconCheckbox(const char* label, bool* value);
// A question-mark glyph on the same line with `text` as its tooltip; nothing for an empty text.
void HelpMarker(const char* text);

bool SettingsSwitchRow(const char* label, bool* value, const char* help = "");
// As the switch row; while the value is on, the rows up to EndSettingsSwitchBlock are indented.
bool SettingsSwitchBlock(const char* label, bool* value, const char* help = "");
void EndSettingsSwitchBlock();
void SettingsIntRow(const char* label, int32_t* value, const char* help = "");
void SettingsFloatRow(const char* label, float* value, const char* help = "");
void SettingsPairRow(const char* label, std::array<int32_t, 2>* value);
void SettingsPointRow(const char* label, std::array<int32_t, 2>* value);
void SettingsAreaRow(const char* label, std::array<int32_t, 4>* value);
void SettingsRectRow(const char* label, std::array<int32_t, 4>* value);
// Two radio buttons with the first two captions; stores 0 or 1.
void SettingsChoiceRow(const char* label, int32_t* value, const std::vector<std::string>& captions);
void SettingsColorRow(const char* label, SettingsColor* value);
// A text field; while it is being typed into, the game gets no keys (the debug system sees to
// that for every text field it draws).
void SettingsTextRow(const char* label, std::string* value);
void SettingsFontNameRow(const char* label, std::string* value);
void SettingsVariableRow(const char* label, std::string* value);
void SettingsFileRow(const char* label, std::string* value);
// The file row with a preview of the image below it, tinted by `tint`.
void SettingsImageRow(const char* label, std::string* value,
                      const SettingsColor& tint = SettingsColor{});
// The file row with a button that empties the name.
void SettingsSoundRow(const char* label, std::string* value);
void SettingsFolderRow(const char* label, std::string* value);
// The text itself; no gap after it.
void SettingsInfoRow(const char* text);

// A framed header, open at first; true while open, and then the rows follow and
// EndSettingsSection closes it.
bool BeginSettingsSection(const char* title, const char* description);
void EndSettingsSection();

// The font editors of the first four languages of `fonts`.
void FontSettingsPanel(const char* title, std::array<FontSettings, kFontLanguageCount>* fonts);

/*
 * Draws the building blocks of the settings editors: rows, switch blocks, sections and font
 * panels. Each call draws its widgets and writes the user's change through the caller's pointer in
 * the same frame. A shared counter gives the rows their ImGui ids, so many rows can use the same
 * field label. Sections and switch blocks change the indent and need their end calls: a section
 * only when its begin returned true, a switch block in both cases.
 */
#include "debug/editors/settings_rows.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "debug/editors/path_picker.h"
#include "display/surface.h"
#include "io/imgui_backend.h"
#include "kit/imgui_items.h"

// Number of the next row. ImGui recognises a widget by its id from frame to frame, so a row should
// get the same number again while the user is dragging or typing in it.
int g_settingsRowId = 0;

namespace {

constexpr float kRowGap = 10.0f;
constexpr float kSwitchIndent = 20.0f;
constexpr float kSectionIndent = 60.0f;
constexpr float kDescriptionIndent = 40.0f;
constexpr size_t kTextBuffer = 256;
// Multiplied by the font size, so the tooltip grows with the text: a 16 pixel font gives 560
// pixels.
constexpr float kTooltipWidthInFonts = 35.0f;

// Previews of image rows by their exact names, loaded once and kept for the run.
std::map<std::string, std::unique_ptr<CSurface>> g_settingsPreviewCache;

// The glyph and the label at the start of a row, with the row's id pushed.
void BeginRow(const char* glyph, const char* label) {
  // The number is pushed but not advanced; EndRow does that. Each BeginRow therefore needs one
  // EndRow, or ImGui's id stack is left unbalanced.
  ImGui::PushID(g_settingsRowId);
  ImGui::Text("%s %s", glyph, label);
  ImGui::SameLine();
}

// Also closes rows that pushed the number themselves instead of calling BeginRow.
void EndRow(bool gap = true) {
  ImGui::PopID();
  ++g_settingsRowId;
  if (gap) ImGui::Dummy(ImVec2(0.0f, kRowGap));
}

// A text field over a string through a buffer of `kTextBuffer` bytes; a longer text is shown cut
// at a whole character and is only replaced when edited.
void TextField(const char* fieldLabel, std::string* value) {
  char buffer[kTextBuffer];
  const size_t length = Utf8FittingLength(*value, kTextBuffer - 1);
  std::memcpy(buffer, value->data(), length);
  buffer[length] = '\0';
  if (ImGui::InputText(fieldLabel, buffer, sizeof buffer)) *value = buffer;
  KitImGuiNoteItem(fieldLabel);
}

// `fieldLabel` is the caption beside the field and also its id within the row.
void TextRow(const char* glyph, const char* label, const char* fieldLabel, std::string* value) {
  BeginRow(glyph, label);
  ImGui::SetNextItemWidth(400.0f);
  TextField(fieldLabel, value);
  EndRow();
}

// `count` is 2 or 4. Anything but 2 is treated as 4, so `values` must then point to four numbers.
// Equal limits of 0 mean that the numbers are not restricted.
void IntsRow(const char* glyph, const char* label, const char* fieldLabel, int32_t* values,
             int count, float width) {
  BeginRow(glyph, label);
  ImGui::SetNextItemWidth(width);
  if (count == 2) {
    ImGui::DragInt2(fieldLabel, values, 1.0f, 0, 0, "%d");
  } else {
    ImGui::DragInt4(fieldLabel, values, 1.0f, 0, 0, "%d");
  }
  EndRow();
}

void DrawPreview(const std::string& name, const SettingsColor& tint) {
  // Tested before the cache is touched, so a missing file leaves no entry and is loaded once it
  // exists. It also means that a cached picture is not shown after its file has gone.
  if (name.empty() || !FileExists(g_dataFolder + name)) {
    ImGui::TextUnformatted("ファイルが見つかりません");
    return;
  }
  // The map creates an empty entry for a new name, and the reference lets the loaded surface be
  // put into it.
  std::unique_ptr<CSurface>& entry = g_settingsPreviewCache[name];
  if (!entry) {
    entry = std::make_unique<CSurface>();
    entry->Load(false, true, true, name);
  }
  // A negative handle means that no picture was loaded. The entry stays, so the load is not
  // repeated in each frame.
  if (entry->graph < 0) {
    ImGui::TextUnformatted("ファイルが見つかりません");
    return;
  }
  float width = static_cast<float>(entry->width);
  float height = static_cast<float>(entry->height);
  const float available = ImGui::GetContentRegionAvail().x;
  if (width > available && available > 0.0f) {
    // The height has to be scaled before the width is overwritten. A picture of 1600x900 in 800
    // pixels of space becomes 800x450; a smaller one keeps its size.
    height = height * available / width;
    width = available;
  }
  ImGui::Image(ImGuiTextureIdFromGraph(entry->graph), ImVec2(width, height), ImVec2(0, 0),
               ImVec2(1, 1), ImVec4(tint.x, tint.y, tint.z, tint.w), ImVec4(0, 0, 0, 0));
}

// The pickers return an empty text in frames without a choice, so storing it would wipe the
// setting as soon as the row is drawn.
void StoreChosen(std::string* value, const std::string& chosen) {
  if (!chosen.empty()) *value = chosen;
}

}  // namespace

// Built from two text items, with the clicks tested by hand on both the box and the label. It has
// no ImGui id, so equal labels do not disturb each other. Returns true only in the frame of the
// click.
bool IconCheckbox(const char* label, bool* value) {
  ImGui::TextUnformatted(*value ? "\uF046" : "\uF096");
  // IsItemHovered speaks of the item drawn last, so the box must be tested before the label is
  // drawn.
  bool pressed = ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  ImGui::SameLine();
  ImGui::TextUnformatted(label);
  KitImGuiNoteItem(label);
  pressed = pressed || (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left));
  if (pressed) *value = !*value;
  return pressed;
}

void HelpMarker(const char* text) {
  // Null and empty texts draw nothing, so rows can pass on their help unchecked.
  if (!text || !*text) return;
  ImGui::SameLine();
  ImGui::TextDisabled("\uF29C");
  if (ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * kTooltipWidthInFonts);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
}

// Returns the state after a possible click, not whether there was one, so callers can use it
// directly to decide whether to draw dependent rows.
bool SettingsSwitchRow(const char* label, bool* value, const char* help) {
  ImGui::PushID(g_settingsRowId);
  IconCheckbox(label, value);
  HelpMarker(help);
  EndRow();
  return *value;
}

bool SettingsSwitchBlock(const char* label, bool* value, const char* help) {
  SettingsSwitchRow(label, value, help);
  // The block's end removes the indent whatever the value has become meanwhile.
  ImGui::Indent(kSwitchIndent);
  return *value;
}

// Takes back the indent of SettingsSwitchBlock and must follow it even when that returned false.
void EndSettingsSwitchBlock() {
  ImGui::Unindent(kSwitchIndent);
  ImGui::Dummy(ImVec2(0.0f, 20.0f));
}

void SettingsIntRow(const char* label, int32_t* value, const char* help) {
  BeginRow("\uF0CB", label);
  ImGui::SetNextItemWidth(150.0f);
  // Several rows use this same caption; the row number pushed before keeps their ids apart.
  ImGui::DragInt("数値", value, 1.0f, 0, 0, "%d");
  HelpMarker(help);
  EndRow();
}

void SettingsFloatRow(const char* label, float* value, const char* help) {
  BeginRow("\uF0CB", label);
  ImGui::SetNextItemWidth(150.0f);
  // One step of dragging changes the value by 0.01, and no limits are set.
  ImGui::DragFloat("数値", value, 0.01f, 0.0f, 0.0f, "%.3f");
  HelpMarker(help);
  EndRow();
}

void SettingsPairRow(const char* label, std::array<int32_t, 2>* value) {
  IntsRow("\uF047", label, "(横,縦)", value->data(), 2, 150.0f);
}

// Takes the same two numbers as the pair row; only the glyph and the caption tell the user that
// they are a position.
void SettingsPointRow(const char* label, std::array<int32_t, 2>* value) {
  IntsRow("\uF245", label, "(X,Y)", value->data(), 2, 150.0f);
}

void SettingsAreaRow(const char* label, std::array<int32_t, 4>* value) {
  IntsRow("\uF125", label, "(X,Y,WIDTH,HEIGHT)", value->data(), 4, 300.0f);
}

// The four numbers are two corners here, while the area row takes a corner and a size. The drawing
// is the same, so the caller has to choose the row that fits the stored meaning.
void SettingsRectRow(const char* label, std::array<int32_t, 4>* value) {
  IntsRow("\uF125", label, "(X1,Y1,X2,Y2)", value->data(), 4, 300.0f);
}

void SettingsChoiceRow(const char* label, int32_t* value,
                       const std::vector<std::string>& captions) {
  BeginRow("\uF047", label);
  // At most two captions are drawn and further ones are ignored. A stored value other than 0 or 1
  // marks no button and is kept until one is pressed.
  for (int choice = 0; choice < 2 && choice < static_cast<int>(captions.size()); ++choice) {
    if (choice > 0) ImGui::SameLine();
    if (ImGui::RadioButton(captions[static_cast<size_t>(choice)].c_str(), *value == choice)) {
      *value = choice;
    }
  }
  EndRow();
}

void SettingsColorRow(const char* label, SettingsColor* value) {
  BeginRow("\uF1FC", label);
  ImGui::SetNextItemWidth(300.0f);
  // Edited through an array because ColorEdit4 wants four floats in a row; the stored colour is
  // replaced only after a change.
  float rgba[4] = {value->x, value->y, value->z, value->w};
  if (ImGui::ColorEdit4("(R,G,B,A)", rgba,
                        ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_DisplayRGB)) {
    *value = SettingsColor{rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  EndRow();
}

void SettingsTextRow(const char* label, std::string* value) {
  TextRow("\uF15B", label, "\uF060", value);
}

void SettingsFontNameRow(const char* label, std::string* value) {
  TextRow("\uF031", label, "フォント名", value);
}

void SettingsVariableRow(const char* label, std::string* value) {
  TextRow("\uF00C", label, "変数名", value);
}

void SettingsFileRow(const char* label, std::string* value) {
  BeginRow("\uF0AD", label);
  StoreChosen(value, FilePickerField(*value));
  EndRow();
}

void SettingsImageRow(const char* label, std::string* value, const SettingsColor& tint) {
  BeginRow("\uF03E", label);
  // Stored before the preview is drawn, so a newly chosen picture appears in the same frame.
  StoreChosen(value, FilePickerField(*value));
  DrawPreview(*value, tint);
  EndRow();
}

void SettingsSoundRow(const char* label, std::string* value) {
  BeginRow("\uF001", label);
  StoreChosen(value, FilePickerField(*value));
  ImGui::SameLine();
  // The pickers cannot empty a value, since an empty result is not stored; this button is the way
  // to have no sound.
  if (ImGui::Button("\uF1F8")) value->clear();
  KitImGuiNoteItem("\uF1F8");
  EndRow();
}

void SettingsFolderRow(const char* label, std::string* value) {
  BeginRow("\uF07B", label);
  StoreChosen(value, FolderPickerField(*value));
  EndRow();
}

// Pushes the number itself because it has no field to follow on the same line, and ends without
// the gap.
void SettingsInfoRow(const char* text) {
  ImGui::PushID(g_settingsRowId);
  ImGui::Text("%s %s", "\uF129", text);
  EndRow(false);
}

// Returns whether the section is open. Only then has it indented, so the caller draws the rows and
// calls EndSettingsSection only on true. The description is shown even while the section is
// closed. Sections start open, and the title forms the id, so equal titles need different id
// scopes.
bool BeginSettingsSection(const char* title, const char* description) {
  const std::string header = std::string("\uF024 ") + title;
  const bool open = ImGui::CollapsingHeader(
      header.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_Framed);
  if (description && *description) {
    ImGui::Indent(kDescriptionIndent);
    ImGui::Text("%s %s", "\uF05A", description);
    ImGui::Unindent(kDescriptionIndent);
  }
  if (open) ImGui::Indent(kSectionIndent);
  ImGui::Dummy(ImVec2(0.0f, 20.0f));
  return open;
}

void EndSettingsSection() {
  ImGui::Dummy(ImVec2(0.0f, 30.0f));
  // Must match the indent added at the start; calling it for a closed section would shift the
  // following rows to the left.
  ImGui::Unindent(kSectionIndent);
}

// Draws one header per language, closed at first. The language number 0 to 3 picks both the
// caption and the entry of the array.
void FontSettingsPanel(const char* title, std::array<FontSettings, kFontLanguageCount>* fonts) {
  static const char* const kLanguages[] = {"　(日本語)", "　(英語)", "　(中国語 簡体字)",
                                           "　(中国語 繁体字)"};
  for (int language = 0; language < 4; ++language) {
    FontSettings& font = (*fonts)[static_cast<size_t>(language)];
    ImGui::PushID(g_settingsRowId);
    // Advanced at once and not at the end, so the rows inside get numbers of their own. The pop at
    // the end of the loop runs for closed headers too.
    ++g_settingsRowId;
    const std::string header = std::string("\uF031 ") + title + kLanguages[language];
    if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_Framed)) {
      SettingsSwitchRow("フォント設定有効", &font.enable,
                        "有効にした場合、XML設定よりこちらの設定が優先されます");
      // Read after the switch row, so the details appear in the frame of the click. Hidden values
      // are kept.
      if (font.enable) {
        ImGui::TextUnformatted("※フォントサイズなどの一部設定は再起動後に有効になるものもあります");
        SettingsFontNameRow("フォント名", &font.name);
        // Put together by hand because the number's caption differs from the one SettingsIntRow
        // uses.
        BeginRow("\uF031", "フォントサイズ");
        ImGui::SetNextItemWidth(150.0f);
        ImGui::DragInt("フォントサイズ(変更には再起動が必要)", &font.size, 1.0f, 0, 0, "%d");
        EndRow();
        SettingsColorRow("フォントカラー", &font.color);
        ImGui::TextUnformatted("アトリビュート");
        // These checkboxes are drawn without a row, so they use no number and leave no gap; the
        // space after them is added separately.
        IconCheckbox("太字", &font.bold);
        IconCheckbox("シャドウ", &font.shadow);
        if (font.shadow) SettingsColorRow("シャドウカラー", &font.shadowColor);
        IconCheckbox("エッジ", &font.edge);
        if (font.edge) SettingsColorRow("エッジカラー", &font.edgeColor);
        ImGui::Dummy(ImVec2(0.0f, kRowGap));
        SettingsFloatRow("行間マージン", &font.verticalMargin,
                         "メインフォントサイズからの倍率で指定します");
        SettingsFloatRow("ルビのフォントサイズ", &font.rubySize,
                         "メインフォントサイズからの倍率で指定します\n<ruby>タグに使用されます");
        SettingsPointRow("ルビの表示位置調整", &font.rubyOffset);
        SettingsFloatRow(
            "大きい時のフォントサイズ", &font.largeSize1,
            "メインフォントサイズからの倍率で指定します\n<font size=+1>タグに使用されます");
        SettingsFloatRow(
            "さらに大きい時のフォントサイズ", &font.largeSize2,
            "メインフォントサイズからの倍率で指定します\n<font size=+2>タグに使用されます");
        SettingsFloatRow(
            "小さい時のフォントサイズ", &font.smallSize1,
            "メインフォントサイズからの倍率で指定します\n<font size=-1>タグに使用されます");
        SettingsFloatRow(
            "さらに小さい時のフォントサイズ", &font.smallSize2,
            "メインフォントサイズからの倍率で指定します\n<font size=-2>タグに使用されます");
      }
    }
    ImGui::PopID();
  }
}

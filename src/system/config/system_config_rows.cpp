// The row widgets every page of the configuration screen is built from.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "io/imgui_backend.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/imgui_items.h"
#include "system/config/system_config.h"
#include "system/system_host.h"

namespace {

// These widths, heights and gaps go to ImGui as pixels; kSwitchFromRight is measured back from the
// right edge of the content to where a switch starts.
constexpr float kSectionIconColumn = 300.0f;
constexpr float kSectionGap = 40.0f;
constexpr float kRowHeight = 220.0f;
constexpr float kSwitchFromRight = 166.0f;
const ImVec4 kSelectedButton(42.0f / 255.0f, 112.0f / 255.0f, 167.0f / 255.0f, 1.0f);
const ImVec4 kSelectedHovered(62.0f / 255.0f, 132.0f / 255.0f, 187.0f / 255.0f, 1.0f);
const ImVec4 kSelectedActive(42.0f / 255.0f, 112.0f / 255.0f, 167.0f / 255.0f, 1.0f);

// A surface that is not loaded, or whose graph is -1, adds no item at all, so the layout closes up
// as if it were not there.
void DrawSurface(const CSurface& image) {
  if (!image.loaded || image.graph == -1) return;
  ImGui::Image(ImGuiTextureIdFromGraph(image.graph),
               ImVec2(static_cast<float>(image.width), static_cast<float>(image.height)));
}

// The image centred in the current column at its own size. A column's items start one item
// spacing after its left edge, so that spacing is not room to centre in.
void DrawCentredInColumn(const CSurface& image) {
  if (!image.loaded || image.graph == -1) return;
  const float room =
      ImGui::GetColumnWidth() - ImGui::GetStyle().ItemSpacing.x - static_cast<float>(image.width);
  // In a 300 pixel column with an item spacing of 8, a picture 92 wide leaves 200, so the cursor
  // moves right by 100. A picture wider than the room stays at the left edge instead of being
  // pushed out of the column.
  if (room > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + room / 2.0f);
  DrawSurface(image);
}

// The mute button and the 0..100 % slider of a volume.
void VolumeControls(int32_t* value, bool* mute, float sliderWidth) {
  // A null mute means the volume has no mute button, and the slider then starts the line.
  if (mute) {
    if (ImGui::Button(*mute ? "\uE04F" : "\uE050")) *mute = !*mute;
    ImGui::SameLine();
  }
  ImGui::SetNextItemWidth(sliderWidth);
  // The slider works on a float copy that is rounded and clamped back, because ImGui lets a typed
  // value leave the range: 49.6 is stored as 50 and 250 as 100. Its id is the same for every
  // volume, so callers must push an id of their own first.
  float level = static_cast<float>(*value);
  ImGui::SliderFloat("###0001", &level, 0.0f, 100.0f, "%.0f%%");
  *value = std::clamp(static_cast<int32_t>(std::lround(level)), 0, 100);
}

}  // namespace

// Leaves the cursor in the right column, where the rows of the section are drawn. Each call needs
// a matching EndSection, which goes back to one column.
void CSystemConfig::BeginSection(const char* image, const char* id) {
  ++rowCount;
  ImGui::Columns(2, id, false);
  ImGui::SetColumnWidth(0, kSectionIconColumn);
  DrawCentredInColumn(Image(image));
  ImGui::NextColumn();
}

void CSystemConfig::EndSection() {
  ++rowCount;
  ImGui::Columns(1);
  ImGui::Dummy(ImVec2(0.0f, kSectionGap));
}

// Returns true only in the frame the switch changes the value. The pushed id is the running
// rowCount, so it depends on how many rows, sections and menu buttons were counted before this
// one.
bool CSystemConfig::ToggleRow(const char* icon, const char* id, bool* value, float height) {
  ImGui::PushID(rowCount++);
  ImGui::BeginChild(id, ImVec2(0.0f, height), true);
  ImGui::TextUnformatted(Label(icon, id).c_str());
  // With the content ending at 1000 the switch starts at 834; the lower limit of 0 covers a window
  // narrower than the switch's distance.
  ImGui::SameLine(std::max(0.0f, ImGui::GetWindowContentRegionMax().x - kSwitchFromRight));
  const bool before = *value;
  ImGuiToggleSwitch("##switch", value);
  KitImGuiNoteItem(id);
  if (!texts.Description(id, language).empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, sheet.textDesc());
    // The text goes in as an argument, not as the format, so a percent sign in a description is
    // printed as it stands.
    ImGui::TextWrapped("%s", Description(id).c_str());
    ImGui::PopStyleColor();
  }
  // ImGui wants EndChild after every BeginChild, whatever BeginChild returned, which is why its
  // result is not tested.
  ImGui::EndChild();
  ImGui::PopID();
  return *value != before;
}

// Returns true in the frame the test button is pressed and leaves playing the sound to the caller;
// without hasTest the result is always false.
bool CSystemConfig::VolumeRow(const std::string& title, const std::string& description,
                              int32_t* value, bool* mute, bool hasTest) {
  ImGui::PushID(rowCount++);
  ImGui::BeginChild("volume", ImVec2(0.0f, kRowHeight), false);
  ImGui::TextUnformatted(title.c_str());
  if (!description.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, sheet.textDesc());
    ImGui::TextWrapped("%s", description.c_str());
    ImGui::PopStyleColor();
  }
  // The slider takes 80 % of the child's width, 800 of 1000, and the test button follows on the
  // same line.
  VolumeControls(value, mute, ImGui::GetWindowWidth() * 0.8f);
  bool tested = false;
  if (hasTest) {
    ImGui::SameLine();
    tested = ImGui::Button("\uE039");
  }
  ImGui::EndChild();
  ImGui::PopID();
  return tested;
}

// Has no child window, so the pushed row id alone keeps its slider and buttons apart from those of
// the other rows. Unlike VolumeRow it plays the test itself, and an empty testFile means no test
// button.
void CSystemConfig::CharacterVolumeRow(int32_t* value, bool* mute, const std::string& testFile) {
  ImGui::PushID(rowCount++);
  VolumeControls(value, mute, 700.0f);
  if (!testFile.empty()) {
    ImGui::SameLine();
    if (ImGui::Button("\uE039")) {
      // The story's voice rules give the character's own volume and mute.
      if (CSystemHost* story = SystemStory()) {
        story->PlayVoice(testFile);
      } else if (CVoice* voice = VoiceChannel(0)) {
        voice->Play(false, 0, testFile, 1.0f);
      }
    }
  }
  ImGui::PopID();
}

// The label is also the ImGui id, since rowCount is counted here but not pushed: two buttons with
// the same label in one id scope would clash.
bool CSystemConfig::MenuButton(const char* label, const ImVec2& size, bool selected) {
  ++rowCount;
  if (selected) {
    ImGui::PushStyleColor(ImGuiCol_Button, kSelectedButton);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kSelectedHovered);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, kSelectedActive);
  }
  const bool pressed = ImGui::Button(label, size);
  // Tests the same unchanged parameter as the pushes above, so the three colours are popped
  // exactly when they were pushed.
  if (selected) ImGui::PopStyleColor(3);
  return pressed;
}

void CSystemConfig::HelpRow(const char* id, const std::array<const CSurface*, 7>& pictures) {
  ImGui::PushID(rowCount++);
  ImGui::BeginChild(id, ImVec2(0.0f, 200.0f), true);
  ImGui::TextUnformatted(("\uF059 " + texts.Label(id, language)).c_str());
  ImGui::Separator();
  ImGui::TextUnformatted(Description(id).c_str());
  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  // One column more than there can be pictures: the NextColumn after the seventh still lands on
  // the same line. A null picture is skipped without using up a column.
  ImGui::Columns(8, "help", false);
  for (const CSurface* picture : pictures) {
    if (!picture) continue;
    DrawCentredInColumn(*picture);
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
  ImGui::EndChild();
  ImGui::Dummy(ImVec2(0.0f, kSectionGap));
  ImGui::PopID();
}

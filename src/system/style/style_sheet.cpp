/*
 * Turns a style XML file into a set of colours and sizes and hands them to ImGui. Load fills the
 * sheet's own fields, driven by tables: one lists the element name of each colour, another ties
 * each size attribute to its field and default. Apply then copies the fields into ImGui's global
 * style, using a third table to find the matching ImGui colour. The two steps are separate, so a
 * loaded sheet changes nothing on screen until Apply runs.
 */
#include "system/style/style_sheet.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "base/text_helpers.h"

// The order must match StyleColor and kImGuiColorOf, because Load and Apply use one index for all
// three; a name out of place would put its colour on another part of the screen.
const char* const kStyleColorNames[kStyleColorCount] = {
    "background",
    "text",
    "textDesc",
    "textDisabled",
    "windowBg",
    "childBg",
    "popupBg",
    "border",
    "borderShadow",
    "frameBg",
    "frameBgHovered",
    "frameBgActive",
    "titleBg",
    "titleBgActive",
    "titleBgCollapsed",
    "menuBarBg",
    "scrollbarBg",
    "scrollbarGrab",
    "scrollbarGrabHovered",
    "scrollbarGrabActive",
    "checkMark",
    "sliderGrab",
    "sliderGrabActive",
    "button",
    "buttonHovered",
    "buttonActive",
    "header",
    "headerHovered",
    "headerActive",
    "separator",
    "separatorHovered",
    "separatorActive",
    "resizeGrip",
    "resizeGripHovered",
    "resizeGripActive",
    "closeButton",
    "closeButtonHovered",
    "closeButtonActive",
    "plotLines",
    "plotLinesHovered",
    "plotHistogram",
    "plotHistogramHovered",
    "textSelectedBg",
    "modalWindowDarkening",
    "dragDropTarget",
    "navHighlight",
};

namespace {

// Apply raises just the value given to ImGui; the sheet's own field keeps what was loaded.
constexpr float kLeastScrollbarSize = 1.0f;

// The ImGui colour each sheet colour is written to; -1 for those the owning screens read
// themselves (background, textDesc) and the close-button colours, which nothing draws.
constexpr int kImGuiColorOf[kStyleColorCount] = {
    -1,
    ImGuiCol_Text,
    -1,
    ImGuiCol_TextDisabled,
    ImGuiCol_WindowBg,
    ImGuiCol_ChildBg,
    ImGuiCol_PopupBg,
    ImGuiCol_Border,
    ImGuiCol_BorderShadow,
    ImGuiCol_FrameBg,
    ImGuiCol_FrameBgHovered,
    ImGuiCol_FrameBgActive,
    ImGuiCol_TitleBg,
    ImGuiCol_TitleBgActive,
    ImGuiCol_TitleBgCollapsed,
    ImGuiCol_MenuBarBg,
    ImGuiCol_ScrollbarBg,
    ImGuiCol_ScrollbarGrab,
    ImGuiCol_ScrollbarGrabHovered,
    ImGuiCol_ScrollbarGrabActive,
    ImGuiCol_CheckMark,
    ImGuiCol_SliderGrab,
    ImGuiCol_SliderGrabActive,
    ImGuiCol_Button,
    ImGuiCol_ButtonHovered,
    ImGuiCol_ButtonActive,
    ImGuiCol_Header,
    ImGuiCol_HeaderHovered,
    ImGuiCol_HeaderActive,
    ImGuiCol_Separator,
    ImGuiCol_SeparatorHovered,
    ImGuiCol_SeparatorActive,
    ImGuiCol_ResizeGrip,
    ImGuiCol_ResizeGripHovered,
    ImGuiCol_ResizeGripActive,
    -1,
    -1,
    -1,
    ImGuiCol_PlotLines,
    ImGuiCol_PlotLinesHovered,
    ImGuiCol_PlotHistogram,
    ImGuiCol_PlotHistogramHovered,
    ImGuiCol_TextSelectedBg,
    ImGuiCol_ModalWindowDimBg,
    ImGuiCol_DragDropTarget,
    ImGuiCol_NavHighlight,
};

// The pointer to member lets one loop in Load fill differently named fields.
struct SizeField {
  const char* attribute;
  float StyleSheet::*field;
  float fallback;  // when the whole element is absent
};
// Count says how many of the four places are in use. The rest have null names and null member
// pointers, which must not be followed.
struct SizeGroup {
  const char* element;
  SizeField fields[4];
  int count;
};

// A new size needs an entry here, a matching count and a line in Apply. The order within a group
// is free, as each entry names its own field.
const SizeGroup kSizeGroups[] = {
    {"window",
     {{"paddingx", &StyleSheet::windowPaddingX, 20.0f},
      {"paddingy", &StyleSheet::windowPaddingY, 20.0f},
      {"rounding", &StyleSheet::windowRounding, 8.0f},
      {"border", &StyleSheet::windowBorderSize, 1.0f}},
     4},
    {"frame",
     {{"paddingx", &StyleSheet::framePaddingX, 20.0f},
      {"paddingy", &StyleSheet::framePaddingY, 2.0f},
      {"border", &StyleSheet::frameBorderSize, 1.0f},
      {"rounding", &StyleSheet::frameRounding, 8.0f}},
     4},
    {"item",
     {{"spacingx", &StyleSheet::itemSpacingX, 20.0f},
      {"spacingy", &StyleSheet::itemSpacingY, 8.0f},
      {"innerSpacingx", &StyleSheet::itemInnerSpacingX, 8.0f},
      {"innerSpacingy", &StyleSheet::itemInnerSpacingY, 6.0f}},
     4},
    {"indent", {{"spacing", &StyleSheet::indentSpacing, 25.0f}}, 1},
    {"scroll",
     {{"barSize", &StyleSheet::scrollbarSize, 20.0f},
      {"rounding", &StyleSheet::scrollbarRounding, 9.0f}},
     2},
    {"grab",
     {{"minSize", &StyleSheet::grabMinSize, 20.0f}, {"rounding", &StyleSheet::grabRounding, 3.0f}},
     2},
    {"popup", {{"border", &StyleSheet::popupBorderSize, 1.0f}}, 1},
    {"child", {{"border", &StyleSheet::childBorderSize, 1.0f}}, 1},
};

// A missing root and a missing element both give null, so callers fall back the same way for
// either. Of several elements with one name the first counts. The result points into the document
// and must not outlive it.
const TiXmlElement* Child(const TiXmlDocument& document, const char* name) {
  const TiXmlElement* root = document.FirstChildElement("style");
  return root ? root->FirstChildElement(name) : nullptr;
}

// The range is checked on the whole number before it becomes a float: 1500 is logged and gives
// 1000, -5 is logged and gives 0, and 12 passes unchanged.
float ReadSize(const TiXmlElement& element, const char* group, const char* attribute) {
  const long long value = XmlIntAttribute(element, attribute);
  const long long held = std::clamp<long long>(value, 0, static_cast<long long>(kStyleSizeLimit));
  if (held != value) {
    LogError("style: %s %s=\"%lld\" is out of 0..%d, %lld used", group, attribute, value,
             static_cast<int>(kStyleSizeLimit), held);
  }
  return static_cast<float>(held);
}

}  // namespace

void StyleSheet::Load(const char* fileName) {
  TiXmlDocument document;
  // Returning before the first field is written keeps an earlier look whole when a reload fails.
  if (!LoadXmlDocument(document, fileName)) {
    LogError("%s 読み込みに失敗しました", fileName);
    return;
  }
  for (int i = 0; i < kStyleColorCount; ++i) colors[i] = ReadColor(document, kStyleColorNames[i]);
  for (const SizeGroup& group : kSizeGroups) {
    // Without a window element its sizes are 20, 20, 8 and 1. With one that sets just paddingx to
    // 12 they are 12, 0, 0 and 0.
    const TiXmlElement* element = Child(document, group.element);
    for (int i = 0; i < group.count; ++i) {
      const SizeField& size = group.fields[i];
      // Within a present element an absent attribute gives 0, not the default.
      this->*size.field =
          element ? ReadSize(*element, group.element, size.attribute) : size.fallback;
    }
  }
}

ImVec4 StyleSheet::ReadColor(const TiXmlDocument& document, const char* name) {
  const TiXmlElement* element = Child(document, name);
  // A missing element gives opaque black, whereas a present one takes its opacity from the alpha
  // attribute.
  if (!element) return ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
  uint32_t bgr = 0;
  const char* text = element->Attribute("color");
  // Of more hexadecimal digits than six the last six count; text without "#" is black.
  if (!text || ParseColorCode(text, bgr) != 0) bgr = 0;
  // The file gives alpha in percent, so 50 becomes 0.5.
  const float alpha = static_cast<float>(XmlIntAttribute(*element, "alpha")) / 100.0f;
  // Red sits in the lowest byte: 0x0080FF gives red 255/255 = 1.0, green 128/255, about 0.5, and
  // blue 0.
  return ImVec4(static_cast<float>(bgr & 0xFFu) / 255.0f,
                static_cast<float>((bgr >> 8) & 0xFFu) / 255.0f,
                static_cast<float>((bgr >> 16) & 0xFFu) / 255.0f, alpha);
}

// Needs a current ImGui context. The values stay in its style until something overwrites them, so
// a screen with another sheet has to apply its own. A sheet never loaded applies colours that are
// fully transparent.
void StyleSheet::Apply() const {
  ImGuiStyle& style = ImGui::GetStyle();
  for (int i = 0; i < kStyleColorCount; ++i) {
    // The check keeps the -1 entries from writing before the start of ImGui's colour array; those
    // colours stay readable through Color.
    if (kImGuiColorOf[i] >= 0) style.Colors[kImGuiColorOf[i]] = colors[i];
  }
  style.WindowPadding = ImVec2(windowPaddingX, windowPaddingY);
  style.WindowRounding = windowRounding;
  style.WindowBorderSize = windowBorderSize;
  style.FramePadding = ImVec2(framePaddingX, framePaddingY);
  style.FrameBorderSize = frameBorderSize;
  style.FrameRounding = frameRounding;
  style.ItemSpacing = ImVec2(itemSpacingX, itemSpacingY);
  style.ItemInnerSpacing = ImVec2(itemInnerSpacingX, itemInnerSpacingY);
  style.IndentSpacing = indentSpacing;
  // ImGui stops the program on a scroll bar without width, which an unloaded sheet has.
  style.ScrollbarSize = std::max(scrollbarSize, kLeastScrollbarSize);
  style.ScrollbarRounding = scrollbarRounding;
  style.GrabMinSize = grabMinSize;
  style.GrabRounding = grabRounding;
  style.PopupBorderSize = popupBorderSize;
  style.ChildBorderSize = childBorderSize;
  style.AntiAliasedLines = true;
  style.AntiAliasedFill = true;
}

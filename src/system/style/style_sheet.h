// The look of one ImGui-drawn screen: 46 named colours and its paddings, spacings, roundings
// and border sizes, read from a small style XML file and copied into ImGui's style.
#pragma once

#include <imgui.h>

class TiXmlDocument;

// The colours in the order the sheet keeps them; the XML names them as in kStyleColorNames.
enum StyleColor : int {
  kStyleBackground,
  kStyleText,
  kStyleTextDesc,
  kStyleTextDisabled,
  kStyleWindowBg,
  kStyleChildBg,
  kStylePopupBg,
  kStyleBorder,
  kStyleBorderShadow,
  kStyleFrameBg,
  kStyleFrameBgHovered,
  kStyleFrameBgActive,
  kStyleTitleBg,
  kStyleTitleBgActive,
  kStyleTitleBgCollapsed,
  kStyleMenuBarBg,
  kStyleScrollbarBg,
  kStyleScrollbarGrab,
  kStyleScrollbarGrabHovered,
  kStyleScrollbarGrabActive,
  kStyleCheckMark,
  kStyleSliderGrab,
  kStyleSliderGrabActive,
  kStyleButton,
  kStyleButtonHovered,
  kStyleButtonActive,
  kStyleHeader,
  kStyleHeaderHovered,
  kStyleHeaderActive,
  kStyleSeparator,
  kStyleSeparatorHovered,
  kStyleSeparatorActive,
  kStyleResizeGrip,
  kStyleResizeGripHovered,
  kStyleResizeGripActive,
  kStyleCloseButton,
  kStyleCloseButtonHovered,
  kStyleCloseButtonActive,
  kStylePlotLines,
  kStylePlotLinesHovered,
  kStylePlotHistogram,
  kStylePlotHistogramHovered,
  kStyleTextSelectedBg,
  kStyleModalWindowDarkening,
  kStyleDragDropTarget,
  kStyleNavHighlight,
  kStyleColorCount
};

// The element name of each colour, by StyleColor.
extern const char* const kStyleColorNames[kStyleColorCount];

// Sizes read from the file are held to 0..kStyleSizeLimit: ImGui lays out and draws nothing
// sensible with negative or immense paddings, roundings and borders.
inline constexpr float kStyleSizeLimit = 1000.0f;

class StyleSheet {
 public:
  // Every colour and every size 0.
  StyleSheet() = default;

  // Reads the style file (archives and update folders apply). A file that cannot be read or
  // parsed is logged and leaves the sheet as it was; a file without a "style" root gives opaque
  // black colours and the default sizes.
  void Load(const char* fileName);
  // Copies the colours that have an ImGui counterpart and every size into the current ImGui
  // context's style, and switches anti-aliased lines and fills on. Touches nothing else. A
  // scroll bar size below 1 is given to ImGui as 1.
  void Apply() const;

  const ImVec4& Color(StyleColor which) const { return colors[which]; }
  // The backdrop a screen may draw under its window, and the colour of explanatory texts.
  const ImVec4& background() const { return colors[kStyleBackground]; }
  const ImVec4& textDesc() const { return colors[kStyleTextDesc]; }

  ImVec4 colors[kStyleColorCount]{};

  float windowPaddingX = 0.0f;
  float windowPaddingY = 0.0f;
  float windowRounding = 0.0f;
  float windowBorderSize = 0.0f;
  float framePaddingX = 0.0f;
  float framePaddingY = 0.0f;
  float frameBorderSize = 0.0f;
  float frameRounding = 0.0f;
  float itemSpacingX = 0.0f;
  float itemSpacingY = 0.0f;
  float itemInnerSpacingX = 0.0f;
  float itemInnerSpacingY = 0.0f;
  float indentSpacing = 0.0f;
  float scrollbarSize = 0.0f;
  float scrollbarRounding = 0.0f;
  float grabMinSize = 0.0f;
  float grabRounding = 0.0f;
  float popupBorderSize = 0.0f;
  float childBorderSize = 0.0f;

 private:
  // One colour from the loaded document: opaque black when the root or the element is absent.
  static ImVec4 ReadColor(const TiXmlDocument& document, const char* name);
};

// The text object's set-up: fonts, style, and taking a new text.
#include "display/text/text.h"

#include <algorithm>
#include <cstring>

#include "base/float_to_int.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "display/text/text_host.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "settings/design_records.h"

namespace {

// A colour component 0..1 of the design settings as a kit component 0..255.
int ColourComponent(float c) {
  return std::clamp(TruncateToInt(c * 255.0f), 0, 255);
}

uint32_t KitColour(const SettingsColor& c) {
  return GetColor(ColourComponent(c.x), ColourComponent(c.y), ColourComponent(c.z));
}

// The longest start of `text` that fits the text buffer and ends on a character boundary, as
// NextChar steps through it.
size_t FittingLength(const std::string& text) {
  return Utf8FittingLength(text, CText::kMaxTextBytes);
}

bool AddSpaceAtConversationOn() {
  return g_textHost && g_textHost->AddSpaceAtConversation();
}

}  // namespace

CText::CText() {
  SetFontCacheUsePremulAlpha(1);
}

CText::~CText() {
  ReleaseFont();
}

void CText::ApplyFontSettings(const FontSettings& settings, float scale) {
  if (!settings.enable) return;
  if (!settings.name.empty()) fontName = settings.name;
  const int32_t scaled = TruncateToInt(static_cast<float>(settings.size) * scale);
  if (scaled >= 1 && scaled <= 255) size = scaled;
  color = KitColour(settings.color);
  shadowColor = KitColour(settings.shadowColor);
  edgeColor = KitColour(settings.edgeColor);
  edge = settings.edge;
  shadow = settings.shadow;
  bold = settings.bold;
  lineGap = TruncateToInt(static_cast<float>(settings.size) * settings.verticalMargin, kDrawLimit);
  rubySize = settings.rubySize;
  largeSize1 = settings.largeSize1;
  largeSize2 = settings.largeSize2;
  smallSize1 = settings.smallSize1;
  smallSize2 = settings.smallSize2;
  rubyOffsetX = settings.rubyOffset[0];
  rubyOffsetY = settings.rubyOffset[1];
}

bool CText::SetupFont() {
  lineHeight = TruncateToInt(static_cast<float>(size) * 1.4f);
  ReleaseFont();
  if (fontFile.empty()) {
    fontHandle = AcquireSystemFont(fontName, TruncateToInt(static_cast<float>(size) * sizeScale),
                                   thickness, fontType);
  } else {
    fontHandle = AcquireFontFile(fontFile, edgeSize);
  }
  lineGap = TruncateToInt(static_cast<float>(size) * rubySize + 2.0f, kDrawLimit);
  return true;
}

void CText::ReleaseFont() {
  ReleaseFontReference(fontHandle);
  fontHandle = -1;
}

void CText::SetFontSize(int32_t newSize) {
  if (newSize >= 1 && newSize <= 255) size = newSize;
}

void CText::SetColor(uint32_t colour) {
  color = colour;
}

void CText::SetText(const std::string& newText) {
  segments.clear();
  for (std::string& line : lines) line.clear();

  // The text ends at its first NUL, as the buffer's copy does; a text too long for the buffer is
  // cut, so that the string the layout reads and the buffer NextChar reads stay the same.
  text.assign(newText.c_str());
  const size_t fitting = FittingLength(text);
  if (fitting < text.size()) {
    LogWarning("Text of %zu bytes cut to %zu bytes, the most a text object holds", text.size(),
               fitting);
    text.resize(fitting);
  }
  std::memcpy(textBuffer.data(), text.c_str(), text.size() + 1);
  textLength = static_cast<int32_t>(text.size());
  readPosition = 0;
  lineIndex = 0;
  revealTime = 0;

  indent = false;
  if (AddSpaceAtConversationOn() && textLength > 6) {
    const std::string first = NextChar();
    indent = !first.empty() && std::strstr("「（【『", first.c_str()) != nullptr;
  }
  readPosition = 0;

  layoutCursor = text.c_str();
  Layout();
  allShown = false;
  largestShownY = 0;
}

void CText::SetNumber(int32_t value, int32_t width) {
  std::string digits;
  // Padding past what the text buffer holds would only be cut again.
  width =
      std::clamp(width, -static_cast<int32_t>(kMaxTextBytes), static_cast<int32_t>(kMaxTextBytes));
  if (width != 0) {
    FormatInt64SpacePadded(digits, width, value);
  } else {
    Int64ToString(digits, value);
  }
  SetText(digits);
}

std::string CText::NextChar() {
  if (readPosition >= textLength) return std::string();
  // A lead byte that promises more bytes than the text has left gets what is left.
  const int32_t wanted = Utf8SequenceLength(static_cast<unsigned char>(textBuffer[readPosition]));
  const int32_t length = std::min(wanted, textLength - readPosition);
  std::string c(textBuffer.data() + readPosition, static_cast<size_t>(length));
  readPosition += length;
  return c;
}

int32_t CText::GetWidth() const {
  size_t length = text.size();
  if (text.size() >= 2) {
    const size_t marker = text.find("\\n");
    if (marker != std::string::npos) length = marker;
  }
  return GetStringWidth(text.substr(0, length), fontHandle);
}

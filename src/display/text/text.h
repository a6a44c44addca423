// The text object: a string shown in a kit font, laid out once with markup into timed segments
// (glyphs, ruby, gaiji and sound, music and shake actions) and revealed by time; also plain
// typewriter lines and one-call strings. Kit fonts are shared through one process-wide cache.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct FontSettings;

// What a segment is, and what CText::Draw does with it when it is due.
enum TextSegmentKind : int32_t {
  kSegmentFired = 0,      // an action that has acted; passed over
  kSegmentGlyph = 1,      // a character, or the whole ruby text of a ruby glyph
  kSegmentGaiji = 2,      // picture `gaijiNumber` of the script host's gaiji table
  kSegmentSePlay = 3,     // sound-effect channel 0 loads and plays `parameter`
  kSegmentSeStop = 4,     // ... stops
  kSegmentHsePlay = 5,    // H sound-effect channel 0 loads and plays `parameter`
  kSegmentHseStop = 6,    // ... stops
  kSegmentBgsePlay = 7,   // the script host plays `parameter` as background sound, looping
  kSegmentBgseStop = 8,   // ... fades it out over 120 frames
  kSegmentBghsePlay = 9,  // the same for the H background sound
  kSegmentBghseStop = 10,
  kSegmentBgmPlay = 11,      // music `parameter`, looping from `loopStart` to `loopEnd`
  kSegmentBgmPlayOnce = 12,  // music `parameter`, once
  kSegmentBgmStop = 13,
  kSegmentShake = 14,  // screen quake of `shakeFrames` frames at `shakePower`
};

// One laid-out piece of a text. Positions are relative to the text object's origin.
struct TextSegment {
  int32_t kind = kSegmentGlyph;
  int32_t fontHandle = -1;
  int32_t startTime = 0;  // drawn, or fired, from this time on
  std::string text;       // one UTF-8 character; a ruby glyph's whole ruby text
  int32_t x = 0;
  int32_t y = 0;        // includes the y offset
  int32_t yOffset = 0;  // lift of the current "<FONT" size level
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int32_t size = 0;  // font size x size scale (x ruby scale for ruby glyphs)
  uint32_t color = 0;
  bool edge = false;
  uint32_t edgeColor = 0;
  bool shadow = false;
  uint32_t shadowColor = 0;
  bool bold = false;
  int32_t gaijiNumber = 0;
  std::string parameter;  // file name of sound and music actions
  int32_t shakePower = 0;
  int32_t shakeFrames = 0;
  int32_t loopStart = 0;  // sample positions of looping music
  int32_t loopEnd = 0;
};

// One kit font of the cache. A system font is keyed by (face name, dot size, thickness, font
// type), a font-data font by (file name, edge size, 0, 0).
struct FontCacheEntry {
  int32_t handle = -1;  // -1 when the kit failed; the entry then answers -1 without a new try
  std::string name;
  int32_t size = 0;
  int32_t thickness = 0;
  int32_t fontType = 0;
  // The cache holds one reference of its own, so a font once made stays until the end.
  int32_t referenceCount = 0;
};

// Every kit font the text objects asked for, walked from first to last on lookups.
extern std::set<FontCacheEntry*> g_fontCache;

// The kit font for these parameters, made on the first request; -1 when the kit cannot make it
// ("CreateFont" is logged once, when it is first asked for).
int32_t AcquireSystemFont(const std::string& name, int32_t size, int32_t thickness,
                          int32_t fontType);
// The kit font of a font-data file (the edge size keys the entry only; the kit is given 0);
// -1 when it cannot be loaded ("フォント作成エラー" is logged once).
int32_t AcquireFontFile(const std::string& file, int32_t edgeSize);
// Drops one reference to the entry of `handle` (nothing for -1); an entry whose count reaches 0
// deletes its kit font and goes.
void ReleaseFontReference(int32_t handle);
// Deletes every kit font of the cache and empties it (program end, test isolation).
void ClearFontCache();

// The kit's width of the whole string, unscaled and horizontal; 0 for a font of -1.
int32_t GetStringWidth(const std::string& text, int32_t fontHandle);

class CText {
 public:
  // The raw text a text object holds: the buffer's bytes less its terminating NUL.
  static constexpr size_t kTextBufferSize = 0x6000;
  static constexpr size_t kMaxTextBytes = kTextBufferSize - 1;
  static constexpr int32_t kLineStrings = 20;

  CText();
  virtual ~CText();
  CText(const CText&) = delete;
  CText& operator=(const CText&) = delete;

  // Copies one per-language font record of the design settings; a disabled record changes
  // nothing. The record's font file is not taken: owners set `fontFile` themselves.
  void ApplyFontSettings(const FontSettings& settings, float scale);
  // Takes the kit font for the current font fields from the cache. Call it after every change of
  // them; it also sets the line height and the line gap. Always true.
  bool SetupFont();
  void ReleaseFont();
  // Sizes outside 1..255 are ignored.
  void SetFontSize(int32_t newSize);
  void SetColor(uint32_t colour);
  // Lays a new text out and restarts both reveals. A text longer than kMaxTextBytes is cut at
  // the last whole character that fits, and the cut is logged.
  void SetText(const std::string& newText);
  // The value in decimal, left-padded with spaces to `width` characters when width is not 0.
  void SetNumber(int32_t value, int32_t width);

  // Draws the segments due at `time` (stopping at the first one that is not) and fires the due
  // actions, each once per text.
  void Draw(float drawX, float drawY, int32_t time, float alpha);
  // Typewriter over the raw text without markup: reveals the characters due at `time` into the
  // line strings (never taking back what it showed), then draws them unless `noDraw`.
  void DrawLines(float drawX, float drawY, int32_t time, float alpha, bool noDraw);
  void DrawLineSlots(float drawX, float drawY, float alpha);
  // The raw text in one kit call, with its edge and shadow copies.
  void DrawString(float drawX, float drawY, float alpha);
  // Width of the raw text up to its first two-character marker "\n" (backslash, n).
  int32_t GetWidth() const;
  // The next UTF-8 character of the text buffer; empty at its end.
  std::string NextChar();
  // Builds the segments from the text at the layout cursor (text_layout.cpp).
  void Layout();

  float rubySize = 0.6f;
  float largeSize1 = 1.4f;   // "<FONT size=+1>"
  float largeSize2 = 1.8f;   // "<FONT size=+2>"
  float smallSize1 = 0.75f;  // "<FONT size=-1>"
  float smallSize2 = 0.5f;   // "<FONT size=-2>"
  std::vector<TextSegment> segments;
  int32_t fontHandle = -1;
  std::string fontName = "ＭＳ ゴシック";
  int32_t size = 28;
  int32_t thickness = 4;
  int32_t fontType = 2;
  // Kit colours, 0x00RRGGBB.
  uint32_t color = 0xFFFFFF;
  uint32_t edgeColor = 0x606060;
  uint32_t shadowColor = 0x000000;
  int32_t vertical = 0;  // handed to every kit string call
  int32_t x = 0;
  int32_t y = 0;
  int32_t areaWidth = 1000;  // lines wrap at this width
  int32_t areaHeight = 600;
  float sizeScale = 1.0f;  // scales the font size, the line gap and the ruby offsets
  int32_t rubyOffsetX = 0;
  int32_t rubyOffsetY = 0;
  int32_t lineGap = 10;
  bool allShown = false;  // Draw has reached the last segment
  bool edge = false;
  bool shadow = false;
  bool bold = false;
  std::string fontFile;  // a font-data file used instead of the face when not empty
  int32_t edgeSize = 0;  // keys a font-data font in the cache
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int32_t largestShownY = 0;                    // largest segment y that Draw drew since SetText
  int32_t textHeight = 0;                       // bottom of the laid-out text
  std::array<std::string, kLineStrings> lines;  // DrawLines' line strings
  std::string text;
  std::array<char, kTextBufferSize> textBuffer{};  // NUL-terminated copy read by NextChar
  int32_t readPosition = 0;
  int32_t lineIndex = 0;  // the line string DrawLines fills now
  int32_t textLength = 0;
  int32_t charWait = 3;     // time one character takes to appear
  int32_t revealTime = 0;   // when DrawLines reveals its next character
  int32_t lineHeight = 28;  // DrawLines' line pitch
  int32_t endX = 0;         // after the last drawn character, without the draw offset
  int32_t endY = 0;
  // Lines DrawLines fills before it stops; above kLineStrings it acts as kLineStrings.
  int32_t lineLimit = 100;
  bool indent = false;  // the text opens with a bracket: wrapped lines start indented
  const char* layoutCursor = nullptr;
};

// What the three number displays share: the count toward a new value and the right-to-left walk
// that lays the characters of a digit string out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Picture numbers shared by the displays: 0..9 the digits, then the two signs.
inline constexpr int32_t kFigurePlus = 10;
inline constexpr int32_t kFigureMinus = 11;
inline constexpr int32_t kFigureSymbols = 12;

// Counting starts a display this far from its new value at most (for the displays that clamp).
inline constexpr float kFigureCountLimit = 1000000.0f;

// The count-down that makes a display start at `oldValue` and close in on `newValue`; clamped to
// +-kFigureCountLimit when `clamp` is set.
float CountDownFrom(int64_t oldValue, int64_t newValue, bool clamp);
// One draw's step of the count: the value to show now (value + int(countDown)), after which the
// count-down shrinks by 1.08. The sum saturates, so a count-down an owner wrote by hand cannot
// overflow it.
int64_t TakeCountStep(int64_t value, float& countDown);

// The value's decimal text padded with "0" in front to `zeroWidth` characters (none when 0 or
// less).
std::string FigureText(int64_t value, int32_t zeroWidth);

// One character of the walk, as its display draws it.
struct DigitGlyph {
  char character = 0;
  // The picture number: 0..9 for a digit (any other character reads as a number clamped to 0..9),
  // kFigurePlus for "+", kFigureMinus for "-".
  int32_t symbol = 0;
  // The last character walked, the leftmost one, which may take a scale of its own.
  bool leading = false;
  // Where the character goes, relative to the display's start.
  float cursor = 0.0f;
};

// How the cursor moves after each character: left by (width + spacing) x scale, and by the group
// gap x scale after the g-th, 2g-th and 3g-th character. With `wholeDots` every move is truncated
// to whole dots, as for displays whose cursor is an integer.
struct DigitLayout {
  float scale = 1.0f;
  int32_t spacing = 0;
  int32_t groupSize = 0;
  int32_t groupGap = 0;
  bool wholeDots = true;
};

DigitGlyph ReadDigitGlyph(std::string_view text, std::size_t walked, float cursor);
// The cursor after character number `walked` (0 for the rightmost) of `width` dots.
float StepDigitCursor(float cursor, std::size_t walked, int32_t width, const DigitLayout& layout);

// Walks `text` from its last character to its first, starting at `startX`. `draw` draws one
// DigitGlyph and returns that character's width in dots. Returns the cursor behind the leftmost
// character, where a sign in front of the number goes.
template <typename DrawGlyph>
float WalkDigits(std::string_view text, float startX, const DigitLayout& layout, DrawGlyph&& draw) {
  float cursor = startX;
  for (std::size_t walked = 0; walked < text.size(); ++walked) {
    const int32_t width = draw(ReadDigitGlyph(text, walked, cursor));
    cursor = StepDigitCursor(cursor, walked, width, layout);
  }
  return cursor;
}

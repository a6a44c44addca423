// Numbers of game files held to the int range or the drawing limit: a value held, or one that is
// not a whole number, is logged once, naming the file, the element and the value as written; a
// whole number inside the range is not.
#include "base/files/xml_attributes.h"

#include <gtest/gtest.h>

#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "support/game_globals.h"

namespace {

TEST(XmlAttributes, AHeldNumberOrNoNumberIsLoggedWithItsFileElementAndValue) {
  struct Case {
    const char* text;
    char as;  // 'i' a plain number, 'p' a place, 'w' a number within 1..8
    int32_t value;
    const char* logged;  // null: nothing logged
  };
  // Trailing text ends the number: "12abc" reads as 12 and "1e20" as 1, while blanks around the
  // digits are accepted. The place limit is 16777216, so 16777217 is the first value held back to
  // it. Empty text reads as 0, which the range 1..8 raises to 1, yet the log calls it no whole
  // number rather than out of range.
  const Case cases[] = {
      {"2147483647", 'i', INT32_MAX, nullptr},
      {"-2147483648", 'i', INT32_MIN, nullptr},
      {"2147483648", 'i', INT32_MAX,
       "menu.xml: <item n=\"2147483648\"> is out of range; 2147483647 is used instead"},
      {"-99999999999999999999999", 'i', INT32_MIN,
       "menu.xml: <item n=\"-99999999999999999999999\"> is out of range; -2147483648 is used"},
      {"16777216", 'p', kDrawLimit, nullptr},
      {"-16777216", 'p', -kDrawLimit, nullptr},
      {"16777217", 'p', kDrawLimit,
       "menu.xml: <item n=\"16777217\"> is out of range; 16777216 is used instead"},
      {"-2147483648", 'p', -kDrawLimit,
       "menu.xml: <item n=\"-2147483648\"> is out of range; -16777216 is used instead"},
      {" 12 ", 'p', 12, nullptr},
      {"12abc", 'p', 12, "menu.xml: <item n=\"12abc\"> is not a whole number; 12 is used instead"},
      {"1e20", 'i', 1, "menu.xml: <item n=\"1e20\"> is not a whole number; 1 is used instead"},
      {"NaN", 'p', 0, "menu.xml: <item n=\"NaN\"> is not a whole number; 0 is used instead"},
      {"", 'w', 1, "menu.xml: <item n=\"\"> is not a whole number; 1 is used instead"},
      {"8", 'w', 8, nullptr},
      {"0", 'w', 1, "menu.xml: <item n=\"0\"> is out of range; 1 is used instead"},
      {"99999999999", 'w', 8, "menu.xml: <item n=\"99999999999\"> is out of range; 8 is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    // No file is read; the name given here is what the log line must show as the file. The
    // document owns the linked element and frees it.
    TiXmlDocument document("menu.xml");
    auto* item = new TiXmlElement("item");
    item->SetAttribute("n", c.text);
    document.LinkEndChild(item);
    const int32_t value = c.as == 'p'   ? XmlPlaceAttribute(*item, "n")
                          : c.as == 'w' ? XmlIntAttributeWithin(*item, "n", 1, 8)
                                        : XmlIntAttribute(*item, "n");
    EXPECT_EQ(value, c.value);
    if (c.logged) {
      EXPECT_TRUE(log.Has(c.logged)) << g_pendingLogText;
      // First and last line break at the same position mean that the value was logged once and not
      // repeated.
      EXPECT_EQ(g_pendingLogText.find('\n'), g_pendingLogText.rfind('\n')) << "one line";
    } else {
      EXPECT_EQ(g_pendingLogText, "");
    }
    // An absent attribute reads as 0, or as the lower bound where a range excludes 0.
    EXPECT_EQ(XmlPlaceAttribute(*item, "missing"), 0);
    EXPECT_EQ(XmlIntAttributeWithin(*item, "missing", 1, 8), 1);
  }
}

TEST(XmlAttributes, AControlWhollyOffTheScreenIsLogged) {
  struct Case {
    int32_t x, y, width, height;
    bool off;
  };
  // One visible row or column is enough to count as on the screen. At x 319 the last of 320
  // columns shows, at 320 none does; a width of 10 from -9 still covers column 0, from -10 it ends
  // at -1. In the last case INT32_MIN plus INT32_MAX is -1, so the right edge is left of the
  // screen despite the huge width.
  const Case cases[] = {
      {0, 0, 10, 10, false},
      {319, 239, 10, 10, false},
      {-9, -9, 10, 10, false},
      {320, 0, 10, 10, true},
      {0, 240, 10, 10, true},
      {-10, 0, 10, 10, true},
      {0, -10, 10, 10, true},
      {-50, 0, 0, 0, false},  // size not known
      {INT32_MIN, 0, INT32_MAX, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    LogCapture log;
    TiXmlDocument document("menu.xml");
    auto* back = new TiXmlElement("back");
    document.LinkEndChild(back);
    EXPECT_EQ(LogXmlControlOffScreen(*back, c.x, c.y, c.width, c.height, 320, 240), c.off);
    // Compared with c.off rather than just expected, so a control that is partly visible must not
    // produce the line.
    EXPECT_EQ(log.Has("menu.xml: <back> at x " + std::to_string(c.x) + ", y " +
                      std::to_string(c.y) + " (" + std::to_string(c.width) + " x " +
                      std::to_string(c.height) + ") lies wholly off the 320 x 240 screen"),
              c.off)
        << g_pendingLogText;
  }
}

}  // namespace

// The sprite-profile reader: sections, keys and values as the sprite loader looks them up.
#include "display/motion/sprite_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kProfile[] =
    "top=before any header\r\n"
    "[Source]\r\n"
    "  List_Max  = \"12\" \r\n"
    "1=.\\a.png\n"
    "\n\r\n"
    "a=b=c\n"
    "noequals\n"
    "[]\n"
    "[broken\n"
    "#list_max=3\n"
    "[Motion]\n"
    "# comment\n"
    "1=m.ssad\n"
    "[ motion ]\n"
    "1=second.ssad\n"
    "list_max=7\n"
    "[Quoted]\n"
    "list_max= -3x\n"
    "q=\"\"\"\n"
    "[Empty]\n"
    "list_max=\n";

TEST(SpriteProfileTest, LooksUpSectionsKeysAndValues) {
  ParseProfileText(std::string(kProfile, sizeof(kProfile) - 1) + std::string(1, '\0') +
                   "[Hidden]\nx=1\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"", "top", "before any header"},
      {"source", "LIST_MAX", "12"},
      {"Source", "1", ".\\a.png"},
      {"Source", "a", "b=c"},
      {"Source", "noequals", ""},
      // "[]" and an unterminated header open no section, so what follows stays in [Source].
      {"Source", "#list_max", ""},
      {"Motion", "1", "m.ssad"},  // the first of two sections with one name wins
      {"Motion", "# comment", ""},
      {"Quoted", "q", "\""},
      {"Missing", "1", ""},
      {"Hidden", "x", ""},  // a zero byte ends the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetProfileValue(c.section, c.key), c.value) << c.section << "/" << c.key;
  }
  EXPECT_EQ(FindProfileSection("broken"), -1);

  struct CountCase {
    const char* section;
    int count;
  } counts[] = {
      {"Source", 12}, {"Motion", 100}, {"Quoted", -3}, {"Empty", 0}, {"Missing", 100}, {"", 100},
  };
  for (const CountCase& c : counts) EXPECT_EQ(GetProfileListCount(c.section), c.count) << c.section;

  FreeProfile();
  EXPECT_TRUE(g_profileSections.empty());
  EXPECT_EQ(GetProfileValue("Source", "1"), "");
}

TEST(SpriteProfileTest, HashFoldsCaseSkipsBlanksAndWraps) {
  EXPECT_EQ(ProfileNameHash("ab"), 2 * 'a' + 'b');
  EXPECT_EQ(ProfileNameHash("A B"), ProfileNameHash("ab"));
  EXPECT_EQ(ProfileNameHash("\xff"), -1);
  // 40 characters overflow 32 bits many times over; the sum wraps instead of trapping.
  EXPECT_EQ(ProfileNameHash(std::string(40, 'z')), static_cast<int32_t>(0xFFFFFF86u));
}

TEST(SpriteProfileTest, KeysAndValuesAreBounded) {
  const std::string longKey(300, 'k');
  ParseProfileText("[S]\n" + longKey + "=" + std::string(2000, 'v') + "\n");
  ASSERT_EQ(g_profileSections[1].entries.size(), 1u);
  EXPECT_EQ(g_profileSections[1].entries[0].key.size(), kProfileNameMax);
  EXPECT_EQ(GetProfileValue("S", longKey.substr(0, kProfileNameMax)).size(), kProfileValueMax);
  ParseProfileText("[S]\nlist_max=99999999999999999999\n");
  EXPECT_EQ(GetProfileListCount("S"), 2147483647);
  FreeProfile();
}

}  // namespace

// Where the old-style statements' pictures land on a 1280 x 720 screen whose camera centre is the
// screen's centre and whose pictures are placed by their pivots: read from the drawn pixels.
#include <string>

#include "state_fixture.h"

namespace {

constexpr KitPixel kGrey{90, 90, 90, 255};
constexpr KitPixel kBlue{0, 0, 255, 255};
constexpr KitPixel kRed{255, 0, 0, 255};

class LegacyCharacterPlacement : public StateFixture {
 protected:
  LegacyCharacterPlacement() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    std::filesystem::create_directories(folder_ / "data/chara");
    WritePng((folder_ / "data/bg/wide.png").string(), 1280, 720, kGrey);
    WritePng((folder_ / "data/chara/mina.png").string(), 300, 40, kBlue);
    WritePng((folder_ / "data/chara/sota.png").string(), 300, 40, kRed);
  }
  // Runs frames until N holds the value, then lets fades and glides end.
  void RunUntil(double n) {
    for (int i = 0; i < 300 && Var("N") != n; ++i) Frames(1);
    ASSERT_EQ(Var("N"), n);
    Frames(40);
  }
  KitPixel At(int x, int y) const { return KitTestReadPixel(screen_, x, y); }
  // The picture covers exactly columns left .. left + 299 of the middle row.
  void ExpectSpan(int left, KitPixel colour) {
    SCOPED_TRACE("picture from column " + std::to_string(left));
    EXPECT_EQ(At(left, 360), colour);
    EXPECT_EQ(At(left + 299, 360), colour);
    EXPECT_NE(At(left - 1, 360), colour);
    EXPECT_NE(At(left + 300, 360), colour);
  }
};

TEST_F(LegacyCharacterPlacement, CharactersStandCentredOnTheirShareOfTheScreen) {
  MakeHost({{"a.txt",
             "BG \"bg\\wide.png\"\n"
             "CHARA 1, \"chara\\mina.png\"\n"
             "N = 1\n"
             "WAITMS 1500\n"
             "CHARA 2, \"chara\\sota.png\"\n"
             "N = 2\n"
             "WAITMS 1500\n"
             "END\n"}});
  RunUntil(1);
  // The background fills the screen; one character stands in the middle.
  EXPECT_EQ(At(0, 0), kGrey);
  EXPECT_EQ(At(1279, 719), kGrey);
  ExpectSpan(640 - 150, kBlue);

  // A second one comes: the two stand centred at 426 and 852.
  RunUntil(2);
  ExpectSpan(426 - 150, kBlue);
  ExpectSpan(852 - 150, kRed);
  EXPECT_EQ(At(640, 360), kGrey);
}

}  // namespace

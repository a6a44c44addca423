// The gallery, scene-data and extras statements, dotted and legacy, run by the main object's
// frames: the gallery entries and scene records they declare in the global flags, the screens
// they open, and the statement after a legacy list that runs on to the next line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter_fixture.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/global_flag.h"
#include "system/extras/scene_system2.h"

namespace {

class GalleryStatements : public Interpreter {
 protected:
  CGlobalFlag& Flags() { return main_->globalFlag; }
  // The image names of each variant of the entry; empty when the entry is missing.
  std::vector<std::vector<std::string>> Entry(int32_t entry) {
    std::vector<std::vector<std::string>> names;
    if (const std::vector<GalleryVariant>* variants = Flags().galleryEntries.Find(entry)) {
      for (const GalleryVariant& variant : *variants) {
        names.emplace_back();
        for (const GalleryImage& image : variant) names.back().push_back(image.name);
      }
    }
    return names;
  }
  using Names = std::vector<std::vector<std::string>>;
};

TEST_F(GalleryStatements, LegacyListsGoOnOverLinesAndHandTheNextStatementOn) {
  Load(
      "SETGALLERYDATAALL \"A.png\",\n"
      "  \"b.png\",\n"
      "  \"c.png\"\n"
      "ADDGALLERYDATA \"x.png\"\n"
      "  ,\"y.png\"\n"
      "WINDOWCLOSE\n"
      "SETGALLERYDATA 7, \"s.png\"\n"
      "SCENEREPLAY.DATA.ADD(\"L1\", \"t1.png\")\n"
      "SETSCENEREPLAYDATAALL \"L2\", \"t2.png\"\n"
      "  , \"L3\", \"t3.png\"\n"
      "ADDSUBSCENEDATA P, \"L4\", 1, 2, \"t4.png\"\n"
      "DONE = 1\n"
      "END\n");
  Frame();
  // ADDGALLERYDATA empties the entry at the counter, which SETGALLERYDATAALL left at 0.
  EXPECT_EQ(Entry(0), (Names{{"x.png"}, {"y.png"}}));
  EXPECT_EQ(Entry(1), (Names{{"b.png"}}));
  EXPECT_EQ(Entry(2), (Names{{"c.png"}}));
  EXPECT_EQ(Entry(7), (Names{{"s.png"}}));
  EXPECT_EQ(host_->windowCloses, 1);
  ASSERT_EQ(Flags().sceneReplayRecords.size(), 4u);
  const SceneReplayRecord& first = Flags().sceneReplayRecords[0];
  EXPECT_EQ(first.label, "L1");
  EXPECT_EQ(first.image, "t1.png");
  EXPECT_EQ(first.seenKey, "L1");
  EXPECT_EQ(Flags().sceneReplayRecords[2].label, "L3");
  const SceneReplayRecord& child = Flags().sceneReplayRecords[3];
  EXPECT_EQ(child.label, "L4");
  EXPECT_EQ(child.image, "t4.png");
  EXPECT_EQ(child.seenKey, "L4");
  EXPECT_EQ(child.parent, "P");
  EXPECT_EQ(child.x, 1);
  EXPECT_EQ(child.y, 2);
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(GalleryStatements, EntriesFollowTheCounterAndPartKeys) {
  Load(
      "ADDGALLERYDATA \"a.png\"\n"
      "ADDGALLERYDATA \"b.png\"\n"
      "RESETGALLERYDATA\n"
      "GALLERY.DATA.ADD(\"C.png\", \"d.png\")\n"
      "GALLERY.DATA.ADD()\n"
      "GALLERY.DATA.PART.ADD(\"K.png\", \"p1.png\", 3, 4)\n"
      "GALLERY.DATA.PART.ADD(\"K.png\", \"p2.png\", 5, 6, \"P3.png\")\n"
      "GALLERY.DATA.PART.ADD(\"L.png\", \"q.png\", 7, 8)\n"
      "END\n");
  Frame();
  EXPECT_EQ(Entry(0), (Names{{"c.png"}, {"d.png"}}));
  EXPECT_EQ(Entry(1), Names{});
  // The parts keep their names as written; the key picture is lower-cased.
  EXPECT_EQ(Entry(2), (Names{{"k.png"}, {"p1.png"}, {"p2.png", "P3.png"}}));
  EXPECT_EQ(Entry(3), (Names{{"l.png"}, {"q.png"}}));
  const GalleryVariant& parts = (*Flags().galleryEntries.Find(2))[2];
  EXPECT_EQ(parts[0].x, 5);
  EXPECT_EQ(parts[0].y, 6);
  EXPECT_EQ(parts[1].x, 0);
  EXPECT_EQ(host_->galleryCounter, 3);

  Load("GALLERY.DATA.RESET()\nGALLERY.DATA.PART.ADD(\"M.png\")\nEND\n");
  Frame();
  EXPECT_EQ(Entry(0), (Names{{"m.png"}, {}}));
  EXPECT_EQ(host_->lastGalleryPartKey, "M.png");
}

TEST_F(GalleryStatements, SceneListsOpenAtTheirLabelAndGalleriesStopTheFrame) {
  Load(
      "SCENEOPEN START\n"
      "SCENEREPLAY.OPEN(MISSING)\n"
      "END\n"
      "LABEL START\n"
      "END\n");
  Frame();
  ASSERT_NE(host_->sceneList, nullptr);
  EXPECT_GT(host_->sceneList->returnLine, 0);
  EXPECT_NE(Log().find("MISSING:"), std::string::npos);
  EXPECT_FALSE(Has("MISSING:"));

  host_->scriptsRunning = 1;
  Load("SCENECLOSE\nGALLERYOPEN\nEXTRA.OPEN()\nGALLERYSYSTEM\nDONE = 1\nEND\n");
  Frame();
  EXPECT_EQ(host_->sceneList, nullptr);
  EXPECT_NE(host_->gallery, nullptr);
  EXPECT_EQ(Var("DONE"), 0.0);
  // The older gallery holds the script until cancel has faded the screen to black.
  Frames(20);
  EXPECT_EQ(Var("DONE"), 0.0);
  KitTestKeyDown(kKeyEscape);
  Frame();
  KitTestKeyUp(kKeyEscape);
  Frames(60);
  EXPECT_EQ(Var("DONE"), 1.0);
}

}  // namespace

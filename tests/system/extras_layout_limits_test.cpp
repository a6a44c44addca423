// The gallery, scene and medal screens over layout files whose numbers sit at the int limits, at
// -1 or are no integers at all: each number is held within the drawing limit as it is read, and
// each screen opens and draws its frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_fixture.h"
#include "base/files/folders.h"
#include "base/float_to_int.h"
#include "base/task.h"
#include "settings/global_flag.h"
#include "support/pixels.h"
#include "support/quiet_system_host.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/medal_system.h"
#include "system/extras/scene_system2.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_main_links.h"

namespace {

// Opens the gallery, scene and medal screens on layout files that carry one extreme number in
// every numeric attribute. The fixture writes the thumbnails and fills the flags with entries and
// scenes, while this host supplies four medals, so each grid has cells to place. For each value
// the three files are rewritten, then each screen is built, which reads its file, checked, run for
// a few frames and deleted. The files must be written before the screens are constructed.
class MedalHost : public QuietSystemHost {
 public:
  bool Medal(int32_t n, SystemMedal* medal) const override {
    if (n >= 4) return false;
    if (medal) *medal = SystemMedal{"medal", "thumbnail/a.png", "thumbnail/a.png", ""};
    return true;
  }
};

// Every number the three layouts give, written as `value`.
std::string Grid(const std::string& name, const std::string& value, const std::string& extra) {
  // Quoted once here, so the same value lands in every numeric attribute and any grid field can be
  // checked against one expected number.
  const std::string v = "\"" + value + "\"";
  return "<" + name + " x=" + v + " y=" + v + " stepx=" + v + " stepy=" + v + " column=" + v +
         " row=" + v + " cgfolder=\"cg\\\">" + "<next file=\"thumbnail/a.png\" x=" + v + " y=" + v +
         "/><prev file=\"thumbnail/a.png\" x=" + v + " y=" + v + "/>" + extra + "</" + name + ">";
}

class ExtrasLayoutLimits : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    previousHost_ = g_systemHost;
    // The global points into the fixture, so TearDown must put the old host back before the
    // fixture is destroyed.
    g_systemHost = &host_;
    data_ = folder_ / "data";
    std::filesystem::create_directories(data_ / "thumbnail");
    g_dataFolder = data_.string() + "/";
    WritePng((data_ / "thumbnail/a.png").string(), 40, 30, {90, 90, 90, 255});
    WritePng((data_ / "thumbnail/empty.png").string(), 40, 30, {90, 90, 90, 255});
    settings_->galleryFile = "gallery.xml";
    settings_->sceneFile = "scene.xml";
    settings_->systemFile = "system.xml";
    CGlobalFlag& flags = main_->globalFlag;
    // Six entries share one picture, so the single seen key "a" set after the loop opens them all;
    // each scene needs its own key.
    for (int n = 0; n < 6; ++n) {
      flags.AddGalleryVariant(n, 0, 0, "a.png");
      SceneReplayRecord record;
      record.label = "s" + std::to_string(n);
      record.image = "thumbnail\\a.png";
      record.seenKey = record.label;
      flags.sceneReplayRecords.push_back(record);
      flags.seenScenes[record.label] = 1;
    }
    flags.seenPictures["a"] = 1;
  }
  // A failed ASSERT returns from the test before its delete, so a grid may still be in the task
  // list here.
  void TearDown() override {
    DeleteTasksOfKind(CThumbnailSelect::kKind);
    g_systemHost = previousHost_;
    MainFixture::TearDown();
    g_dataFolder.clear();
  }
  // The temporary stream closes at the end of the statement, so the whole text is on disk before a
  // screen opens the file.
  void Write(const char* name, const std::string& text) { std::ofstream(data_ / name) << text; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }

  MedalHost host_;
  CSystemHost* previousHost_ = nullptr;
  std::filesystem::path data_;
};

void ExpectHeld(const CThumbnailSelect& grid) {
  // Positions and steps may be negative, so they are held on both sides.
  for (const int32_t v : {grid.originX, grid.originY, grid.stepX, grid.stepY, grid.nextX,
                          grid.nextY, grid.prevX, grid.prevY}) {
    EXPECT_LE(v, kDrawLimit);
    EXPECT_GE(v, -kDrawLimit);
  }
  // Columns and rows have a floor of 1, unlike the positions: a value of -1 is a valid x but would
  // leave a page without cells.
  EXPECT_GE(grid.columns, 1);
  EXPECT_LE(grid.columns, CThumbnailSelect::kMaxCellsPerAxis);
  EXPECT_GE(grid.rows, 1);
  EXPECT_LE(grid.rows, CThumbnailSelect::kMaxCellsPerAxis);
}

TEST_F(ExtrasLayoutLimits, NumbersAtTheLimitsAreHeldAndEveryScreenDraws) {
  struct Case {
    const char* value;
    int32_t held;  // what x becomes
  };
  // 2000000000 fits in an int, yet one step added to the origin would give 4000000000 and
  // overflow. The twenty-digit value is too large even for 64 bits and still ends at the limit.
  // "NaN" has no digits and reads as 0, while "1e30" is read up to the letter and gives 1.
  const Case cases[] = {
      {"2147483647", kDrawLimit},
      {"-2147483648", -kDrawLimit},
      {"2000000000", kDrawLimit},
      {"99999999999999999999", kDrawLimit},
      {"-1", -1},
      {"NaN", 0},
      {"1e30", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string v = "\"" + std::string(c.value) + "\"";
    Write("gallery.xml",
          Grid("cgmode", c.value,
               "<achievement font=\"thumbnail/a.png\" division=\"10\" x=" + v + " y=" + v +
                   " width=" + v + " skip=" + v + " zerosuppress=" + v + "/>"));
    Write("scene.xml", Grid("scenemode", c.value, ""));
    // The medal grid sits inside the system file's own root element, while the other two grids are
    // the root of their files.
    Write("system.xml", "<system>" + Grid("medalmode", c.value, "") + "</system>");

    auto* gallery = new CGallerySystem2();
    ASSERT_NE(gallery->grid, nullptr);
    EXPECT_EQ(gallery->grid->originX, c.held);
    ExpectHeld(*gallery->grid);
    // Reading held values is not enough: drawing multiplies steps by cell positions and adds the
    // origin, so frames are run as well.
    Frames(4);
    delete gallery;

    auto* scenes = new CSceneSystem2(0);
    ASSERT_NE(scenes->grid, nullptr);
    // Each screen is checked on a different field, originX, stepY and nextX, which all come from
    // the same value and must be held alike.
    EXPECT_EQ(scenes->grid->stepY, c.held);
    ExpectHeld(*scenes->grid);
    Frames(4);
    delete scenes;

    auto* medals = new CMedalSystem();
    ASSERT_NE(medals->grid, nullptr);
    EXPECT_EQ(medals->grid->nextX, c.held);
    ExpectHeld(*medals->grid);
    Frames(4);
    delete medals;
  }
}

}  // namespace

// The click-map, icon, popup and water-gun tests: the main object's frames run the story's
// threads over a data folder the test fills, and the mouse is moved and pressed as the player
// would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/testing.h"
#include "script/interpreter_fixture.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

class ClickFixture : public Interpreter {
 protected:
  void TearDown() override {
    ShutdownTaskSystem();
    Interpreter::TearDown();
  }

  // Runs the lines for a frame; N is 1 once the statement after them ran.
  void Run(const std::string& lines) {
    host_->scriptsRunning = 1;
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  // A left click at the point: pressed for a frame, let go, and a frame for what follows.
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    Frame();
    KitTestSetMouseButtons(0);
    Frames(2);
  }
  // A picture of the data folder, made of rectangles of colour on a transparent ground.
  struct Patch {
    int x, y, w, h;
    KitPixel colour;
  };
  void WritePicture(const std::string& name, int w, int h, std::initializer_list<Patch> patches) {
    const std::filesystem::path path = game_.Path() / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> dots(static_cast<size_t>(w) * h * 4, 0);
    for (const Patch& patch : patches) {
      for (int y = patch.y; y < patch.y + patch.h; ++y) {
        for (int x = patch.x; x < patch.x + patch.w; ++x) {
          uint8_t* dot = &dots[(static_cast<size_t>(y) * w + x) * 4];
          dot[0] = patch.colour.r;
          dot[1] = patch.colour.g;
          dot[2] = patch.colour.b;
          dot[3] = patch.colour.a;
        }
      }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(
        png_image_write_to_file(&image, path.string().c_str(), 0, dots.data(), 0, nullptr));
  }

  TempFolder game_{"widgets_click", true};
  DataFolders folders_{"data"};
};

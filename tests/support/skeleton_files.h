// A skeleton small enough to read at a glance, for tests that load one as a layer or a face:
// "<stem>.atlas" over a 2 x 2 white page and "<stem>.json" whose one slot shows a 2 x 2 region,
// with the named skins beside "default" and the animations "idle", "walk" and "wave" (a second
// each).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/pixels.h"
#include "support/temp_folder.h"

inline void WriteSkeleton(const TempFolder& folder, const std::string& stem,
                          const std::vector<std::string>& skins) {
  const std::string page = std::filesystem::path(stem + ".png").filename().string();
  folder.Write(stem + ".atlas", "\n" + page +
                                    "\nsize: 2,2\nformat: RGBA8888\nfilter: Nearest,Nearest\n"
                                    "repeat: none\ndot\n  xy: 0, 0\n  size: 2, 2\n");
  WritePng(folder / (stem + ".png"), 2, 2, KitPixel{255, 255, 255, 255});
  std::string json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
    "slots":[{"name":"body","bone":"root","attachment":"dot"}],
    "skins":[{"name":"default","attachments":{"body":{"dot":{"width":2,"height":2}}}})";
  for (const std::string& skin : skins) json += R"(,{"name":")" + skin + R"(","attachments":{}})";
  json += "],\"animations\":{";
  const char* separator = "";
  for (const char* animation : {"idle", "walk", "wave"}) {
    json += std::string(separator) + "\"" + animation +
            R"(":{"bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":10}]}}})";
    separator = ",";
  }
  folder.Write(stem + ".json", json + "}}");
}

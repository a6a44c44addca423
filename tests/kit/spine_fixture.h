// Atlases and skeleton reading for the skeleton runtime's tests: page textures stand in as a
// token, and two small atlases (3.8 and 4.x layouts) hold the regions "red" and "blue".
#pragma once

#include <memory>
#include <string>

#include "kit/spine.h"

inline int g_pageToken = 0;

inline SpineTextureHooks Hooks() {
  return {[](const std::string&, int* w, int* h) -> void* {
            *w = 8;
            *h = 4;
            return &g_pageToken;
          },
          [](void*) {}};
}

inline std::unique_ptr<SpineAtlas> Atlas(const std::string& text, std::string* error = nullptr) {
  std::string ignored;
  return SpineAtlas::Parse(text.data(), text.size(), "", Hooks(), error ? error : &ignored);
}

// An 8 x 4 page: "red" on the left half, "blue" on the right.
inline constexpr char kAtlas38[] =
    "\ns.png\nsize: 8,4\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
    "red\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n"
    "blue\n  rotate: false\n  xy: 4, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";
inline constexpr char kAtlas4[] =
    "s.png\nsize:8,4\nfilter:Nearest,Nearest\npma:true\nred\nbounds:0,0,4,4\nblue\nbounds:4,0,4,"
    "4\n";

inline std::unique_ptr<SpineSkeletonData> Read(const SpineAtlas& atlas, const std::string& json,
                                               std::string* error = nullptr) {
  std::string ignored;
  return ReadSpineSkeletonJson(json.data(), json.size(), atlas, 1.0f, error ? error : &ignored);
}

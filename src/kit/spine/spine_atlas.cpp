// Text atlases: pages (an image name, then its settings) and the regions cut from them, in the
// older indented layout ("xy:", "size:", "orig:", "offset:") and the newer one ("bounds:",
// "offsets:", "rotate:90").
#include <charconv>
#include <string_view>

#include "kit/spine.h"

namespace {

// Turns atlas text into pages and regions and looks regions up by name. Parse walks the text once,
// line by line, with two flags deciding whether a line opens a page, opens a region or sets a
// value on the latest one. After the whole text has been read, it loads the page textures, checks
// each region against its page and works out texture coordinates, so a syntax error costs no
// texture load. The atlas keeps the hooks and hands its textures back through them when destroyed.
constexpr size_t kMaxAtlasSize = 8u << 20;
constexpr size_t kMaxAtlasPages = 256;
constexpr size_t kMaxAtlasRegions = 65536;
constexpr int kMaxAtlasCoordinate = 1 << 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Lines are split at '\n' alone, so a file with CRLF endings leaves a '\r' here that would
  // otherwise become part of names and numbers.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Up to four comma-separated integers; false when one is no number or out of bounds.
bool ReadInts(std::string_view text, int* out, int count) {
  for (int i = 0; i < count; ++i) {
    const size_t comma = text.find(',');
    const std::string_view part = Trim(text.substr(0, comma));
    const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), out[i]);
    // The number must fill the whole part: "12px" fails, and so does the empty part in "1,,2".
    if (error != std::errc() || last != part.data() + part.size() ||
        out[i] < -kMaxAtlasCoordinate || out[i] > kMaxAtlasCoordinate) {
      return false;
    }
    // Running out of commas is success just at the last wanted value: "4,8" passes for two values
    // and fails for four. Values beyond the wanted count are ignored.
    if (comma == std::string_view::npos) return i == count - 1;
    text.remove_prefix(comma + 1);
  }
  return true;
}

bool ApplyRegionKey(SpineAtlasRegion& region, std::string_view key, std::string_view value) {
  // Values land here first, so a line that fails to parse leaves the region's fields untouched.
  int v[4] = {};
  if (key == "xy") {
    if (!ReadInts(value, v, 2)) return false;
    region.x = v[0];
    region.y = v[1];
  } else if (key == "size") {
    if (!ReadInts(value, v, 2)) return false;
    region.width = v[0];
    region.height = v[1];
  } else if (key == "bounds") {
    if (!ReadInts(value, v, 4)) return false;
    region.x = v[0];
    region.y = v[1];
    region.width = v[2];
    region.height = v[3];
  } else if (key == "orig") {
    if (!ReadInts(value, v, 2)) return false;
    region.originalWidth = v[0];
    region.originalHeight = v[1];
  } else if (key == "offset") {
    if (!ReadInts(value, v, 2)) return false;
    region.offsetX = v[0];
    region.offsetY = v[1];
  } else if (key == "offsets") {
    if (!ReadInts(value, v, 4)) return false;
    region.offsetX = v[0];
    region.offsetY = v[1];
    region.originalWidth = v[2];
    region.originalHeight = v[3];
  } else if (key == "rotate") {
    region.rotated = value == "true" || value == "90";
  }
  return true;  // index, split, pad and unknown keys change nothing drawn here
}

// A page name is one line of printable text: control characters mean the file is no atlas.
bool IsPageName(std::string_view name) {
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters;
    // the cast lets UTF-8 names through.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

// Whether the region's packed rectangle lies inside its page, when the page's size is known.
bool FitsPage(const SpineAtlasRegion& region, const SpineAtlasPage& page) {
  if (region.width < 0 || region.height < 0) return false;
  // With either page dimension unknown there is nothing to measure against, so the position goes
  // unchecked; negative sizes are refused above in any case.
  if (page.width <= 0 || page.height <= 0) return true;
  const int packedWidth = region.rotated ? region.height : region.width;
  const int packedHeight = region.rotated ? region.width : region.height;
  // ReadInts keeps each value within 1 << 20 either way, so these sums cannot overflow an int.
  return region.x >= 0 && region.y >= 0 && region.x + packedWidth <= page.width &&
         region.y + packedHeight <= page.height;
}

void FinishRegion(SpineAtlasRegion& region, const SpineAtlasPage& page) {
  // No original size given means nothing was trimmed, so the packed size stands in for it.
  if (region.originalWidth == 0 && region.originalHeight == 0) {
    region.originalWidth = region.width;
    region.originalHeight = region.height;
  }
  // An unknown page size divides by 1, which leaves the coordinates in pixels and avoids a
  // division by zero.
  const float w = static_cast<float>(page.width > 0 ? page.width : 1);
  const float h = static_cast<float>(page.height > 0 ? page.height : 1);
  // A rotated region is stored on its side, so its sides swap on the page. At 10,20 with size
  // 30x50 on a 100x200 page it covers 50x30 pixels: u 0.1 to 0.6, v 0.1 to 0.25.
  const int packedWidth = region.rotated ? region.height : region.width;
  const int packedHeight = region.rotated ? region.width : region.height;
  region.u = static_cast<float>(region.x) / w;
  region.v = static_cast<float>(region.y) / h;
  region.u2 = static_cast<float>(region.x + packedWidth) / w;
  region.v2 = static_cast<float>(region.y + packedHeight) / h;
}

}  // namespace

// Also runs when Parse gives up after loading some textures, since the unfinished atlas is
// destroyed on return.
SpineAtlas::~SpineAtlas() {
  for (SpineAtlasPage& page : pages) {
    if (page.texture && hooks_.unload) hooks_.unload(page.texture);
  }
}

std::unique_ptr<SpineAtlas> SpineAtlas::Parse(const char* text, size_t size,
                                              const std::string& folder,
                                              const SpineTextureHooks& hooks, std::string* error) {
  if (size > kMaxAtlasSize) {
    *error = "the atlas file is too large";
    return nullptr;
  }
  auto atlas = std::make_unique<SpineAtlas>();
  // Set before any texture is loaded, so the destructor can unload them on every later exit.
  atlas->hooks_ = hooks;
  std::string_view rest(text, size);
  bool expectPage = true;
  bool inRegion = false;
  int lineNumber = 0;
  // Two entries per page, in page order. They wait here because a loaded texture's own size takes
  // precedence.
  std::vector<int> declaredSize;  // per page, from its "size:" line
  auto fail = [&](const char* what) {
    *error = "atlas line " + std::to_string(lineNumber) + ": " + what;
    return nullptr;
  };
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    // A last line without '\n' must consume everything left: npos + 1 wraps to 0 and the loop
    // would never end.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++lineNumber;
    if (line.empty()) {
      // A blank line makes the next line without a colon a page name; without one it names a
      // region. The first line of the text needs no blank before it.
      expectPage = true;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      if (expectPage) {
        if (atlas->pages.size() >= kMaxAtlasPages) return fail("too many pages");
        if (!IsPageName(line)) return fail("a page name that is no text");
        atlas->pages.push_back({std::string(line), 0, 0, nullptr});
        declaredSize.insert(declaredSize.end(), {0, 0});
        expectPage = false;
        inRegion = false;
      } else {
        if (atlas->pages.empty()) return fail("a region before any page");
        if (atlas->regions.size() >= kMaxAtlasRegions) return fail("too many regions");
        SpineAtlasRegion region;
        region.name = std::string(line);
        region.page = static_cast<int>(atlas->pages.size()) - 1;
        atlas->regions.push_back(std::move(region));
        inRegion = true;
      }
      continue;
    }
    if (atlas->pages.empty()) return fail("settings before any page");
    // A setting also ends the wait for a page name, so the next bare line becomes a region.
    expectPage = false;
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // "size" means the packed size inside a region and the page size before the first region.
    // Other page settings are skipped.
    if (inRegion) {
      if (!ApplyRegionKey(atlas->regions.back(), key, value)) return fail("a bad region value");
    } else if (key == "size") {
      int v[2] = {};
      if (!ReadInts(value, v, 2)) return fail("a bad page size");
      declaredSize[declaredSize.size() - 2] = v[0];
      declaredSize[declaredSize.size() - 1] = v[1];
    }
  }
  for (size_t i = 0; i < atlas->pages.size(); ++i) {
    SpineAtlasPage& page = atlas->pages[i];
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += page.name;
    int width = 0, height = 0;
    // Without a load hook, or when it returns null, the page stays without a texture and the
    // declared size is used.
    if (hooks.load) page.texture = hooks.load(path, &width, &height);
    // Each dimension falls back to the declared one separately, so a loader may report one and
    // leave the other at 0.
    page.width = page.texture && width > 0 ? width : declaredSize[i * 2];
    page.height = page.texture && height > 0 ? height : declaredSize[i * 2 + 1];
  }
  for (SpineAtlasRegion& region : atlas->regions) {
    const SpineAtlasPage& page = atlas->pages[region.page];
    if (!FitsPage(region, page)) {
      *error = "region \"" + region.name + "\" lies outside its page " + page.name;
      return nullptr;
    }
    FinishRegion(region, page);
  }
  return atlas;
}

// Scans in file order, so the first of several regions with the same name wins; null when none
// matches. The pointer refers into the atlas's own list and must not outlive it.
const SpineAtlasRegion* SpineAtlas::FindRegion(const std::string& name) const {
  for (const SpineAtlasRegion& region : regions) {
    if (region.name == name) return &region;
  }
  return nullptr;
}

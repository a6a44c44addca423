// Loading what an effect names: its textures as graphs, its model and curve files decoded, each
// file bounded and read once.
#include "kit/effect/effect_resources.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/charset.h"
#include "kit/default_init_allocator.h"
#include "kit/draw/graph_store.h"
#include "kit/effect/effect_resource_cache.h"
#include "kit/effect/read/effect_reader.h"
#include "kit/file.h"
#include "kit/image/image_decode.h"
#include "kit/log_text.h"
#include "kit/system.h"

namespace {

// What one file may be, and one effect's files together, so that the whole load of an effect
// with everything it names stays well under 100 ms on the frame thread, the first in a process
// too: on this kind of machine a page of memory new to the process costs some 20 to 40 us, so
// what the files decode to counts as much as decoding them.
//
// A texture's pixels. The sample's effects draw with pictures of 64x64 to 128x128, and the
// editor's with pictures of that kind (particles, streaks, rings, flipbook sheets); 262,144
// pixels (512x512, or a strip of 2048x128) leaves room for sheets of 16 such cells, takes 1 MiB
// and decodes in a few milliseconds (some 9 ms for a JPEG of noise, the dearest kind). Its file
// is at most those pixels stored plainly (a 16-bit PNG that does not pack) and its header.
constexpr int64_t kMaxTexturePixels = int64_t{512} * 512;
constexpr int64_t kMaxTextureBytes = int64_t{3} << 20;
// A progressive JPEG is decoded once a scan: encoders write 10 scans or fewer (6 for grey), and a
// file of hundreds would hold the load for a tenth of a second and more.
constexpr int64_t kMaxTextureScans = 16;
// A model's vertices and faces are bounded by its reader; a file holding the most of both in the
// largest layout, over the most frames, is some 1.4 MB.
constexpr int64_t kMaxModelBytes = int64_t{2} << 20;
// A curve's points and knots are bounded by its reader: some 160 KB at most.
constexpr int64_t kMaxCurveBytes = int64_t{256} << 10;

// One effect: two of the largest textures, models and curves, or more smaller ones: at most some
// 3.5 MB decoded, read from at most 8 MiB of files. The editor's effects name a handful of files;
// the sample's name at most three textures of 128x128, some 50,000 pixels.
constexpr EffectFileCost kEffectMost = {
    int64_t{8} << 20,             // bytes read
    2 * kMaxTexturePixels,        // pixels
    2 * kEffectMaxModelVertices,  // model vertices
    2 * kEffectMaxModelFaces,     // model faces
    2 * kEffectMaxCurvePoints,    // curve points
};
constexpr const char* kMeasureUnits[] = {"bytes", "pixels", "model vertices", "model faces",
                                         "curve points"};
static_assert(std::size(kMeasureUnits) == kEffectFileMeasures);
// Names looked up, each a search of the game's folders (some 0.3 ms for a name found nowhere):
// the editor's effects name at most 8 files (Benediction.efk), a hostile one may name 3,072.
constexpr int64_t kMaxEffectNames = 32;

enum class FileKind { kTexture, kModel, kCurve };

const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kTexture:
      return "texture";
    case FileKind::kModel:
      return "model";
    case FileKind::kCurve:
      break;
  }
  return "curve";
}

int64_t MaxBytes(FileKind kind) {
  switch (kind) {
    case FileKind::kTexture:
      return kMaxTextureBytes;
    case FileKind::kModel:
      return kMaxModelBytes;
    case FileKind::kCurve:
      break;
  }
  return kMaxCurveBytes;
}

// Why a stored name may not be read, whatever resolver is installed; null when it may. Names are
// relative to the effect's folder: no root, no drive, and no 0 that would end the name early.
const char* NameRefused(const std::string& name) {
  if (name.find('\0') != std::string::npos) return "the name holds a 0 character";
  if (name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) {
    return "an absolute name leads out of the effect's folder";
  }
  return nullptr;
}

// The effect's folder joined with a stored name, its "." and ".." steps taken within the folder's
// own path ("fx\" + "..\Texture\a.png" is "Texture\a.png"); false when they climb above the
// start of that path or step back over a ".." the folder holds. `climbs` says whether any ".."
// was taken.
bool JoinWithin(const std::string& folder, const std::string& name, std::string* joined,
                bool* climbs) {
  std::string out = folder;
  *climbs = false;
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('\\', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      out.append(part);
      if (end != name.size()) out += '\\';
      continue;
    }
    *climbs = true;
    // `out` is empty or ends with a separator: drop its last folder.
    const std::string_view kept(out.data(), out.empty() ? 0 : out.size() - 1);
    const size_t cut = kept.find_last_of("/\\");
    const std::string_view last = kept.substr(cut == std::string_view::npos ? 0 : cut + 1);
    if (last.empty() || last == "." || last == "..") return false;
    out.resize(cut == std::string_view::npos ? 0 : cut + 1);
  }
  *joined = std::move(out);
  return true;
}

// The effect's folder with its final separator; empty for a bare file name.
std::string FolderOf(const std::string& name) {
  const size_t end = name.find_last_of("/\\");
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// One effect's load: where its names are found, the files it holds so far and what they come to,
// and the files that failed already, so that a name listed twice is tried and reported once.
struct ResourceLoad {
  ResourceLoad(const std::string& effectName, const EffectNameResolver& resolver,
               EffectResourceCache& cache, EffectResources& out)
      : effectName(effectName),
        folder(FolderOf(effectName)),
        resolver(resolver),
        cache(cache),
        out(out) {}

  const std::string& effectName;
  std::string folder;
  const EffectNameResolver& resolver;
  EffectResourceCache& cache;
  EffectResources& out;
  std::set<std::string> failed;
  // The path each joined name resolved to (empty: refused or found nowhere).
  std::map<std::string, std::string> resolved;
  // The files taken, by what they are read as and their path.
  std::map<std::string, std::shared_ptr<const EffectNamedFile>> held;
  EffectFileCost total{};
  // Set once a file would take the effect past one of its bounds: nothing more is loaded.
  bool stopped = false;

  void Report(const std::string& name, const char* what, const std::string& reason) {
    if (!failed.insert(name).second) return;
    KitLog(kKitLogError, "effect %s: %s %s: %s", effectName.c_str(), what, name.c_str(),
           reason.c_str());
  }

  // The one line an effect past its bound gives.
  void Stop(const std::string& path, const char* what, int64_t most, const char* unit) {
    stopped = true;
    KitLog(kKitLogError,
           "effect %s: %s %s and the files named after it are not loaded: an effect's files may "
           "come to %" PRId64 " %s",
           effectName.c_str(), what, path.c_str(), most, unit);
  }

  // False, the load stopped, when `cost` would take the effect past a bound.
  bool Fits(const std::string& path, const char* what, const EffectFileCost& cost) {
    for (int m = 0; m < kEffectFileMeasures; ++m) {
      if (cost[m] > kEffectMost[m] - total[m]) {
        Stop(path, what, kEffectMost[m], kMeasureUnits[m]);
        return false;
      }
    }
    return true;
  }

  // The path the file source opens for a stored name; empty when it may not be read. A refusal
  // shows the name as the file holds it.
  std::string Resolve(const std::u16string& stored, const char* what) {
    if (stored.empty()) {
      Report("\"\"", what, "the name is empty");
      return {};
    }
    std::string name;
    if (!Utf16ToUtf8(stored, name)) {
      Report(ShowUtf16InLog(stored), what, "the name is not readable text");
      return {};
    }
    const std::string given = name;
    for (char& ch : name) {
      if (ch == '/') ch = '\\';
    }
    if (const char* why = NameRefused(name)) {
      // The whole name, a 0 escaped with the rest.
      Report(EscapeLogText(given), what, why);
      return {};
    }
    // Without a resolver to say where the game's folders end, a name may not climb at all; with
    // one, the resolver judges the joined name.
    std::string joined;
    bool climbs = false;
    if (!JoinWithin(folder, name, &joined, &climbs) || (climbs && !resolver)) {
      Report(given, what, "\"..\" leads out of the effect's folder");
      return {};
    }
    // ".", "x\.." and the like leave the folder alone.
    if (joined.empty() || joined.back() == '\\') {
      Report(given, what, "the name names no file");
      return {};
    }
    if (const auto it = resolved.find(joined); it != resolved.end()) return it->second;
    if (static_cast<int64_t>(resolved.size()) >= kMaxEffectNames) {
      Stop(joined, what, kMaxEffectNames, "names");
      return {};
    }
    const std::string path = resolver ? resolver(joined) : joined;
    resolved.emplace(joined, path);
    if (path.empty()) Report(joined, what, "not found, or outside the game's folders");
    return path;
  }

  // The file a stored name leads to, read or taken from those already loaded; null when the name
  // is refused or the effect cannot take the file.
  std::shared_ptr<const EffectNamedFile> Take(FileKind kind, const std::u16string& stored) {
    if (stopped) return nullptr;
    const char* what = KindName(kind);
    const std::string path = Resolve(stored, what);
    if (path.empty()) return nullptr;
    // A texture's pixels are kept in the layout graphs are loaded in.
    std::string key = what;
    if (kind == FileKind::kTexture && CurrentDrawState().premulLoad) key += " premultiplied";
    key += ' ' + path;
    // Named before by this effect: read and counted once.
    if (const auto it = held.find(key); it != held.end()) return it->second;
    std::shared_ptr<EffectNamedFile> file = cache.Find(key);
    if (file) {
      if (!Fits(path, what, file->cost)) return nullptr;
    } else {
      file = std::make_shared<EffectNamedFile>();
      if (!Read(kind, path, file.get())) return nullptr;
      cache.Keep(key, file);
    }
    for (int m = 0; m < kEffectFileMeasures; ++m) total[m] += file->cost[m];
    held.emplace(key, file);
    out.files.push_back(file);
    return file;
  }

  // Reads and decodes a file into `file`, which is left empty when the file is missing, damaged
  // or past a bound of its kind (each reported). False, with nothing kept, when the file would
  // take the effect past a bound.
  bool Read(FileKind kind, const std::string& path, EffectNamedFile* file) {
    const char* what = KindName(kind);
    ByteBuffer& bytes = cache.readBuffer;
    int64_t size = 0;
    // The bytes the effect may still read bound the read too.
    const int64_t room = kEffectMost[kEffectFileBytes] - total[kEffectFileBytes];
    switch (KitReadWholeFileWithin(path.c_str(), bytes, std::min(MaxBytes(kind), room), &size)) {
      case KitFileRead::kRead:
        break;
      case KitFileRead::kMissing:
        Report(path, what, "missing");
        return true;
      case KitFileRead::kTooLarge:
        if (size <= MaxBytes(kind)) {
          Stop(path, what, kEffectMost[kEffectFileBytes], kMeasureUnits[kEffectFileBytes]);
          return false;
        }
        Report(path, what,
               std::to_string(size) + " bytes is more than a " + what + " may have (" +
                   std::to_string(MaxBytes(kind)) + ")");
        return true;
      case KitFileRead::kFailed:
        Report(path, what, "cannot be read");
        return true;
    }
    file->cost[kEffectFileBytes] = size;
    std::string why;
    switch (kind) {
      case FileKind::kTexture:
        return ReadTexture(path, bytes, file);
      case FileKind::kModel:
        if (!ReadEffectModelFile(bytes.data(), bytes.size(), &file->model, &why)) break;
        for (const EffectModelMesh::Frame& frame : file->model.frames) {
          file->cost[kEffectFileVertices] += static_cast<int64_t>(frame.vertices.size());
          file->cost[kEffectFileFaces] += static_cast<int64_t>(frame.indices.size() / 3);
        }
        return Loaded(path, what, file);
      case FileKind::kCurve:
        if (!ReadEffectCurveFile(bytes.data(), bytes.size(), &file->curve, &why)) break;
        file->cost[kEffectFilePoints] = static_cast<int64_t>(file->curve.points.size());
        return Loaded(path, what, file);
    }
    Report(path, what, why);
    return true;
  }

  // Its pixels are known from its header, and bounded, before any is decoded.
  bool ReadTexture(const std::string& path, const ByteBuffer& bytes, EffectNamedFile* file) {
    ImageHeader header;
    if (!ReadImageHeader(bytes.data(), bytes.size(), &header)) {
      Report(path, "texture", "not a PNG, JPEG or DDS picture, or its header is cut off");
      return true;
    }
    const int64_t width = header.width, height = header.height;
    if (width < 1 || height < 1 || width > kMaxTexturePixels || height > kMaxTexturePixels ||
        width * height > kMaxTexturePixels) {
      Report(path, "texture",
             std::to_string(width) + "x" + std::to_string(height) +
                 " pixels is more than a texture may have (" + std::to_string(kMaxTexturePixels) +
                 ")");
      return true;
    }
    if (header.scans > kMaxTextureScans) {
      Report(path, "texture",
             std::to_string(header.scans) + " scans is more than a texture may have (" +
                 std::to_string(kMaxTextureScans) + ")");
      return true;
    }
    file->cost[kEffectFilePixels] = width * height;
    if (!Fits(path, "texture", file->cost)) return false;
    std::string why;
    file->graph = MakeGraphOfImageData(bytes.data(), bytes.size(), why);
    if (file->graph == -1) {
      Report(path, "texture", why);
      return true;
    }
    file->loaded = true;
    return true;
  }

  // A model or curve decoded, bounded by its reader: the effect takes it if it has room.
  bool Loaded(const std::string& path, const char* what, EffectNamedFile* file) {
    if (!Fits(path, what, file->cost)) return false;
    file->loaded = true;
    return true;
  }
};

void LoadTextures(ResourceLoad& load, const std::vector<std::u16string>& names,
                  std::vector<int>* out) {
  out->clear();
  for (const std::u16string& name : names) {
    const std::shared_ptr<const EffectNamedFile> file = load.Take(FileKind::kTexture, name);
    out->push_back(file ? file->graph : -1);
  }
}

// The part of a file a table entry points at; it keeps the whole file.
template <class Part>
void LoadParts(ResourceLoad& load, FileKind kind, const std::vector<std::u16string>& names,
               Part EffectNamedFile::*part, std::vector<std::shared_ptr<const Part>>* out) {
  out->clear();
  for (const std::u16string& name : names) {
    const std::shared_ptr<const EffectNamedFile> file = load.Take(kind, name);
    out->push_back(file && file->loaded ? std::shared_ptr<const Part>(file, &((*file).*part))
                                        : nullptr);
  }
}

}  // namespace

void LoadEffectResources(const std::string& effectName, const EffectData& data,
                         const EffectNameResolver& resolver, EffectResourceCache* cache,
                         EffectResources* out) {
  EffectResourceCache ownCache;
  *out = EffectResources();
  ResourceLoad load(effectName, resolver, cache ? *cache : ownCache, *out);
  LoadTextures(load, data.colorTextures, &out->colorTextures);
  LoadTextures(load, data.normalTextures, &out->normalTextures);
  LoadTextures(load, data.distortionTextures, &out->distortionTextures);
  LoadParts(load, FileKind::kModel, data.models, &EffectNamedFile::model, &out->models);
  LoadParts(load, FileKind::kCurve, data.curves, &EffectNamedFile::curve, &out->curves);
}

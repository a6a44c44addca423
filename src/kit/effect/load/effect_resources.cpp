// Loading what an effect names: the textures its drawn nodes sample, read and decoded away from
// the frame unless they are small, and its model and curve files, each file bounded, read once
// and shared.
#include "kit/effect/load/effect_resources.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/charset.h"
#include "kit/default_init_allocator.h"
#include "kit/draw/graph_store.h"
#include "kit/effect/load/effect_file_names.h"
#include "kit/effect/load/effect_load_pool.h"
#include "kit/effect/load/effect_resource_cache.h"
#include "kit/effect/load/effect_texture_job.h"
#include "kit/effect/play/effect_prepare.h"
#include "kit/effect/read/effect_reader.h"
#include "kit/file.h"
#include "kit/image/image_decode.h"
#include "kit/log_text.h"
#include "kit/system.h"

namespace {

// A model's vertices and faces are bounded by its reader; a file holding the most of both in the
// largest layout, over the most frames, is some 1.4 MB.
constexpr int64_t kMaxModelBytes = int64_t{2} << 20;
// A curve's points and knots are bounded by its reader: some 160 KB at most.
constexpr int64_t kMaxCurveBytes = int64_t{256} << 10;

// One effect. Its textures are bounded by what they decode to, as the engine's pictures are: 192
// MiB, room for eight textures of 2048 x 2048 with their halved copies (171 MiB), as the editor's
// effects are made with large textures, or for two of the largest a texture may be; the editor's
// own name eight of 256 x 256 at most (Benediction.efk, 2 MiB). Models and curves, read and
// decoded on the frame's thread, keep theirs: two of the largest, read from at most 8 MiB.
constexpr EffectFileCost kEffectMost = {
    int64_t{8} << 20,             // bytes of models and curves read
    int64_t{192} << 20,           // bytes textures decode to
    2 * kEffectMaxModelVertices,  // model vertices
    2 * kEffectMaxModelFaces,     // model faces
    2 * kEffectMaxCurvePoints,    // curve points
};
constexpr const char* kMeasureUnits[] = {"bytes read", "bytes decoded", "model vertices",
                                         "model faces", "curve points"};
static_assert(std::size(kMeasureUnits) == kEffectFileMeasures);
// The most a texture whose header was not looked at is counted as: the longest strip a texture
// may be, whose copies take the most of any shape.
const int64_t kUnknownTextureBytes = EffectTextureBytes(16384, kMaxEffectTexturePixels / 16384);

// Names looked up, each a search of the game's folders (some 0.3 ms for a name found nowhere):
// the editor's effects name at most 8 files (Benediction.efk), a hostile one may name 3,072.
constexpr int64_t kMaxEffectNames = 32;

// What of a texture's file is read on the frame's thread to judge it: all of a file up to 512 KiB
// (a 256 x 256 picture of noise is a PNG of 260 KB) while the effect has read less than 4 MiB so,
// else the first 64 KiB, where the pictures authoring tools write have their header (one whose
// header lies further is counted as the most a texture may be).
constexpr int64_t kWholeReadBytes = int64_t{512} << 10;
constexpr int64_t kFrameReadBytes = int64_t{4} << 20;
constexpr int64_t kHeaderReadBytes = int64_t{64} << 10;
// An effect whose new textures were all read whole and come to at most this many pixels (a
// progressive JPEG counted once a scan) is decoded in the frame of its load and starts there, as
// it always has: some 10 ms at the dearest (a JPEG of noise) with its memory's page faults. The
// sample's effects name textures of 128 x 128 at most; the editor's eight of 256 x 256 come to
// 524,288. A larger one starts once the loader threads have decoded it, so that no load holds
// the frame.
constexpr int64_t kFrameDecodePixels = int64_t{512} * 1024;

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

// The colour table entries a drawn node samples: the one texture a flat player draws with.
// Alpha, blend and distortion slots, normal maps and the nodes left undrawn sample nothing here.
std::vector<bool> TexturesDrawn(const EffectData& data) {
  std::vector<bool> drawn(data.colorTextures.size(), false);
  for (const EffectNode& node : data.nodes) {
    const int32_t index = node.renderer.texture[kEffectSlotColor];
    if (EffectNodeDrawnFlat(node) && index >= 0 && static_cast<size_t>(index) < drawn.size())
      drawn[static_cast<size_t>(index)] = true;
  }
  return drawn;
}

// One effect's load: where its names are found, the files it holds so far and what they come to,
// and the files that failed already, so that a name listed twice is tried and reported once.
struct ResourceLoad {
  ResourceLoad(const std::string& effectName, const EffectNameResolver& resolver,
               EffectResourceCache& cache, EffectLoadPool* pool, EffectResources& out)
      : effectName(effectName),
        folder(EffectFolderOf(effectName)),
        resolver(resolver),
        cache(cache),
        pool(pool),
        out(out) {}

  const std::string& effectName;
  std::string folder;
  const EffectNameResolver& resolver;
  EffectResourceCache& cache;
  EffectLoadPool* pool;
  EffectResources& out;
  std::set<std::string> failed;
  // The path each joined name resolved to (empty: refused or found nowhere).
  std::map<std::string, std::string> resolved;
  // The files taken, by what they are read as and their path.
  std::map<std::string, std::shared_ptr<EffectNamedFile>> held;
  EffectFileCost total{};
  // Set once the effect may look up no more names: nothing more is loaded.
  bool stopped = false;
  // Set once its files come to more than they may: the effect is refused.
  bool refused = false;
  // The textures this load reads and decodes, and whether they may be decoded here: all read
  // whole, their pixels `frameWork` in all.
  std::vector<std::shared_ptr<EffectTextureJob>> jobs;
  bool onFrame = true;
  int64_t frameWork = 0;
  int64_t frameRead = 0;
  // What the textures this load reads decode to: with the textures in, at most what all effects'
  // may come to.
  int64_t freshDecoded = 0;

  void Report(const std::string& name, const char* what, const std::string& reason) {
    if (!failed.insert(name).second) return;
    KitLog(kKitLogError, "effect %s: %s %s: %s", effectName.c_str(), what, name.c_str(),
           reason.c_str());
  }

  // A name found nowhere, reported once for the runtime's life.
  void ReportMissing(const std::string& name, const char* what, const char* reason) {
    if (cache.FirstSaid(std::string(what) + ' ' + name))
      Report(name, what, reason);
    else
      failed.insert(name);
  }

  // The one line an effect naming too many files gives, once for the runtime's life.
  void Stop(const std::string& path, const char* what) {
    stopped = true;
    if (!cache.FirstSaid("names of " + effectName)) return;
    KitLog(kKitLogError,
           "effect %s: %s %s and the files named after it are not loaded: an effect's files may "
           "come to %" PRId64 " names",
           effectName.c_str(), what, path.c_str(), kMaxEffectNames);
  }

  // The one line a refused effect gives, once for the runtime's life for each bound it passes:
  // an effect loaded every frame and refused each time would repeat it.
  void Refuse(const std::string& path, const char* what, const char* whose, int64_t most,
              const char* unit) {
    stopped = refused = true;
    if (!cache.FirstSaid(std::string("refused by ") + whose + " bound " + effectName)) return;
    KitLog(kKitLogError,
           "effect %s: %s %s takes %s files past the %" PRId64
           " %s they may come to: the effect is not loaded",
           effectName.c_str(), what, path.c_str(), whose, most, unit);
  }

  // The one line an effect refused for a file it names gives (a texture past its bound), once
  // for the runtime's life.
  void RefuseFor(const std::string& path, const char* what, const std::string& why) {
    stopped = refused = true;
    if (!cache.FirstSaid("refused for " + path + " " + effectName)) return;
    KitLog(kKitLogError, "effect %s: %s %s: %s: the effect is not loaded", effectName.c_str(), what,
           path.c_str(), why.c_str());
  }

  // False, the effect refused, when `cost` would take it past a bound; `fresh`, a file no effect
  // holds yet, counts among the files of all effects too: those in, held by the effects loaded,
  // leave it no room until one of them is released. A load that has room only once the loads
  // under way end is not refused: its textures wait for the memory (EffectLoadPool).
  bool Fits(const std::string& path, const char* what, const EffectFileCost& cost, bool fresh) {
    for (int m = 0; m < kEffectFileMeasures; ++m) {
      if (cost[m] > kEffectMost[m] - total[m]) {
        Refuse(path, what, "the effect's", kEffectMost[m], kMeasureUnits[m]);
        return false;
      }
    }
    if (!fresh) return true;
    const int64_t allMost = pool ? pool->FinalMost() : kAllEffectsMostDecoded;
    if (cost[kEffectFileDecoded] > allMost - cache.HeldDecodedBytes() - freshDecoded) {
      Refuse(path, what, "all effects'", allMost, "bytes decoded");
      return false;
    }
    freshDecoded += cost[kEffectFileDecoded];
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
    if (const char* why = EffectNameRefused(name)) {
      // The whole name, a 0 escaped with the rest.
      Report(EscapeLogText(given), what, why);
      return {};
    }
    // Without a resolver to say where the game's folders end, a name may not climb at all; with
    // one, the resolver judges the joined name.
    std::string joined;
    bool climbs = false;
    if (!JoinEffectName(folder, name, &joined, &climbs) || (climbs && !resolver)) {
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
      Stop(joined, what);
      return {};
    }
    // A name found nowhere before is not searched for again: it was said once already.
    if (resolver && cache.FoundNowhere(joined)) {
      resolved.emplace(joined, std::string());
      failed.insert(joined);
      return {};
    }
    const std::string path = resolver ? resolver(joined) : joined;
    resolved.emplace(joined, path);
    if (path.empty()) {
      cache.RememberFoundNowhere(joined);
      ReportMissing(joined, what, "not found, or outside the game's folders");
    }
    return path;
  }

  // The file a stored name leads to, read, in flight or taken from those already loaded; null
  // when the name is refused or the effect cannot take the file.
  std::shared_ptr<EffectNamedFile> Take(FileKind kind, const std::u16string& stored) {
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
    if (file && !file->refusal.empty()) {
      RefuseFor(path, what, file->refusal);
      return nullptr;
    }
    if (file) {
      if (!Fits(path, what, file->cost, false)) return nullptr;
    } else {
      file = std::make_shared<EffectNamedFile>();
      file->path = path;
      if (!Read(kind, path, file.get())) return nullptr;
      cache.Keep(key, file);
    }
    for (int m = 0; m < kEffectFileMeasures; ++m) total[m] += file->cost[m];
    held.emplace(key, file);
    out.files.push_back(file);
    return file;
  }

  // Judges a file and reads it into `file`, which is left empty when the file is missing,
  // damaged or past a bound of its kind (each reported); a texture is left for its job to decode.
  // False, the effect refused, when the file would take it past a bound.
  bool Read(FileKind kind, const std::string& path, EffectNamedFile* file) {
    if (kind == FileKind::kTexture) return LookAtTexture(path, file);
    const char* what = KindName(kind);
    const int64_t most = kind == FileKind::kModel ? kMaxModelBytes : kMaxCurveBytes;
    ByteBuffer& bytes = cache.readBuffer;
    int64_t size = 0;
    // The bytes the effect may still read bound the read too.
    const int64_t room = kEffectMost[kEffectFileBytes] - total[kEffectFileBytes];
    switch (KitReadWholeFileWithin(path.c_str(), bytes, std::min(most, room), &size)) {
      case KitFileRead::kRead:
        break;
      case KitFileRead::kMissing:
        ReportMissing(path, what, "missing");
        return true;
      case KitFileRead::kTooLarge:
        if (size <= most) {
          Refuse(path, what, "the effect's", kEffectMost[kEffectFileBytes],
                 kMeasureUnits[kEffectFileBytes]);
          return false;
        }
        Report(path, what,
               std::to_string(size) + " bytes is more than a " + what + " may have (" +
                   std::to_string(most) + ")");
        return true;
      case KitFileRead::kFailed:
        Report(path, what, "cannot be read");
        return true;
      case KitFileRead::kStopped:
        return true;  // the game is ending
    }
    file->cost[kEffectFileBytes] = size;
    std::string why;
    if (kind == FileKind::kModel) {
      if (!ReadEffectModelFile(bytes.data(), bytes.size(), &file->model, &why)) {
        Report(path, what, why);
        return true;
      }
      for (const EffectModelMesh::Frame& frame : file->model.frames) {
        file->cost[kEffectFileVertices] += static_cast<int64_t>(frame.vertices.size());
        file->cost[kEffectFileFaces] += static_cast<int64_t>(frame.indices.size() / 3);
      }
    } else {
      if (!ReadEffectCurveFile(bytes.data(), bytes.size(), &file->curve, &why)) {
        Report(path, what, why);
        return true;
      }
      file->cost[kEffectFilePoints] = static_cast<int64_t>(file->curve.points.size());
    }
    if (!Fits(path, what, file->cost, true)) return false;
    file->loaded = true;
    return true;
  }

  // A texture is judged by its header, from its first bytes, before any pixel is decoded: what
  // it decodes to is counted, and its job made.
  bool LookAtTexture(const std::string& path, EffectNamedFile* file) {
    ByteBuffer bytes;
    int64_t size = 0;
    const int64_t whole = frameRead < kFrameReadBytes ? kWholeReadBytes : 0;
    switch (KitReadFileStart(path.c_str(), bytes, whole, kHeaderReadBytes, &size)) {
      case KitFileRead::kRead:
        break;
      case KitFileRead::kMissing:
        ReportMissing(path, "texture", "missing");
        return true;
      case KitFileRead::kTooLarge:
      case KitFileRead::kFailed:
        Report(path, "texture", "cannot be read");
        return true;
      case KitFileRead::kStopped:
        return true;  // the game is ending
    }
    frameRead += static_cast<int64_t>(bytes.size());
    const bool readWhole = static_cast<int64_t>(bytes.size()) == size;
    ImageHeader header;
    const bool known = ReadImageHeader(bytes.data(), bytes.size(), &header);
    if (!known && readWhole) {
      Report(path, "texture", kNotATexturePicture);
      return true;
    }
    const int64_t mostBytes = MaxEffectTextureFileBytes(kMaxEffectTexturePixels);
    const std::string refusal = known              ? EffectTextureRefusal(header, size)
                                : size > mostBytes ? EffectTextureFileTooLarge(size, mostBytes)
                                                   : std::string();
    // Past a bound the effect is not loaded: its sprites would show the texture as plain white.
    if (!refusal.empty()) {
      RefuseFor(path, "texture", refusal);
      return false;
    }
    file->cost[kEffectFileDecoded] =
        known ? EffectTextureBytes(header.width, header.height) : kUnknownTextureBytes;
    if (!Fits(path, "texture", file->cost, true)) return false;
    auto job = std::make_shared<EffectTextureJob>();
    job->path = path;
    job->finalBytes = file->cost[kEffectFileDecoded];
    job->mostBytes = EffectTextureLoadBytes(known ? header : ImageHeader(), size);
    job->layout =
        CurrentDrawState().premulLoad ? PixelLayout::kPremultipliedArgb : PixelLayout::kArgb;
    if (known) job->expected = header;
    if (readWhole && known) {
      job->bytes = std::move(bytes);
      job->whole = true;
      frameWork += header.width * header.height * std::max<int64_t>(header.scans, 1);
    } else {
      onFrame = false;
    }
    file->job = job;
    file->freer = pool;
    jobs.push_back(std::move(job));
    return true;
  }
};

// The part of a file a table entry points at; it keeps the whole file.
template <class Part>
void TakeParts(ResourceLoad& load, FileKind kind, const std::vector<std::u16string>& names,
               Part EffectNamedFile::*part, std::vector<std::shared_ptr<const Part>>* out) {
  out->clear();
  for (const std::u16string& name : names) {
    const std::shared_ptr<const EffectNamedFile> file = load.Take(kind, name);
    out->push_back(file && file->loaded ? std::shared_ptr<const Part>(file, &((*file).*part))
                                        : nullptr);
  }
}

// A texture decoded becomes a graph over its pixels and copies as decoded, charged as the job
// was; what failed is reported, unless the effect is refused (`refusing`: a line says so, once).
// What passed a bound only the decode saw, or found no memory, refuses every effect naming it.
void TakeTextureIn(const std::string& effectName, EffectNamedFile& file, bool refusing) {
  const std::shared_ptr<EffectTextureJob> job = std::move(file.job);
  int64_t bytes = 0;
  if (job->decoded) {
    DecodedImage& image = job->image;
    bytes = EffectTextureBytes(image.width, image.height);
    file.graph =
        AddPictureGraph(image.width, image.height, std::move(image.pixels), std::move(job->levels));
    file.loaded = file.graph != -1;
    if (file.loaded) file.charge = std::move(job->charge);
  }
  file.Recount(file.loaded ? bytes : 0);
  if (job->refused) file.refusal = job->why;
  const char* why =
      job->decoded && !file.loaded ? "no graph handle is left for it" : job->why.c_str();
  if (!file.loaded && !refusing && *why) {
    KitLog(kKitLogError, "effect %s: texture %s: %s", effectName.c_str(), file.path.c_str(), why);
  }
}

}  // namespace

bool LoadEffectResources(const std::string& effectName, const EffectData& data,
                         const EffectNameResolver& resolver, EffectResourceCache* cache,
                         EffectLoadPool* pool, EffectResources* out) {
  EffectResourceCache ownCache;
  *out = EffectResources();
  ResourceLoad load(effectName, resolver, cache ? *cache : ownCache, pool, *out);
  const std::vector<bool> drawn = TexturesDrawn(data);
  out->textureFiles.resize(data.colorTextures.size());
  for (size_t i = 0; i < drawn.size() && !load.refused; ++i) {
    if (drawn[i]) out->textureFiles[i] = load.Take(FileKind::kTexture, data.colorTextures[i]);
  }
  TakeParts(load, FileKind::kModel, data.models, &EffectNamedFile::model, &out->models);
  TakeParts(load, FileKind::kCurve, data.curves, &EffectNamedFile::curve, &out->curves);
  if (load.refused) {
    *out = EffectResources();
    return false;
  }
  // Small textures are decoded here when the loaders' memory has room for them now; the others
  // wait for it on the loader threads, their bytes read there again rather than held meanwhile.
  const bool here = !pool || (load.onFrame && load.frameWork <= kFrameDecodePixels);
  for (std::shared_ptr<EffectTextureJob>& job : load.jobs) {
    if (!pool || (here && pool->TryCharge(job->finalBytes, job->mostBytes, &job->charge))) {
      job->Run();
      continue;
    }
    FreeBuffer(job->bytes);
    job->whole = false;
    pool->Add(std::move(job));
  }
  TakeEffectFilesIn(effectName, out);
  return true;
}

bool TakeEffectFilesIn(const std::string& effectName, EffectResources* resources) {
  for (const std::shared_ptr<EffectNamedFile>& file : resources->files) {
    if (file->job && !file->job->done.load(std::memory_order_acquire)) return false;
  }
  // One file refusing the effect is said, and nothing else of its files.
  const EffectNamedFile* refusing = nullptr;
  for (const std::shared_ptr<EffectNamedFile>& file : resources->files) {
    const bool refuses = file->job ? file->job->refused : !file->refusal.empty();
    if (refuses && !refusing) refusing = file.get();
  }
  for (const std::shared_ptr<EffectNamedFile>& file : resources->files) {
    if (file->job) TakeTextureIn(effectName, *file, refusing != nullptr);
  }
  if (refusing) {
    resources->refused = true;
    KitLog(kKitLogError, "effect %s: texture %s: %s: the effect is not loaded", effectName.c_str(),
           refusing->path.c_str(), refusing->refusal.c_str());
  }
  resources->colorTextures.assign(resources->textureFiles.size(), -1);
  for (size_t i = 0; i < resources->textureFiles.size(); ++i) {
    if (resources->textureFiles[i]) resources->colorTextures[i] = resources->textureFiles[i]->graph;
  }
  return true;
}

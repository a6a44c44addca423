// Loading what an effect names: its textures as graphs, its model and curve files decoded.
#include "kit/effect/effect_resources.h"

#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/charset.h"
#include "kit/default_init_allocator.h"
#include "kit/effect/read/effect_reader.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/log_text.h"
#include "kit/system.h"

namespace {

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

// One effect's load: where its names are found, and the files that failed already, so that a
// name listed twice is tried and reported once.
struct ResourceLoad {
  const std::string& effectName;
  std::string folder;
  const EffectNameResolver& resolver;
  std::set<std::string> failed;

  void Report(const std::string& name, const char* what, const std::string& reason) {
    if (!failed.insert(name).second) return;
    KitLog(kKitLogError, "effect %s: %s %s: %s", effectName.c_str(), what, name.c_str(),
           reason.c_str());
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
    const std::string held = name;
    for (char& ch : name) {
      if (ch == '/') ch = '\\';
    }
    if (const char* why = NameRefused(name)) {
      // The whole name, a 0 escaped with the rest.
      Report(EscapeLogText(held), what, why);
      return {};
    }
    // Without a resolver to say where the game's folders end, a name may not climb at all; with
    // one, the resolver judges the joined name.
    std::string joined;
    bool climbs = false;
    if (!JoinWithin(folder, name, &joined, &climbs) || (climbs && !resolver)) {
      Report(held, what, "\"..\" leads out of the effect's folder");
      return {};
    }
    // ".", "x\.." and the like leave the folder alone.
    if (joined.empty() || joined.back() == '\\') {
      Report(held, what, "the name names no file");
      return {};
    }
    const std::string path = resolver ? resolver(joined) : joined;
    if (path.empty()) Report(joined, what, "not found, or outside the game's folders");
    return path;
  }
};

// The effect's folder with its final separator; empty for a bare file name.
std::string FolderOf(const std::string& name) {
  const size_t end = name.find_last_of("/\\");
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

int LoadTexture(ResourceLoad& load, const std::u16string& stored) {
  const std::string path = load.Resolve(stored, "texture");
  if (path.empty() || load.failed.count(path)) return -1;
  if (GetKitFileSource().SizeOf(path.c_str()) < 0) {
    load.Report(path, "texture", "missing");
    return -1;
  }
  // A file that is there but cannot be decoded is reported by the image loader.
  const int graph = LoadGraph(path.c_str());
  if (graph == -1) load.failed.insert(path);
  return graph;
}

void DeleteGraphs(std::vector<int>* graphs) {
  for (const int graph : *graphs) {
    if (graph != -1) DeleteGraph(graph);
  }
  graphs->clear();
}

void LoadTextures(ResourceLoad& load, const std::vector<std::u16string>& names,
                  std::vector<int>* out) {
  DeleteGraphs(out);
  for (const std::u16string& name : names) out->push_back(LoadTexture(load, name));
}

template <class Decoded, class Read>
std::unique_ptr<Decoded> LoadDecoded(ResourceLoad& load, const std::u16string& stored,
                                     const char* what, Read read) {
  const std::string path = load.Resolve(stored, what);
  if (path.empty() || load.failed.count(path)) return nullptr;
  ByteBuffer bytes;
  if (!KitReadWholeFile(path.c_str(), bytes)) {
    load.Report(path, what, "missing");
    return nullptr;
  }
  std::unique_ptr<Decoded> decoded(new (std::nothrow) Decoded());
  std::string why;
  if (!decoded || !read(bytes.data(), bytes.size(), decoded.get(), &why)) {
    load.Report(path, what, decoded ? why : std::string("out of memory"));
    return nullptr;
  }
  return decoded;
}

}  // namespace

EffectResources::~EffectResources() {
  DeleteGraphs(&colorTextures);
  DeleteGraphs(&normalTextures);
  DeleteGraphs(&distortionTextures);
}

void LoadEffectResources(const std::string& effectName, const EffectData& data,
                         const EffectNameResolver& resolver, EffectResources* out) {
  ResourceLoad load{effectName, FolderOf(effectName), resolver, {}};
  LoadTextures(load, data.colorTextures, &out->colorTextures);
  LoadTextures(load, data.normalTextures, &out->normalTextures);
  LoadTextures(load, data.distortionTextures, &out->distortionTextures);
  out->models.clear();
  for (const std::u16string& name : data.models) {
    out->models.push_back(LoadDecoded<EffectModelMesh>(load, name, "model", ReadEffectModelFile));
  }
  out->curves.clear();
  for (const std::u16string& name : data.curves) {
    out->curves.push_back(LoadDecoded<EffectCurveFile>(load, name, "curve", ReadEffectCurveFile));
  }
}

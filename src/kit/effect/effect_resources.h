// Inside the kit: what a loaded effect draws with: its textures as graphs, its models and curves,
// each file shared with every other loaded effect that names it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/effect/effect_data.h"

class EffectResourceCache;
struct EffectNamedFile;

// Turns the path of a file an effect names (its name joined to the folder of the effect's name in
// the game, '\\' separators) into the path the kit's file source opens; empty when it may not be
// read (it leads out of the game folder) or is found nowhere. Without a resolver the joined path
// is used as is.
using EffectNameResolver = std::function<std::string(const std::string& path)>;

struct EffectResources {
  // Graph handles per texture table entry; -1 where the file is missing, unreadable or past its
  // bound (drawn as plain white).
  std::vector<int> colorTextures, normalTextures, distortionTextures;
  // Per model table entry; null where missing, unreadable or past its bound (the node draws
  // nothing).
  std::vector<std::shared_ptr<const EffectModelMesh>> models;
  std::vector<std::shared_ptr<const EffectCurveFile>> curves;
  // Every file the effect names that was tried, loaded or not, each once; the graphs, models and
  // curves above are theirs and go with the last effect holding them.
  std::vector<std::shared_ptr<const EffectNamedFile>> files;
};

// Loads what `data` names, relative to the folder of `effectName` (the effect's name in the game,
// which also names it in log lines), taking the files `cache` holds already and keeping there
// those it reads (null: the files are shared within this effect only). A file is read once
// however often the effect names it. Each file is bounded by its size before it is read and by
// what it decodes to before it is decoded, and the effect by the files it names all together. A
// file that is missing, damaged or past a bound is logged once and left empty; the effect still
// plays.
void LoadEffectResources(const std::string& effectName, const EffectData& data,
                         const EffectNameResolver& resolver, EffectResourceCache* cache,
                         EffectResources* out);

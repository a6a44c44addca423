// Inside the kit: what a loaded effect draws with: its textures as graphs, its models and curves,
// each file shared with every other loaded effect that names it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/effect/effect_data.h"

class EffectLoadPool;
class EffectResourceCache;
struct EffectNamedFile;

// Turns the path of a file an effect names (its name joined to the folder of the effect's name in
// the game, '\\' separators) into the path the kit's file source opens; empty when it may not be
// read (it leads out of the game folder) or is found nowhere. Without a resolver the joined path
// is used as is.
using EffectNameResolver = std::function<std::string(const std::string& path)>;

struct EffectResources {
  // Graph handles per colour texture table entry, once every file is in; -1 where no node drawn
  // here samples the entry (its name is not even looked up), or where its file is missing or
  // unreadable (drawn as plain white).
  std::vector<int> colorTextures;
  // Per model table entry; null where missing, unreadable or past its bound (the node draws
  // nothing).
  std::vector<std::shared_ptr<const EffectModelMesh>> models;
  std::vector<std::shared_ptr<const EffectCurveFile>> curves;
  // The file each colour texture entry takes; null where it takes none.
  std::vector<std::shared_ptr<EffectNamedFile>> textureFiles;
  // Every file the effect names that was tried, loaded or not, each once; the graphs, models and
  // curves above are theirs and go with the last effect holding them.
  std::vector<std::shared_ptr<EffectNamedFile>> files;
  // Set once its files are in when one of them refused the effect after its load (a bound only
  // the decode saw, or no memory left for it): the effect does not play.
  bool refused = false;
};

// Loads what `data` draws with, relative to the folder of `effectName` (the effect's name in the
// game, which also names it in log lines), taking the files `cache` holds already and keeping
// there those it reads (null: the files are shared within this effect only). Only the textures of
// the nodes a flat player draws are loaded. A file is read once however often the effect names
// it, and is bounded by its size before it is read and by what it decodes to before it is
// decoded. A file that is missing or damaged, and a model or curve past its bound, is logged once
// and left out; the effect still plays. An effect naming a texture past a bound of its own (its
// pixels, its file, its coding), whose files would come to more than an effect's may, or whose
// textures would take those in of all the runtime's effects past what they may come to, is
// refused with one line: false, `out` empty.
//
// Models and curves are read and decoded here. Textures are too when they are few and small
// enough (judged from their headers, never from a clock) and the loaders' memory has room for
// them: the effect is then whole on return. Larger ones are read, decoded and given their halved
// copies by `pool`'s threads once its memory has room for them (all of them here when it is
// null), each file's bytes freed on the thread that decoded it, and the effect is whole once
// TakeEffectFilesIn says so.
bool LoadEffectResources(const std::string& effectName, const EffectData& data,
                         const EffectNameResolver& resolver, EffectResourceCache* cache,
                         EffectLoadPool* pool, EffectResources* out);

// True once every file of `resources` is in: the graphs of the textures decoded away from the
// frame are made then, over their pixels as decoded (which costs the frame no copy and frees
// nothing), and what failed is reported as the effect `effectName`'s. False while some are still
// in flight (files other effects wait for too).
bool TakeEffectFilesIn(const std::string& effectName, EffectResources* resources);

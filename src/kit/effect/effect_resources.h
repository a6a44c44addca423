// Inside the kit: what a loaded effect draws with: its textures as graphs, its models and curves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/effect/effect_data.h"

// Turns the path of a file an effect names (its name joined to the folder of the effect's name in
// the game, '\\' separators) into the path the kit's file source opens; empty when it may not be
// read (it leads out of the game folder) or is found nowhere. Without a resolver the joined path
// is used as is.
using EffectNameResolver = std::function<std::string(const std::string& path)>;

struct EffectResources {
  EffectResources() = default;
  ~EffectResources();  // deletes the graphs
  EffectResources(const EffectResources&) = delete;
  EffectResources& operator=(const EffectResources&) = delete;

  // Graph handles per texture table entry; -1 where the file is missing or unreadable (drawn as
  // plain white).
  std::vector<int> colorTextures, normalTextures, distortionTextures;
  // Per model table entry; null where missing or unreadable (the node draws nothing).
  std::vector<std::unique_ptr<EffectModelMesh>> models;
  std::vector<std::unique_ptr<EffectCurveFile>> curves;
};

// Loads what `data` names, relative to the folder of `effectName` (the effect's name in the game,
// which also names it in log lines). A file that is missing or damaged is logged once and left
// empty; the effect still plays.
void LoadEffectResources(const std::string& effectName, const EffectData& data,
                         const EffectNameResolver& resolver, EffectResources* out);

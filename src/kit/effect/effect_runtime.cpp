// The particle-effect stand-in: effects are loaded, started, moved, coloured, stepped and drawn by
// handle, and each plays for one update; nothing is decoded or drawn.
#include <climits>
#include <cstdint>
#include <map>
#include <new>
#include <string>

#include "kit/charset.h"
#include "kit/effect.h"
#include "kit/file.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

struct EffectManager {
  // One loaded effect. Nothing is drawn, so where, how large and in which colour it plays is
  // accepted and not kept; the call log shows it to tests.
  struct LoadedEffect {
    bool playing = false;
  };
  std::map<int, LoadedEffect> effects;
  bool rendering = false;
};

namespace {

// Handles are numbered in turn across every runtime and never reused, so a handle kept from a
// released effect, or from a runtime that was shut down and started again, stays unknown.
int g_nextHandle = 0;

EffectManager::LoadedEffect* Find(EffectManager* manager, int handle) {
  if (!manager) return nullptr;
  auto it = manager->effects.find(handle);
  return it == manager->effects.end() ? nullptr : &it->second;
}

// True when the file can be opened and yields at least one byte; only that byte is read, so a
// huge file costs nothing.
bool FileHasContent(const std::string& path) {
  KitFileSource& source = GetKitFileSource();
  const int64_t handle = source.Open(path.c_str());
  if (handle <= 0) return false;
  uint8_t first = 0;
  const bool readable = source.Size(handle) > 0 && source.Read(handle, &first, 1) == 1;
  source.Close(handle);
  return readable;
}

}  // namespace

EffectManager* CreateEffectManager(int maxSprites) {
  KitLogCall(KitCall::CreateEffectManager, {static_cast<double>(maxSprites)});
  if (maxSprites <= 0) {
    KitLog(kKitLogError, "effects: room for %d sprites is no room", maxSprites);
    return nullptr;
  }
  return new (std::nothrow) EffectManager();
}

void DestroyEffectManager(EffectManager* manager) {
  KitLogCall(KitCall::DestroyEffectManager, {});
  // Stopping and releasing are only bookkeeping here: dropping the table does both.
  delete manager;
}

int SetEffectProjection2D(EffectManager* manager, int width, int height) {
  KitLogCall(KitCall::SetEffectProjection2D,
             {static_cast<double>(width), static_cast<double>(height)});
  return manager && width > 0 && height > 0 ? 0 : -1;
}

int LoadEffect(EffectManager* manager, const std::u16string& path, float magnification) {
  KitLogCall(KitCall::LoadEffect, {static_cast<double>(magnification)});
  if (!manager) return -1;
  std::string utf8;
  if (!Utf16ToUtf8(path, utf8) || utf8.empty()) {
    KitLog(kKitLogError, "effects: the path of an effect is empty or not valid UTF-16");
    return -1;
  }
  if (!FileHasContent(utf8)) {
    KitLog(kKitLogError, "effects: %s cannot be read or is empty", utf8.c_str());
    return -1;
  }
  if (g_nextHandle == INT_MAX) {
    KitLog(kKitLogError, "effects: no handle is left for %s", utf8.c_str());
    return -1;
  }
  const int handle = g_nextHandle++;
  manager->effects[handle] = EffectManager::LoadedEffect();
  return handle;
}

int ReleaseEffect(EffectManager* manager, int handle) {
  KitLogCall(KitCall::ReleaseEffect, {static_cast<double>(handle)});
  if (!Find(manager, handle)) return -1;
  manager->effects.erase(handle);
  return 0;
}

int PlayEffect(EffectManager* manager, int handle, float x, float y, float z) {
  KitLogCall(KitCall::PlayEffect, {static_cast<double>(handle), x, y, z});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  effect->playing = true;
  return 0;
}

int StopEffect(EffectManager* manager, int handle) {
  KitLogCall(KitCall::StopEffect, {static_cast<double>(handle)});
  EffectManager::LoadedEffect* effect = Find(manager, handle);
  if (!effect) return -1;
  effect->playing = false;
  return 0;
}

bool EffectExists(EffectManager* manager, int handle) {
  const EffectManager::LoadedEffect* effect = Find(manager, handle);
  return effect && effect->playing;
}

int SetEffectLocation(EffectManager* manager, int handle, float x, float y, float z) {
  KitLogCall(KitCall::SetEffectLocation, {static_cast<double>(handle), x, y, z});
  return Find(manager, handle) ? 0 : -1;
}

int SetEffectScale(EffectManager* manager, int handle, float x, float y, float z) {
  KitLogCall(KitCall::SetEffectScale, {static_cast<double>(handle), x, y, z});
  return Find(manager, handle) ? 0 : -1;
}

int SetEffectColor(EffectManager* manager, int handle, int r, int g, int b, int a) {
  KitLogCall(KitCall::SetEffectColor,
             {static_cast<double>(handle), static_cast<double>(r), static_cast<double>(g),
              static_cast<double>(b), static_cast<double>(a)});
  return Find(manager, handle) ? 0 : -1;
}

int SetEffectSpeed(EffectManager* manager, int handle, float speed) {
  KitLogCall(KitCall::SetEffectSpeed, {static_cast<double>(handle), speed});
  return Find(manager, handle) ? 0 : -1;
}

int UpdateEffectManager(EffectManager* manager, float step) {
  KitLogCall(KitCall::UpdateEffectManager, {step});
  if (!manager) return -1;
  // Without a decoder an effect has no length of its own: it has played once it was stepped.
  for (auto& [handle, effect] : manager->effects) effect.playing = false;
  return 0;
}

int BeginEffectRender(EffectManager* manager) {
  KitLogCall(KitCall::BeginEffectRender, {});
  if (!manager || manager->rendering) return -1;
  manager->rendering = true;
  return 0;
}

int DrawEffect(EffectManager* manager, int handle) {
  KitLogCall(KitCall::DrawEffect, {static_cast<double>(handle)});
  if (!Find(manager, handle) || !manager->rendering) return -1;
  return 0;
}

int EndEffectRender(EffectManager* manager) {
  KitLogCall(KitCall::EndEffectRender, {});
  if (!manager || !manager->rendering) return -1;
  manager->rendering = false;
  return 0;
}

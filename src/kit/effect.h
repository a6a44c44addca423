// The particle-effect runtime. No decoder for the effect format exists here: this runtime loads
// an effect file (a handle, or -1 when it cannot be read), accepts every call the engine makes on
// a handle, draws nothing, and reports an effect as no longer existing once it has played for one
// update after its start. Calls on a null manager or an unknown handle do nothing and return the
// failure value.
#pragma once

#include <string>

struct EffectManager;

// A runtime with room for `maxSprites` sprites; null when it cannot start.
EffectManager* CreateEffectManager(int maxSprites);
// Stops and releases every effect, then the runtime.
void DestroyEffectManager(EffectManager* manager);
// The 2D projection for a screen of width x height dots.
int SetEffectProjection2D(EffectManager* manager, int width, int height);

// The file at `path` (UTF-16, found through the kit's file source), at `magnification`.
int LoadEffect(EffectManager* manager, const std::u16string& path, float magnification);
int ReleaseEffect(EffectManager* manager, int handle);
// Starts the effect at (x, y, z).
int PlayEffect(EffectManager* manager, int handle, float x, float y, float z);
int StopEffect(EffectManager* manager, int handle);
// True from a start until the effect has played.
bool EffectExists(EffectManager* manager, int handle);
int SetEffectLocation(EffectManager* manager, int handle, float x, float y, float z);
int SetEffectScale(EffectManager* manager, int handle, float x, float y, float z);
// 0..255 each.
int SetEffectColor(EffectManager* manager, int handle, int r, int g, int b, int a);
int SetEffectSpeed(EffectManager* manager, int handle, float speed);
// Advances every playing effect by `step` frames.
int UpdateEffectManager(EffectManager* manager, float step);

// One effect drawn between the renderer's begin and end, with the kit's drawing state handed to
// the renderer before and taken back after.
int BeginEffectRender(EffectManager* manager);
int DrawEffect(EffectManager* manager, int handle);
int EndEffectRender(EffectManager* manager);

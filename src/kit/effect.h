// The particle-effect runtime: the effect editor's .efk and .efkefc files, played and drawn in 2D.
// Each loaded handle is one playing effect: play starts (or restarts) it, and every other call
// addresses it by that handle. World units are pixels with y pointing up: a world point (x, y)
// lands on pixel (x, -y) of the draw screen, so a caller placing an effect at pixel (px, py)
// passes (px, -py) and the kit does not flip y again. An effect exists from its start until the
// update after the one in which its last particle died, or until it is stopped. Calls on a null
// manager or an unknown handle do nothing and return the failure value.
#pragma once

#include <functional>
#include <string>

struct EffectManager;

// Turns the path of a file an effect names (joined to the folder of the effect's name in the
// game, '\\' separators) into the path to open; empty when it may not be read.
using EffectNameResolver = std::function<std::string(const std::string& path)>;

// A runtime with room for `maxSprites` particles, shared by all its effects; null when it cannot
// start.
EffectManager* CreateEffectManager(int maxSprites);
// Stops and releases every effect, then the runtime.
void DestroyEffectManager(EffectManager* manager);
// The 2D projection for a screen of width x height dots.
int SetEffectProjection2D(EffectManager* manager, int width, int height);
// How the textures, models and curves an effect names are found (none: the joined path as is).
void SetEffectNameResolver(EffectManager* manager, EffectNameResolver resolver);

// The file at `path` (UTF-16, read through the kit's file source), its lengths scaled by
// `magnification`; -1, with the cause logged, when it cannot be read, is larger than any effect
// (4 MiB; refused before it is read) or is damaged. The textures, models and curves it names
// are found from the folder of `name`, the effect's name in the game (UTF-8), which also names it
// in log lines: an effect found in an update or cache folder still finds the game's files through
// the resolver. An empty `name` stands for `path`. Features a flat player leaves out (distortion,
// material shaders, GPU particles, ...) are logged once.
int LoadEffect(EffectManager* manager, const std::u16string& path, float magnification,
               const std::string& name = {});
// Stops the effect and forgets the handle.
int ReleaseEffect(EffectManager* manager, int handle);
// Starts the effect (stopping a run still going) at world (x, y, z), unscaled, unturned, at
// speed 1 and in its own colours.
int PlayEffect(EffectManager* manager, int handle, float x, float y, float z);
// It no longer exists from now on; its particles go at the next update, and a draw before then
// still shows them.
int StopEffect(EffectManager* manager, int handle);
bool EffectExists(EffectManager* manager, int handle);
// World units; particles bound to the effect follow at the next update.
int SetEffectLocation(EffectManager* manager, int handle, float x, float y, float z);
// Radians, turned about Z, then X, then Y.
int SetEffectRotation(EffectManager* manager, int handle, float x, float y, float z);
int SetEffectScale(EffectManager* manager, int handle, float x, float y, float z);
// 0..255 each, multiplied into every colour drawn from the first call on.
int SetEffectColor(EffectManager* manager, int handle, int r, int g, int b, int a);
// Frames advanced per frame of update; 0 freezes the effect.
int SetEffectSpeed(EffectManager* manager, int handle, float speed);
// Advances every playing effect by `step` frames.
int UpdateEffectManager(EffectManager* manager, float step);
// Lets go of the effects stopped before an update started them, of which nothing was shown, and
// moves nothing else: for frames without an update, so that what is replaced in them does not
// pile up.
void DropEffectsNeverStarted(EffectManager* manager);

// One effect drawn between the renderer's begin and end, onto the kit's current draw screen. The
// effects drawn between two updates share one budget of the compositor's work, across every effect
// and layer: what no longer fits is left out, and said once per effect file.
int BeginEffectRender(EffectManager* manager);
int DrawEffect(EffectManager* manager, int handle);
int EndEffectRender(EffectManager* manager);

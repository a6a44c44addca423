/*
 * Makes the thumbnail grid for the extras screens and gives its buttons their sounds, either the
 * story's or those of the design. The button set receives pointers, not copies, so the sounds must
 * stay alive for as long as the grid may play them.
 */
#include "system/extras/extras_grid.h"

#include <string>

#include "io/button_set.h"
#include "settings/default_settings.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_host.h"

namespace {

constexpr int32_t kOriginY = 32;

void LoadNamed(CSystemSound& sound, const std::string& name) {
  if (!name.empty()) sound.Load(name);
}

}  // namespace

CThumbnailSelect* MakeExtrasGrid(CThumbnailSelect** slot, int32_t stepX, int32_t stepY,
                                 int32_t originX, bool scrollable) {
  auto* grid = new CThumbnailSelect();
  if (!grid) return nullptr;
  grid->SetOwnerSlot(slot);
  grid->stepX = stepX;
  grid->stepY = stepY;
  grid->originX = originX;
  grid->originY = kOriginY;
  if (grid->buttonSet) grid->buttonSet->scrollable = scrollable;
  return grid;
}

void GiveStorySoundsTo(CThumbnailSelect* grid) {
  CSystemHost* story = SystemStory();
  // With no story or no button set the grid keeps the sounds it has.
  if (!story || !grid || !grid->buttonSet) return;
  grid->buttonSet->externalOverSound = story->StorySystemSound(StorySound::kOver);
  grid->buttonSet->externalClickSound = story->StorySystemSound(StorySound::kClick);
}

void GallerySounds::Load() {
  // Without settings the names stay as the struct sets them up, and LoadNamed passes over the
  // empty ones.
  SoundEffectSettings names;
  if (g_defaultSettings) names = g_defaultSettings->configDesign.cgmodeSounds;
  LoadNamed(open, names.seOpen);
  LoadNamed(close, names.seClose);
  LoadNamed(over, names.seOver);
  LoadNamed(click, names.seClick);
  LoadNamed(cancel, names.seCancel);
}

void GallerySounds::GiveTo(CThumbnailSelect* grid) {
  if (!grid || !grid->buttonSet) return;
  // These point into this very object, so it must not be moved or destroyed while the grid still
  // uses them.
  grid->buttonSet->externalOverSound = &over;
  grid->buttonSet->externalClickSound = &click;
}

void PlayLoaded(CSound& sound) {
  if (sound.loaded) sound.Play(false, 0, 0, 1);
}

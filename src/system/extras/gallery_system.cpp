/*
 * Runs a gallery as two cooperating tasks. CGallerySystem fills a thumbnail grid from the global
 * flags and steps through its modes: a click leads from browsing to opening, where it fills a
 * CGallerySystemSub with a picture per variant, then waits until no task of that kind is left
 * before resuming the grid. The slide show cross-fades between its pictures and deletes itself on
 * cancel or past the last picture. Cancel in the grid starts a screen fade, and the gallery
 * deletes itself once that has ended.
 */
#include "system/extras/gallery_system.h"

#include <algorithm>

#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/sound.h"
#include "kit/draw.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "system/extras/extras_grid.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

// At 0.05 per update a full fade takes about twenty updates.
constexpr float kAlphaStep = 0.05f;
constexpr int32_t kDimAlpha = 127;
constexpr char kEmptyPicture[] = "parts\\gallery\\empty.png";
constexpr int32_t kLeftoverKinds[] = {6, 34};

bool WentDown(const CInput& input, uint32_t bit) {
  return (input.buttons & bit) && !(input.prevButtons & bit);
}

bool OpenAll() {
  return g_globalConfig && g_globalConfig->debugOpenAllGallery;
}

void PlayStoryCancel() {
  CSystemHost* story = SystemStory();
  CSound* sound = story ? story->StorySystemSound(StorySound::kCancel) : nullptr;
  if (sound && sound->loaded) sound->Play(false, 0, 0, 1);
}

}  // namespace

// ---- the slide show ----

CGallerySystemSub::CGallerySystemSub() : Task(kPriority) {
  kind = kKind;
}

CGallerySystemSub::~CGallerySystemSub() {
  delete current;
  delete previous;
}

void CGallerySystemSub::AddImage(const std::string& name) {
  if (imageCount >= kMaxImages) return;
  imageNames[static_cast<size_t>(imageCount++)] = name;
  if (imageCount == 1) Show(0);
}

// Frees whatever `current` holds, so a caller that still needs the outgoing picture must move it
// out and null `current` first, as Update does.
void CGallerySystemSub::Show(int32_t picture) {
  delete current;
  current = new CSprite();
  current->Load(false, false, true, false, true, imageNames[static_cast<size_t>(picture)]);
}

// Left from index 0 gives -1 and wraps to the last picture, while a step past the last one ends
// the show: with three pictures, index 3 exceeds 2. A show without pictures also ends here on its
// first update, because 0 exceeds -1.
void CGallerySystemSub::Update() {
  ++frameCount;
  prevIndex = index;
  if (const CInput* input = g_buttonHost.input) {
    if (WentDown(*input, InputLeft)) {
      --index;
    } else if (WentDown(*input, InputRight)) {
      ++index;
    }
    if (WentDown(*input, InputDecide) || WentDown(*input, InputAltDecide)) ++index;
    if (input->IsCancelPressed()) {
      PlayStoryCancel();
      delete this;
      return;
    }
  }
  if (index > imageCount - 1) {
    index = 0;
    delete this;
    return;
  }
  if (index < 0) index = imageCount - 1;
  if (index != prevIndex) {
    delete previous;
    previous = current;
    current = nullptr;
    previousAlpha = 1.0f;
    Show(index);
  }
  if (previousAlpha > 0.0f) previousAlpha = std::max(0.0f, previousAlpha - kAlphaStep);
  if (currentAlpha < 1.0f) currentAlpha = std::min(1.0f, currentAlpha + kAlphaStep);
}

void CGallerySystemSub::Draw() {
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  SetBlendMode(0, kDimAlpha);
  DrawBox(ox, oy, ox + width, oy + height, GetColor(0, 0, 0), 1);
  if (current) current->Draw(0, 0, 0, currentAlpha, 1.0f, 1.0f, 0.0f, 0);
  // Drawn over the new picture, so a turn appears as the old picture fading away from on top of
  // it.
  if (previous && previousAlpha > 0.0f) {
    previous->Draw(0, 0, 0, previousAlpha, 1.0f, 1.0f, 0.0f, 0);
  }
}

// ---- the gallery ----

CGallerySystem::CGallerySystem() : Task(kPriority) {
  kind = kKind;
  // The destructor clears this again, so the flag stays set for the gallery's whole life, the
  // closing fade included.
  SetSystemScreenOpen(true);
  if (g_systemMain.startFadeFrom) g_systemMain.startFadeFrom(-1.0f, kFadeSpeed);
  grid = MakeExtrasGrid(&grid, 150, 120, 150, true);
  if (!grid) return;
  if (const CGlobalFlag* flags = g_systemMain.globalFlag) {
    const int32_t count = GalleryEntryCount(*flags, CThumbnailSelect::kMaxEntries);
    for (int32_t n = 0; n < count; ++n) {
      // Variant 0 alone decides whether the cell opens. The debug option overrides the seen test,
      // but a number without an entry stays locked.
      if (flags->galleryEntries.Find(n) && (OpenAll() || flags->IsGalleryEntrySeen(n, 0))) {
        grid->AddEntry("", "thumbnail\\" + flags->GetGalleryEntryImage(n), true, "", 0, 0, "", 0,
                       0, n);
      } else {
        grid->AddEntry("", "thumbnail\\empty.png", false, "", 0, 0, "", 0, 0, n);
      }
    }
  }
  GiveStorySoundsTo(grid);
  grid->BuildPage();
}

CGallerySystem::~CGallerySystem() {
  delete grid;
  SetSystemScreenOpen(false);
}

void CGallerySystem::Update() {
  ++frameCount;
  CSpriteButtonCtrl* set = grid ? grid->buttonSet : nullptr;
  switch (mode) {
    case kBrowsing: {
      const CInput* input = g_buttonHost.input;
      if (input && input->IsCancelPressed()) {
        mode = kClosing;
        if (g_systemHost) g_systemHost->StartScreenFade(-1.0f, kFadeSpeed);
        delete grid;
        grid = nullptr;
        return;
      }
      if (set && set->result >= 0 && set->result < CThumbnailSelect::kFirstGridButton) {
        mode = kOpening;
      }
      break;
    }
    case kOpening: {
      int32_t entry = -1;
      // Set before the cell lookup: a button that leads to no cell then falls through to
      // kViewOpen, which finds no slide show and resumes the grid.
      mode = kViewOpen;
      if (!set || !grid->CellOfButton(set->result, &entry, nullptr)) break;
      set->suspended = true;
      auto* view = new CGallerySystemSub();
      const CGlobalFlag* flags = g_systemMain.globalFlag;
      const std::vector<GalleryVariant>* variants =
          flags ? flags->galleryEntries.Find(entry) : nullptr;
      // An unseen variant keeps its place in the show: with variants 0 and 2 seen but not 1, the
      // slides are picture, empty, picture.
      for (size_t v = 0; view && variants && v < variants->size(); ++v) {
        const GalleryVariant& variant = (*variants)[v];
        // A variant without a picture shows the empty one.
        if (!variant.empty() && flags->IsGalleryEntrySeen(entry, static_cast<int32_t>(v))) {
          view->AddImage("cg\\" + variant.front().name);
        } else {
          view->AddImage(kEmptyPicture);
        }
      }
      break;
    }
    case kViewOpen:
      if (HasTaskOfKind(CGallerySystemSub::kKind)) break;
      mode = kBrowsing;
      if (grid) grid->Resume();
      break;
    case kClosing: {
      // Without a system host the level counts as -1, so the gallery closes at once instead of
      // waiting for a fade.
      const float level = g_systemHost ? g_systemHost->ScreenFadeLevel() : -1.0f;
      if (level > -1.0f) break;
      for (int32_t leftover : kLeftoverKinds) DeleteTasksOfKind(leftover);
      delete this;
      return;
    }
    default:
      break;
  }
}

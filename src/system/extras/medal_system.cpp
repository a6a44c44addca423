/*
 * Fills a thumbnail grid once, at construction, from the page layout, the story's medal table and
 * the player's global flags. Both constructors end in Build, which adds no entries when there is
 * no layout. After that Update only counts frames and drops clicks on medals, and it does neither
 * while a system screen is open.
 */
#include "system/extras/medal_system.h"

#include <tinyxml.h>

#include "io/button_set.h"
#include "settings/default_settings.h"
#include "settings/global_flag.h"
#include "system/extras/extras_grid.h"
#include "system/extras/extras_layouts.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

CMedalSystem::CMedalSystem() : Task(kPriority) {
  kind = kKind;
  TiXmlDocument document;
  const std::string file = g_defaultSettings ? g_defaultSettings->systemFile : std::string();
  MedalLayout layout;
  if (!LoadExtrasDocument(file, &document)) {
    Build(nullptr);
    return;
  }
  ReadMedalLayout(document, &layout);
  Build(&layout);
}

CMedalSystem::CMedalSystem(const MedalLayout* layout) : Task(kPriority) {
  kind = kKind;
  Build(layout);
}

CMedalSystem::~CMedalSystem() {
  delete grid;
  if (g_systemHost) g_systemHost->ForgetScreen(this);
}

void CMedalSystem::Build(const MedalLayout* layout) {
  grid = MakeExtrasGrid(&grid, 100, 120, 320, false);
  if (!grid || !layout) return;
  ApplyGridLayout(layout->grid, grid);
  // One picture each, taken as written.
  if (grid->buttonSet) {
    if (layout->next.present) {
      grid->nextImage = layout->next.file;
      grid->nextX = layout->next.x;
      grid->nextY = layout->next.y;
      grid->buttonSet->AddSimpleButton(CThumbnailSelect::kNextButton, layout->next.file,
                                       static_cast<float>(layout->next.x),
                                       static_cast<float>(layout->next.y), true);
    }
    if (layout->prev.present) {
      grid->prevImage = layout->prev.file;
      grid->prevX = layout->prev.x;
      grid->prevY = layout->prev.y;
      grid->buttonSet->AddSimpleButton(CThumbnailSelect::kPrevButton, layout->prev.file,
                                       static_cast<float>(layout->prev.x),
                                       static_cast<float>(layout->prev.y), true);
    }
  }
  const CGlobalFlag* flags = g_systemMain.globalFlag;
  CSystemHost* story = SystemStory();
  // Numbers the story does not know are skipped, but the tag stays the medal number: with 0 to 2
  // and 4 defined, medal 4 takes the fourth cell and carries tag 4.
  for (int32_t n = 0; n < kMedalCount && story; ++n) {
    SystemMedal medal;
    if (!story->Medal(n, &medal)) continue;
    bool got = false;
    // Without global flags, or with no record for the number, a medal counts as not got.
    if (flags) {
      auto found = flags->medals.find(n);
      got = found != flags->medals.end() && found->second.have != 0;
    }
    if (got) {
      grid->AddEntry("", medal.on, true, medal.title, kTitleX, kTitleY, medal.data, kTextX, kTextY,
                     n);
    } else {
      grid->AddEntry("", medal.off, false, "", 0, 0, "", 0, 0, n);
    }
  }
  GiveStorySoundsTo(grid);
  grid->BuildPage();
}

void CMedalSystem::Update() {
  if (SystemScreenOpen()) return;
  ++frameCount;
  // A medal's click only shows the button's reaction; the grid takes its page buttons itself.
  if (grid && grid->buttonSet && grid->buttonSet->result >= 0 &&
      grid->buttonSet->result < CThumbnailSelect::kFirstGridButton) {
    // Only results below kFirstGridButton are cleared here; clearing a higher one could lose a
    // page turn before the grid handles it.
    grid->ClearResult();
  }
}

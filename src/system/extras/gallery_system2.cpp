/*
 * Builds a gallery from an XML layout and the global flags, and opens a large view for a clicked
 * entry. Both constructors end in Build, which applies the layout, fills the grid with open or
 * locked cells and works out the percentage figure. Update moves from browsing through opening to
 * waiting for the view, but does nothing while a system screen is open. OpenView turns the entry's
 * variants from 1 on into pages, and Close stores the grid's page for the next Build before the
 * gallery deletes itself.
 */
#include "system/extras/gallery_system2.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "display/transition/transition.h"
#include "io/button_set.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "system/extras/extras_layouts.h"
#include "system/extras/gallery_system2_sub.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

bool OpenAll() {
  return g_globalConfig && g_globalConfig->debugOpenAllGallery;
}

// Movie entries show the still of the same name.
std::string StillOf(std::string name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The search runs on the lower-cased copy and the replacement on the original, which works
  // because both keep the same length: in "Intro.OGV" the match at 5 turns the name into
  // "Intro.png".
  for (size_t at = lower.find(".ogv"); at != std::string::npos; at = lower.find(".ogv", at + 4)) {
    name.replace(at, 4, ".png");
  }
  return name;
}

// Some variant with a picture is seen (a variant without one has nothing to see).
bool EntrySeen(const CGlobalFlag& flags, int32_t entry) {
  const std::vector<GalleryVariant>* variants = flags.galleryEntries.Find(entry);
  for (size_t v = 0; variants && v < variants->size(); ++v) {
    if (!(*variants)[v].empty() && flags.IsGalleryEntrySeen(entry, static_cast<int32_t>(v))) {
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t GalleryEntryCount(const CGlobalFlag& flags, int32_t limit) {
  int32_t largest = -1;
  for (const auto& [number, variants] : flags.galleryEntries) largest = std::max(largest, number);
  if (largest >= limit) {
    LogError("gallery: entries from %d on are not shown (the largest is %d)", limit, largest);
  }
  // Numbers 0, 2 and 5 give a count of 6. With no entries `largest` stays -1 and the count is 0;
  // with a limit of 4 the same numbers give 4.
  return std::min(largest, limit - 1) + 1;
}

int32_t GalleryPercent(int32_t seen, int32_t total) {
  if (total <= 0) return 0;
  // The cast drops the fraction, so 2 of 3 shows as 66.
  return static_cast<int32_t>(static_cast<float>(seen) / static_cast<float>(total) * 100.0f);
}

CGallerySystem2::CGallerySystem2() : Task(kPriority) {
  kind = kKind;
  const std::string file =
      g_defaultSettings ? g_defaultSettings->galleryFile : std::string("system\\gallery\\gallery.xml");
  const std::string folder = g_defaultSettings ? g_defaultSettings->galleryFolder : std::string();
  TiXmlDocument document;
  if (!LoadExtrasDocument(file.empty() ? "system\\gallery\\gallery.xml" : file, &document)) {
    Build(nullptr);
    return;
  }
  GalleryLayout layout;
  // The result needs no check: when the root element is absent the layout holds its defaults, and
  // the grid is still filled from the flags.
  ReadGalleryLayout(document, folder, &layout);
  Build(&layout);
}

CGallerySystem2::CGallerySystem2(const GalleryLayout* layout) : Task(kPriority) {
  kind = kKind;
  Build(layout);
}

CGallerySystem2::~CGallerySystem2() {
  delete grid;
  if (g_systemHost) g_systemHost->ForgetScreen(this);
}

void CGallerySystem2::Build(const GalleryLayout* layout) {
  grid = MakeExtrasGrid(&grid, 150, 120, 150, false);
  // Without a layout the grid stays without entries, and neither the sounds nor the figure are set
  // up.
  if (!grid || !layout) return;
  ApplyGridLayout(layout->grid, grid);
  cgFolder = layout->cgFolder;
  ApplyPageButtons(layout->next, layout->prev, grid);
  emptyPage = layout->emptyPage;
  thumbnailEmpty = layout->thumbnailEmpty;
  thumbnailFolder = layout->thumbnailFolder;
  eventFolder = layout->eventFolder;

  int32_t seen = 0;
  int32_t total = 0;
  if (const CGlobalFlag* flags = g_systemMain.globalFlag) {
    const int32_t count = GalleryEntryCount(*flags, CThumbnailSelect::kMaxEntries);
    for (int32_t n = 0; n < count; ++n) {
      if (flags->galleryEntries.Find(n) && (OpenAll() || EntrySeen(*flags, n))) {
        const std::string thumbnail = thumbnailFolder + StillOf(flags->GetGalleryEntryImage(n));
        grid->AddEntry("", thumbnail, true, "", 0, 0, "", 0, 0, n);
        grid->SetLastEntryMissingImage(thumbnailEmpty);
      } else {
        grid->AddEntry("", thumbnailEmpty, false, "", 0, 0, "", 0, 0, n);
      }
      if (const std::vector<GalleryVariant>* variants = flags->galleryEntries.Find(n)) {
        // Counts the pictures of locked entries too, and leaves out variant 0 just as OpenView
        // does: variants of 1, 2 and 3 pictures add 5.
        for (size_t v = 1; v < variants->size(); ++v) {
          total += static_cast<int32_t>((*variants)[v].size());
        }
      }
    }
    seen = flags->CountSeenVariations();
  }

  sounds.Load();
  sounds.GiveTo(grid);
  // Restores the page that Close stored, and must come before BuildPage so that this page is the
  // one built.
  grid->page = g_globalConfig ? g_globalConfig->extraGalleryPage : 0;
  grid->BuildPage();
  PlayLoaded(sounds.open);

  if (layout->achievement) {
    achievementFigure.Load(layout->achievementDivision, layout->achievementFont);
    // Needs the cell width that Load has just set. Cell and spacing together then equal the
    // layout's width: a width of 20 with cells of 24 gives a spacing of -4.
    achievementFigure.spacing = layout->achievementWidth - achievementFigure.cellWidth;
    achievementFigure.groupGap = layout->achievementSkip;
    achievementFigure.zeroWidth = layout->achievementZeroSuppress;
    achievementX = layout->achievementX;
    achievementY = layout->achievementY;
    achievementShown = true;
    achievementPercent = GalleryPercent(seen, total);
    achievementFigure.SetValue(achievementPercent);
  }
}

void CGallerySystem2::Close() {
  PlayLoaded(sounds.close);
  if (grid) {
    // Read before the grid is deleted below.
    if (g_globalConfig) g_globalConfig->extraGalleryPage = grid->page;
    new CSuperTransition(kTransitionFrames, 255, false, "");
    delete grid;
    grid = nullptr;
  }
  delete this;
}

CGallerySystem2Sub* CGallerySystem2::OpenView(int32_t entry) {
  auto* view = new CGallerySystem2Sub();
  if (!view) return nullptr;
  const CGlobalFlag* flags = g_systemMain.globalFlag;
  const std::vector<GalleryVariant>* variants = flags ? flags->galleryEntries.Find(entry) : nullptr;
  const bool strict = g_defaultSettings && g_defaultSettings->configDesign.enableStrictMode;
  for (size_t v = 1; variants && v < variants->size(); ++v) {
    const GalleryVariant& variant = (*variants)[v];
    // A variant without a picture has nothing to show: no page.
    if (variant.empty()) continue;
    // Strict mode checks each variant by itself and puts a locked page in place of an unseen one;
    // otherwise an opened entry shows its unseen variants as well.
    if (strict && !OpenAll() && !flags->IsGalleryEntrySeen(entry, static_cast<int32_t>(v))) {
      view->AddPage(emptyPage, 0, 0, true);
    } else {
      view->AddPage(cgFolder + eventFolder + variant.front().name, 0, 0, false);
      for (size_t j = 1; j < variant.size(); ++j) {
        view->AddLayer(cgFolder + eventFolder + variant[j].name, variant[j].x, variant[j].y);
      }
    }
    // Raised after the layers are in, because AddLayer writes to the page at index `pageCount`:
    // while the third page is being filled the count is still 2.
    ++view->pageCount;
  }
  // With no unlocked page `page` lies past the end, so nothing is loaded here and the view's first
  // Update starts closing it.
  view->ShowPage(view->page);
  return view;
}

void CGallerySystem2::Update() {
  // The large view sets this flag in its constructor and clears it in its destructor, so the
  // gallery, its frame count included, stands still until the view is gone.
  if (SystemScreenOpen()) return;
  ++frameCount;
  CSpriteButtonCtrl* set = grid ? grid->buttonSet : nullptr;
  switch (mode) {
    case kBrowsing:
      if (set && set->result >= 0 && set->result < CThumbnailSelect::kFirstGridButton) {
        mode = kOpening;
      }
      break;
    case kOpening: {
      int32_t entry = -1;
      if (!set || !grid->CellOfButton(set->result, &entry, nullptr)) {
        // No view was made, so the next update finds none and goes back to browsing through
        // Resume.
        mode = kViewOpen;
        break;
      }
      set->suspended = true;
      OpenView(entry);
      mode = kViewOpen;
      break;
    }
    case kViewOpen:
      if (HasTaskOfKind(CGallerySystem2Sub::kKind)) break;
      mode = kBrowsing;
      if (grid) grid->Resume();
      break;
    default:
      break;
  }
}

void CGallerySystem2::Draw() {
  if (achievementShown) {
    achievementFigure.Draw(static_cast<float>(achievementX), static_cast<float>(achievementY), 1.0f,
                           1.0f, 1.0f);
  }
}

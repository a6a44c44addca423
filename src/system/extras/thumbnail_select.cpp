// The thumbnail grid: its entries, the buttons of one page and the page turns.
#include "system/extras/thumbnail_select.h"

#include <algorithm>

#include "base/float_to_int.h"
#include "base/log.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "system/extras/extras_layouts.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kCaptionSize = 26;
constexpr int32_t kLabelX = -16;
constexpr int32_t kLabelY = 70;

}  // namespace

CThumbnailSelect::CThumbnailSelect() : Task(kPriority) {
  kind = kKind;
  buttonSet = new CSpriteButtonCtrl();
  if (buttonSet) {
    // Update reads up and down itself and turns the page with them, while the set's own keyboard
    // handling is off.
    buttonSet->keyboardEnabled = false;
    buttonSet->closeOnSelect = false;
    buttonSet->scrollable = true;
  }
}

CThumbnailSelect::~CThumbnailSelect() {
  delete buttonSet;
  // Cleared only while it still points here, so a grid that has since taken the slot is not lost
  // to its owner.
  if (ownerSlot_ && *ownerSlot_ == this) *ownerSlot_ = nullptr;
}

int32_t CThumbnailSelect::CellsPerPage() const {
  // Both factors are at least 1, so the division in UpdateLastPage cannot be by zero, even with
  // columns or rows left at 0.
  return std::clamp(columns, 1, kMaxCellsPerAxis) * std::clamp(rows, 1, kMaxCellsPerAxis);
}

void CThumbnailSelect::UpdateLastPage() {
  // The number of the last page, counted from 0: with 12 cells a page, 12 entries give 11 / 12 = 0
  // and 13 give 12 / 12 = 1.
  lastPage = entryCount > 0 ? (entryCount - 1) / CellsPerPage() : 0;
}

void CThumbnailSelect::AddEntry(const std::string& label, const std::string& image, bool selectable,
                                const std::string& subCaption, int32_t subX, int32_t subY,
                                const std::string& caption, int32_t captionX, int32_t captionY,
                                int32_t tag) {
  if (entryCount >= kMaxEntries) {
    if (!entriesRefusedLogged_) {
      LogError("CThumbnailSelect: more than %d entries; the rest are not shown", kMaxEntries);
      entriesRefusedLogged_ = true;
    }
    return;
  }
  ThumbnailEntry& entry = entries[static_cast<size_t>(entryCount)];
  // Starts from a blank entry, so that no overlay, caption or missing image held by this place
  // carries over.
  entry = ThumbnailEntry{};
  entry.main.image = image;
  // The name stays when BuildPage replaces main.image, so AddOverlay can still find the entry by
  // it. SetLastEntryName can change it.
  entry.name = image;
  entry.main.selectable = selectable;
  entry.main.tag = tag;
  entry.label = label;
  entry.subCaption = subCaption;
  entry.subCaptionX = TruncateToInt(subX, kDrawLimit);
  entry.subCaptionY = TruncateToInt(subY, kDrawLimit);
  entry.caption = caption;
  entry.captionX = TruncateToInt(captionX, kDrawLimit);
  entry.captionY = TruncateToInt(captionY, kDrawLimit);
  ++entryCount;
  UpdateLastPage();
}

void CThumbnailSelect::SetLastEntryName(const std::string& name) {
  if (entryCount > 0) entries[static_cast<size_t>(entryCount - 1)].name = name;
}

void CThumbnailSelect::SetLastEntryMissingImage(const std::string& image) {
  if (entryCount > 0) entries[static_cast<size_t>(entryCount - 1)].missingImage = image;
}

void CThumbnailSelect::AddOverlay(const std::string& parentImage, int32_t offsetX, int32_t offsetY,
                                  const std::string& image, bool selectable, int32_t tag) {
  for (int32_t n = 0; n < entryCount; ++n) {
    ThumbnailEntry& entry = entries[static_cast<size_t>(n)];
    // Goes on after a match: each selectable entry of that name gets the overlay, and an
    // unselectable one is passed over.
    if (!entry.main.selectable || entry.name != parentImage) continue;
    // A place counts as free while its cell is not selectable, so an overlay added as unselectable
    // is overwritten by the next one. Once all places are taken, a further overlay replaces the
    // last.
    auto free = std::find_if(entry.overlays.begin(), entry.overlays.end(),
                             [](const ThumbnailCell& cell) { return !cell.selectable; });
    ThumbnailCell& slot = free != entry.overlays.end() ? *free : entry.overlays.back();
    slot.image = image;
    slot.selectable = selectable;
    slot.x = TruncateToInt(offsetX, kDrawLimit);
    slot.y = TruncateToInt(offsetY, kDrawLimit);
    slot.tag = tag;
  }
  UpdateLastPage();
}

void CThumbnailSelect::SetNextButton(const std::string& image, const std::string& over, int32_t x,
                                     int32_t y) {
  nextImage = image;
  nextX = x;
  nextY = y;
  // The page button has a fixed number outside the range BuildPage clears, so it survives the page
  // turns.
  if (buttonSet) buttonSet->AddButton(kNextButton, image, over, x, y, true);
}

void CThumbnailSelect::SetPrevButton(const std::string& image, const std::string& over, int32_t x,
                                     int32_t y) {
  prevImage = image;
  prevX = x;
  prevY = y;
  if (buttonSet) buttonSet->AddButton(kPrevButton, image, over, x, y, true);
}

void CThumbnailSelect::SetNextButton3(const std::string& image, const std::string& over,
                                      const std::string& on, int32_t x, int32_t y) {
  nextImage = image;
  nextX = x;
  nextY = y;
  if (buttonSet) buttonSet->AddButtonVariant(kNextButton, image, over, on, x, y, true);
}

void CThumbnailSelect::SetPrevButton3(const std::string& image, const std::string& over,
                                      const std::string& on, int32_t x, int32_t y) {
  prevImage = image;
  prevX = x;
  prevY = y;
  if (buttonSet) buttonSet->AddButtonVariant(kPrevButton, image, over, on, x, y, true);
}

void CThumbnailSelect::BuildPage() {
  // Brings page back into range first, as it may have been set past the end or the layout may have
  // changed since.
  page = std::clamp(page, 0, lastPage);
  cells_.fill(CellRef{});
  if (!buttonSet) return;
  for (int32_t n = 0; n < kNextButton; ++n) {
    // A reference to the set's own pointer, so the null below empties the place in the set. A
    // button with another owner is dropped without being deleted.
    CButton*& button = buttonSet->buttons[static_cast<size_t>(n)];
    if (button && button->owner == buttonSet) delete button;
    button = nullptr;
  }

  const int32_t columnCount = std::clamp(columns, 1, kMaxCellsPerAxis);
  const int32_t rowCount = std::clamp(rows, 1, kMaxCellsPerAxis);
  int32_t entry = CellsPerPage() * page;
  // Numbers start at the page's first entry but also count overlays. On page 1 with 12 cells,
  // entry 12 gets number 12, its one overlay 13, and entry 13 then gets 14. A button's number is
  // therefore not its entry number, and cells_ keeps the way back.
  int32_t index = entry;
  // Each cell is placed only while its number stays below the grid's own buttons.
  auto place = [this, &index](int32_t entryNumber, int32_t slot) {
    const int32_t number = index++;
    if (number < kFirstGridButton) {
      cells_[static_cast<size_t>(number)] = CellRef{entryNumber, slot};
      return number;
    }
    if (!cellsRefusedLogged_) {
      LogError("CThumbnailSelect: cell %d would reach the page buttons; it is not shown", number);
      cellsRefusedLogged_ = true;
    }
    return -1;
  };
  int32_t y = originY;
  for (int32_t row = 0; row < rowCount; ++row) {
    int32_t x = originX;
    for (int32_t column = 0; column < columnCount; ++column, ++entry, x += stepX) {
      if (entry >= entryCount) continue;
      ThumbnailEntry& cell = entries[static_cast<size_t>(entry)];
      // Settled when the entry's page is first built, then cleared, so the choice between the two
      // images is made once per entry.
      if (!cell.missingImage.empty()) {
        cell.main.image = ThumbnailOrEmpty(cell.main.image, cell.missingImage);
        cell.missingImage.clear();
      }
      const int32_t number = place(entry, 0);
      if (number >= 0) {
        CButton* button = nullptr;
        // An entry without an image makes no button but has already taken its number, so the
        // numbering does not depend on it.
        if (!cell.main.image.empty()) {
          button = buttonSet->AddSimpleButton(number, cell.main.image, static_cast<float>(x),
                                              static_cast<float>(y), cell.main.selectable);
        }
        if (button && !cell.label.empty()) {
          button->SetLabel(kLabelX, kLabelY, labelSize, kWhite, true, false, cell.label);
        }
        if (!cell.subCaption.empty()) {
          buttonSet->SetButtonSubCaption(number, cell.subCaptionX, cell.subCaptionY, kCaptionSize,
                                         kWhite, true, cell.subCaption);
        }
        if (!cell.caption.empty()) {
          buttonSet->SetButtonCaption(number, cell.captionX, cell.captionY, kCaptionSize, kWhite,
                                      true, cell.caption);
        }
      }
      for (size_t slot = 0; slot < cell.overlays.size(); ++slot) {
        const ThumbnailCell& overlay = cell.overlays[slot];
        if (!overlay.selectable) continue;
        // Slot 0 is the main picture, so overlay 0 is recorded as slot 1; TagOfButton subtracts
        // the 1 again.
        const int32_t overlayNumber = place(entry, static_cast<int32_t>(slot) + 1);
        if (overlayNumber < 0 || overlay.image.empty()) continue;
        // The offset counts from the cell's corner: an overlay at 10 in a cell at x 300 stands at
        // 310.
        buttonSet->AddSimpleButton(overlayNumber, overlay.image, static_cast<float>(x + overlay.x),
                                   static_cast<float>(y + overlay.y), true);
      }
    }
    y += stepY;
  }
  // Done last, so that the buttons just made get the grid's priority as well.
  RaisePriorities();
}

void CThumbnailSelect::RaisePriorities() {
  if (!buttonSet) return;
  buttonSet->SetPriority(kSetPriority);
  for (CButton* button : buttonSet->buttons) {
    if (!button) continue;
    button->SetPriority(kButtonPriority);
    button->dimWhenInactive = false;
  }
}

bool CThumbnailSelect::CellOfButton(int32_t index, int32_t* entry, int32_t* slot) const {
  // Numbers from kFirstGridButton on have no place in cells_, so this check must come before the
  // lookup. On false the outputs are left untouched; either pointer may be null.
  if (index < 0 || index >= kFirstGridButton) return false;
  const CellRef& cell = cells_[static_cast<size_t>(index)];
  if (cell.entry < 0) return false;
  if (entry) *entry = cell.entry;
  if (slot) *slot = cell.slot;
  return true;
}

int32_t CThumbnailSelect::TagOfButton(int32_t index) const {
  int32_t entry = 0;
  int32_t slot = 0;
  if (!CellOfButton(index, &entry, &slot)) return -1;
  const ThumbnailEntry& cell = entries[static_cast<size_t>(entry)];
  return slot == 0 ? cell.main.tag : cell.overlays[static_cast<size_t>(slot - 1)].tag;
}

void CThumbnailSelect::ClearResult() {
  if (!buttonSet) return;
  // A result left in place would be seen again by the next Update and turn another page.
  buttonSet->decided = false;
  buttonSet->result = -1;
}

void CThumbnailSelect::Resume() {
  ClearResult();
  if (buttonSet) buttonSet->suspended = false;
}

void CThumbnailSelect::TurnPage(int32_t direction) {
  // Wraps at both ends: with lastPage 2, forward from 2 goes to 0 and back from 0 goes to 2. A
  // direction of 0 counts as back.
  if (direction > 0) {
    page = page >= lastPage ? 0 : page + 1;
  } else {
    page = page <= 0 ? lastPage : page - 1;
  }
  BuildPage();
}

void CThumbnailSelect::Update() {
  // Catches page buttons added since the last BuildPage. frameCount does not move while the set is
  // suspended, so this repeats until the first active frame.
  if (frameCount == 0) RaisePriorities();
  if (!buttonSet || buttonSet->suspended) return;
  // Prev is off on the first page and next on the last, which leaves the wrap in TurnPage to the
  // keys. With a single page both are off.
  if (CButton* prev = buttonSet->GetButton(kPrevButton)) prev->clickable = page != 0;
  if (CButton* next = buttonSet->GetButton(kNextButton)) next->clickable = page != lastPage;
  ++frameCount;

  const int32_t result = buttonSet->result;
  if (result == kNextButton || result == kPrevButton) {
    TurnPage(result == kNextButton ? 1 : -1);
    ClearResult();
  }
  CInput* input = g_buttonHost.input;
  if (!input) return;
  if (input->buttons & InputUp) {
    TurnPage(-1);
    // Blocks input for a while, since a held key would otherwise turn a page on each frame.
    input->BlockInput(kPageKeyLockFrames);
  }
  if (input->buttons & InputDown) {
    TurnPage(1);
    input->BlockInput(kPageKeyLockFrames);
  }
}

// The save and load pages: every slot with its thumbnail, title, message, date and comment, read
// one by one in the background; the questions that save, overwrite, load or delete; and the
// comment editor with its fixed keyboard.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/log.h"
#include "io/button_host.h"
#include "io/imgui_backend.h"
#include "io/input.h"
#include "kit/imgui_items.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/config/system_config.h"
#include "system/dialog/dialog_manager.h"

namespace {

constexpr float kRowHeight = 220.0f;
constexpr float kSlotInfoColumn = 260.0f;
constexpr int32_t kFirstReadFrame = 30;
constexpr int32_t kReadInterval = 5;
// A thumbnail goes from invisible to solid in about 20 drawn frames.
constexpr float kFadeStep = 0.05f;
constexpr int32_t kKeysPerLine = 10;
// A game state of its own for reading or rewriting one slot, apart from the running game's.
std::unique_ptr<CGameData> SlotReader() {
  return std::make_unique<CGameData>(g_defaultSettings ? g_defaultSettings->saveExtension
                                                       : std::string(kDefaultSaveExtension));
}

// Without default settings the comment features are off.
bool DataComments() {
  return g_defaultSettings && g_defaultSettings->configDesign.gameData.enableDataComment;
}

// Joins the name and the slot number, such as "thumbnail12", so the same item of different slots
// gets a different label.
void NoteSlotItem(const char* what, int32_t slot) {
  char label[32];
  std::snprintf(label, sizeof label, "%s%d", what, slot);
  KitImGuiNoteItem(label);
}

}  // namespace

// Fills one entry from its save file. Slot 0 begins a new pass, so every entry is reset before it
// is read; any slot outside the list is then ignored, which also covers an empty list.
void CSystemConfig::LoadSlotInfo(int32_t slot) {
  const int32_t count = static_cast<int32_t>(slots.size());
  if (slot == 0) {
    for (int32_t i = 0; i < count; ++i) ResetSlotInfo(slots[static_cast<size_t>(i)], i, count);
  }
  if (slot < 0 || slot >= count) return;
  SlotInfo& info = slots[static_cast<size_t>(slot)];
  info.special = slot == 0 || slot == count - 1;
  info.thumbnail.reset();
  // Set before the file is opened: a slot that cannot be read counts as read too, and the page
  // offers it as empty instead of showing it as loading for ever.
  info.loaded = true;
  const std::unique_ptr<CGameData> data = SlotReader();
  if (data->LoadSlot(slot)) {
    info.hasData = true;
    const ScriptSaveData& saved = data->scriptSaveData;
    info.titleLine = SlotTitleLine(saved.saveTitle);
    info.caption = SlotCaption(slot, count, g_globalConfig && g_globalConfig->lastSaveNo == slot);
    // A thumbnail that does not load leaves the button empty; the slot still works.
    info.thumbnail = std::make_unique<CSurface>();
    info.thumbnail->Load(false, false, false, data->GetThumbnailPath(slot));
    info.dateLine =
        SlotDateLine(data->gameSaveRecord->saveDate, sizeof data->gameSaveRecord->saveDate);
    info.messageLine = SlotMessageLine(saved.saveMessage);
    SetSlotComment(info.savedComment, saved.saveComment);
    // Both copies start equal, so SaveComment writes nothing until the player edits.
    info.editedComment = info.savedComment;
  } else {
    info.hasData = false;
    info.caption = SlotCaption(slot, count, false);
    // The mismatch flag left by the failed load chooses the title, so a slot refused for its
    // version can be told from an empty one.
    info.titleLine = SlotEmptyTitle(data->versionMismatch != 0);
    info.messageLine.clear();
    info.dateLine.clear();
    info.savedComment.fill(0);
    info.editedComment.fill(0);
  }
  // Every read, a repeated one included, makes the thumbnail fade in again.
  info.fade = 0.0f;
}

// Only opens the question; the saving itself happens in CDialogManager::Yes. The slot is marked so
// that the next DrawSaveLoadPage reads it again.
void CSystemConfig::AskSave(int32_t slot) {
  PlaySound(okSound);
  new CDialogManager(kDialogSave, slot, "");
  slotToReread = slot;
}

void CSystemConfig::AskOverwrite(int32_t slot) {
  PlaySound(okSound);
  new CDialogManager(kDialogOverwrite, slot, "");
  slotToReread = slot;
}

// Marks no slot for rereading, since loading does not change what the slot holds.
void CSystemConfig::AskLoad(int32_t slot) {
  PlaySound(okSound);
  new CDialogManager(kDialogLoad, slot, "");
}

void CSystemConfig::AskDelete(int32_t slot) {
  PlaySound(okSound);
  new CDialogManager(kDialogDelete, slot, "");
  slotToReread = slot;
}

// Returns true when the slot holds the edited comment, which includes the case where nothing
// changed and no file is touched. On failure the edit is dropped.
bool CSystemConfig::SaveComment(int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(slots.size())) return false;
  SlotInfo& info = slots[static_cast<size_t>(slot)];
  if (info.editedComment == info.savedComment) return true;
  const std::unique_ptr<CGameData> data = SlotReader();
  // The whole slot is loaded first because RewriteSlot writes the loaded state back; only the
  // comment is replaced in between. The separate reader keeps the running game's data out of it.
  bool saved = data->LoadSlot(slot);
  if (!saved) {
    LogError("slot %d: the comment was not saved, the slot cannot be read", slot);
  } else {
    data->scriptSaveData.saveComment = info.editedComment.data();
    saved = data->RewriteSlot(slot);
    if (!saved) LogError("slot %d: the comment was not saved, the slot cannot be written", slot);
  }
  if (!saved) {
    // The page shows what the slot holds: the old comment.
    PlaySound(cancelSound);
    info.editedComment = info.savedComment;
    return false;
  }
  PlaySound(okSound);
  info.savedComment = info.editedComment;
  return true;
}

// Each call reads at most one waiting slot and one marked slot, then draws the whole list. Reading
// comes first, so the new texts show in the same frame.
void CSystemConfig::DrawSaveLoadPage() {
  if (CInput* input = g_buttonHost.input) input->blockFrames = 0;
  const int32_t count = static_cast<int32_t>(slots.size());
  // The first frame that passes is 35, then 40, 45 and so on, one slot each: with 100 slots the
  // last is read at frame 530. Spreading the file reads keeps the page responsive while it fills.
  if (frameCount > kFirstReadFrame && frameCount % kReadInterval == 0 && nextSlotToRead < count) {
    LoadSlotInfo(nextSlotToRead);
    ++nextSlotToRead;
  }
  if (slotToReread >= 0) {
    LoadSlotInfo(slotToReread);
    slotToReread = -1;
    // A save moves the last-saved mark: the slots read before lose it.
    const int32_t last = g_globalConfig ? g_globalConfig->lastSaveNo : -1;
    for (int32_t i = 0; i < count; ++i) {
      SlotInfo& info = slots[static_cast<size_t>(i)];
      // Slots not read yet are left out, as LoadSlotInfo gives them the right caption when their
      // turn comes; empty ones carry no mark.
      if (info.loaded && info.hasData) info.caption = SlotCaption(i, count, i == last);
    }
  }

  const bool savePage = page == kPageSave;
  BeginSection(savePage ? "save" : "load", savePage ? "save" : "load");
  const ImVec2 thumbnailSize(thumbnailWidth, thumbnailHeight);
  const ImVec2 iconSize(50.0f, 50.0f);
  // The save page starts at slot 1, so slot 0 can be loaded from but not saved to here.
  for (int32_t n = savePage ? 1 : 0; n < count; ++n) {
    SlotInfo& info = slots[static_cast<size_t>(n)];
    if (info.fade < 1.0f) info.fade = std::min(1.0f, info.fade + kFadeStep);
    // The child window, the icon buttons and the comment popup have the same names in every slot;
    // this id keeps them apart.
    ImGui::PushID(n);
    ImGui::PushStyleColor(ImGuiCol_Separator, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    ImGui::BeginChild("slot", ImVec2(0.0f, kRowHeight), false);
    ImGui::TextUnformatted(info.caption.c_str());
    ImGui::SameLine();
    ImGui::TextUnformatted(info.titleLine.c_str());
    ImGui::Separator();
    if (!info.loaded) {
      char label[32];
      std::snprintf(label, sizeof label, "LOADING...###%d", n);
      // The result is ignored: a slot cannot be used before it has been read.
      ImGui::Button(label, thumbnailSize);
      NoteSlotItem("thumbnail", n);
    } else {
      ImGui::Columns(2, "locations", false);
      ImGui::SetColumnWidth(0, kSlotInfoColumn);
      if (info.hasData) {
        const int graph = info.thumbnail && info.thumbnail->loaded ? info.thumbnail->graph : -1;
        // The fade is the alpha of the picture's tint, so on the tenth draw after a read it is at
        // about half. The button can be pressed from the first frame on.
        const bool pressed = ImGui::ImageButton(
            ImGuiTextureIdFromGraph(graph), thumbnailSize, ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
            -1, ImVec4(0.0f, 0.0f, 0.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, info.fade));
        NoteSlotItem("thumbnail", n);
        if (pressed) savePage ? AskOverwrite(n) : AskLoad(n);
      } else {
        char label[32];
        std::snprintf(label, sizeof label, "NO DATA##NODATA%d", n);
        const bool pressed = ImGui::Button(label, thumbnailSize);
        NoteSlotItem("thumbnail", n);
        // An empty slot can be saved to, but pressing it on the load page does nothing.
        if (pressed && savePage) AskSave(n);
      }
      ImGui::NextColumn();
      ImGui::TextUnformatted(info.messageLine.c_str());
      ImGui::TextUnformatted(info.dateLine.c_str());
      if (DataComments() && language <= 1 && n != 0 && info.hasData) {
        ImGui::TextUnformatted("\uF075");
        ImGui::SameLine();
        ImGui::TextUnformatted(info.savedComment.data());
      }
      bool first = true;
      // Called before each button, it puts all but the first on the same line, so the row stays
      // right whichever buttons are left out.
      auto nextButton = [&first] {
        if (!first) ImGui::SameLine();
        first = false;
      };
      if (info.hasData) {
        nextButton();
        if (savePage) {
          if (ImGui::Button("\uF019", iconSize)) AskOverwrite(n);
          NoteSlotItem("save", n);
        } else {
          if (ImGui::Button("\uF093", iconSize)) AskLoad(n);
          NoteSlotItem("load", n);
        }
      }
      if (info.hasData && n != 0) {
        nextButton();
        if (ImGui::Button("\uF1F8", iconSize)) AskDelete(n);
        NoteSlotItem("delete", n);
        if (DataComments()) {
          nextButton();
          if (ImGui::Button("\uF27A", iconSize)) {
            // Starts from the stored comment, so nothing of an earlier unfinished edit comes back.
            info.editedComment = info.savedComment;
            // ImGui finds a popup by its name within the current id scope, so this must stay under
            // the same pushed slot id and child window as the DrawCommentEditor call below.
            ImGui::OpenPopup("###Comment");
          }
          NoteSlotItem("comment", n);
        }
      }
      DrawCommentEditor(n);
      ImGui::Columns(1);
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
  EndSection();
}

// Runs for every slot already read, but gets past the first line only for the one whose popup is
// open. EndPopup may be called only when BeginPopupModal returned true, hence the early return.
// The slot must be a valid index; it is not checked here.
void CSystemConfig::DrawCommentEditor(int32_t slot) {
  if (!ImGui::BeginPopupModal("###Comment", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  commentSlot = slot;
  SlotInfo& info = slots[static_cast<size_t>(slot)];
  ImGui::TextUnformatted(info.editedComment.data());
  ImGui::Separator();
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  for (int32_t k = 0; k < kCommentKeyCount; ++k) {
    // Keys 0 to 9 fill the first line, and key 10 starts the second.
    if (k % kKeysPerLine != 0) ImGui::SameLine();
    // The index serves as id, so keys with the same text would still be separate buttons.
    ImGui::PushID(k);
    // A key whose text no longer fits whole is ignored.
    if (ImGui::Button(kCommentKeys[k], ImVec2(48.0f, 48.0f)))
      AppendSlotComment(info.editedComment, kCommentKeys[k]);
    char label[16];
    std::snprintf(label, sizeof label, "key%d", k);
    KitImGuiNoteItem(label);
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0.0f, 16.0f));
  // Clears only the edited copy: the stored comment stays until the save button is pressed, and
  // cancel brings it back.
  if (ImGui::Button(Label("\uF1F8", "reset").c_str())) info.editedComment.fill(0);
  KitImGuiNoteItem("commentReset");
  ImGui::SameLine();
  if (ImGui::Button(Label("\uF27A", "savecommentbutton").c_str())) {
    // The popup closes whether or not this succeeds; after a failure SaveComment has already put
    // the old comment back.
    SaveComment(slot);
    ImGui::CloseCurrentPopup();
    commentSlot = -1;
  }
  KitImGuiNoteItem("commentSave");
  ImGui::SameLine();
  if (ImGui::Button(Label("\uF05C", "cancel").c_str())) {
    info.editedComment = info.savedComment;
    ImGui::CloseCurrentPopup();
    commentSlot = -1;
  }
  KitImGuiNoteItem("commentCancel");
  ImGui::EndPopup();
}

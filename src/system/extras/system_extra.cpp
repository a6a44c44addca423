/*
 * Runs the extra menu as a task that builds its ImGui window in Update and shows it through a
 * screen surface in Draw. Opening reads the menu file, then turns the global flags into a list of
 * cells; the tabs rebuild that list, and one thumbnail is loaded per frame while the cells are
 * drawn. A pressed gallery cell creates the large view, for which the menu waits, while a pressed
 * scene is noted and started at the end of Update. Closing fades out the last picture before the
 * task deletes itself, and the destructor saves the flags and options.
 */
#include "system/extras/system_extra.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "base/text_helpers.h"
#include "display/blend_mode.h"
#include "io/button_host.h"
#include "io/imgui_backend.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/draw.h"
#include "kit/imgui_items.h"
#include "kit/input.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "system/extras/gallery_system2_sub.h"
#include "system/extras/imgui_screen_picture.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

// The menu's window stands this far in from the screen's edges, its contents this far inside it.
constexpr float kMenuMargin = 32.0f;
constexpr float kMenuPadding = 20.0f;

constexpr const char* kIconPlayer = "\uE3A1";
constexpr const char* kIconSecond = "\uE8AC";
constexpr const char* kIconThird = "\uE88A";
constexpr const char* kIconExit = "\uE042";

// The debug option shows unseen gallery entries and scenes as seen. It does not unlock a gallery
// number that has no entry.
bool OpenAll() {
  return g_globalConfig && g_globalConfig->debugOpenAllGallery;
}

// Pushes four colours, so the caller must pop exactly four after its button.
void PushHighlightColours() {
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.8f, 0.8f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.7f, 0.7f, 0.7f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Also four colours, matched by the pop in DrawTabs.
void PushCurrentTabColours() {
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.7f, 0.7f, 0.7f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
}

}  // namespace

CSystemExtra::CSystemExtra(const std::string& pageText) : Task(kPriority), pageText(pageText) {
  kind = kKind;
  // Kept for the destructor, which puts the flag back to what it was before the menu opened.
  savedSystemScreen = SystemScreenOpen();
  screen.CreateScreen(ImGuiScreenWidth(), ImGuiScreenHeight());
  const std::string name = g_defaultSettings ? g_defaultSettings->extraFile : std::string();
  const std::string path = WithDataFolder(name);
  TiXmlDocument document;
  const std::string soundFolder = g_defaultSettings ? g_defaultSettings->configFolder : "";
  // The tests stop at the first failure, so an empty name never reaches the loader and a document
  // that did not load is not read.
  if (name.empty() || !LoadXmlDocument(document, path.c_str()) ||
      !ReadExtraFile(document, soundFolder, &file)) {
    // Without its file the menu still opens, silent, with the tabs unlabelled.
    LogError("%s 読み込みに失敗しました", path.c_str());
  } else {
    styleLoaded = true;
    style.Load(path.c_str());
    feedback.over.Load(file.overSound);
    feedback.click.Load(file.clickSound);
    cancelSound.Load(file.cancelSound);
    okSound.Load(file.okSound);
  }
  thumbnailSize = ImVec2(static_cast<float>(file.thumbnailWidth),
                         static_cast<float>(file.thumbnailHeight));
  // The player lists the music room's tracks, when the game has a music room.
  BgmModeFile tracks;
  std::string tracksPath;
  if (g_defaultSettings && !g_defaultSettings->bgmFile.empty() &&
      LoadBgmModeFile(&tracks, &tracksPath)) {
    FillBgmPlayer(player, std::move(tracks));
  }
  // Comes after the file is read, because the cells' paths are built from its thumbnail folder.
  BuildGalleryList();
}

CSystemExtra::~CSystemExtra() {
  entries.clear();
  SetSystemScreenOpen(savedSystemScreen);
  if (g_globalConfig) {
    // The four button masks are loaded again from the configuration, so a change made to them
    // while the menu was up does not outlast it. Either the configuration or the input may be
    // absent.
    if (CInput* input = g_buttonHost.input) {
      input->decideMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[0]);
      input->cancelMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[1]);
      input->thirdMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[2]);
      input->skipMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[3]);
    }
  }
  if (g_systemMain.globalFlag) g_systemMain.globalFlag->Save();
  if (g_globalConfig) g_globalConfig->SaveFile(g_globalConfig->UserFilePath());
  screenHold_.Give();
}

void CSystemExtra::BuildGalleryList() {
  entries.clear();
  loadCursor = 0;
  const CGlobalFlag* flags = g_systemMain.globalFlag;
  if (!flags) return;
  // Entry numbers may skip: the cells run to the largest, a missing number a locked cell.
  int64_t last = -1;
  // Entries 0 and 3 give four cells, with 1 and 2 locked. With no entries last stays -1 and the
  // loop below makes no cell.
  for (const auto& [number, variants] : flags->galleryEntries) last = std::max<int64_t>(last, number);
  // A largest number of 600 is cut to 511, which leaves 512 cells. The cut also keeps last within
  // the range of the int32_t loop counter.
  if (last >= kMaxEntries) {
    LogError("extra menu: gallery entries past %d are not shown", kMaxEntries - 1);
    last = kMaxEntries - 1;
  }
  for (int32_t n = 0; n <= last; ++n) {
    ExtraListEntry entry;
    entry.source = n;
    if (flags->galleryEntries.Find(n) && (OpenAll() || flags->IsGalleryEntrySeen(n, -1))) {
      std::string image = flags->GetGalleryEntryImage(n);
      // An entry whose image is a .ogv movie takes a .png of the same name from the thumbnail
      // folder, as a movie cannot serve as a still thumbnail.
      ReplaceAll(image, ".ogv", ".png", true);
      entry.thumbnailPath = file.thumbnailFolder + image;
    }
    entries.push_back(std::move(entry));
  }
}

void CSystemExtra::BuildSceneList() {
  entries.clear();
  loadCursor = 0;
  const CGlobalFlag* flags = g_systemMain.globalFlag;
  if (!flags) return;
  const std::vector<SceneReplayRecord>& records = flags->sceneReplayRecords;
  size_t count = records.size();
  if (count > static_cast<size_t>(kMaxEntries)) {
    LogError("extra menu: scenes past %d are not shown", kMaxEntries - 1);
    count = kMaxEntries;
  }
  for (size_t i = 0; i < count; ++i) {
    const SceneReplayRecord& record = records[i];
    ExtraListEntry entry;
    entry.source = static_cast<int32_t>(i);
    // One of three things unlocks a scene: a hasCount of 2, a stored seen value of 1, or the debug
    // option. A locked scene still gets its cell, so that a cell's place matches its record's
    // index.
    const bool seen = record.hasCount == 2 || SeenValue(flags->seenScenes, record.seenKey) == 1 ||
                      OpenAll();
    if (seen) entry.thumbnailPath = file.thumbnailFolder + GetFileName(record.image);
    entries.push_back(std::move(entry));
  }
}

// Advances the fade and zoom by one frame. On false this object no longer exists, so the caller
// must return without touching a member.
bool CSystemExtra::Animate() {
  const int32_t c = countdown;
  if (state == kOpening) {
    const int32_t k = kAnimationFrames - c;
    alpha = static_cast<float>(k) / 30.0f;
    // Shrinks quickly at first and then settles: k 1 gives about 1.187, k 15 gives 1.2 - 0.2 * 345
    // / 465, about 1.052, and k 30 gives exactly 1.
    zoom = 1.2f - 0.2f * static_cast<float>((61 - k) * k / 2) / 465.0f;
    if (--countdown < 0) {
      state = kOpen;
      alpha = 1.0f;
      zoom = 1.0f;
    }
  } else if (state == kClosing) {
    alpha = 1.0f - static_cast<float>(kAnimationFrames - c) / 30.0f;
    --countdown;
    // Uses c, the count before the decrement, as alpha does. At c 30 the product is 0 and zoom is
    // 1; at c 15 it is 1 - 0.2 * 120 / 465, about 0.948; at c 0 it reaches 0.8 with alpha 0, and
    // the menu is deleted in that same call.
    zoom = 1.0f - 0.2f * static_cast<float>((31 - c) * (30 - c) / 2) / 465.0f;
    if (countdown < 0) {
      delete this;
      return false;
    }
  }
  return true;
}

void CSystemExtra::TrackDrag() {
  const ImGuiIO& io = ImGui::GetIO();
  const float threshold = io.MouseDragThreshold;
  // ImGui keeps the drag distance squared, so the threshold is squared as well. Below it a press
  // counts as a click and leaves the speed alone. Moving the pointer up from 300 to 290 gives +10,
  // which scrolls further down the list.
  if (io.MouseDown[ImGuiMouseButton_Left] &&
      io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] >= threshold * threshold) {
    scrollVelocity = static_cast<float>(lastPointerY) - io.MousePos.y;
  }
  // Recorded without a drag too, so that the first dragging frame measures one frame's travel and
  // not the distance from an old position.
  lastPointerY = static_cast<int32_t>(io.MousePos.y);
}

const std::string& CSystemExtra::Label(
    const std::array<std::string, kExtraLanguages>& labels) const {
  // Languages without labels of their own take the English ones.
  return labels[language == 0 ? 0 : 1];
}

void CSystemExtra::Update() {
  // Cleared before the early returns, so that Draw does not render an ImGui frame to which this
  // menu added nothing.
  windowBuilt = false;
  // A large view has the screen: the menu waits, keeping its last picture.
  if (HasTaskOfKind(CGallerySystem2Sub::kKind)) return;
  // Asked for on each pass, because OpenLargeView gives the hold up; this takes it back once the
  // view has gone.
  screenHold_.Take();
  // The order matters: when Animate returns false the menu is deleted, and the short circuit keeps
  // state from being read. While the menu is closing no new window is built.
  if (!Animate() || state == kClosing) return;
  if (!ImGuiBackendInFrame()) return;
  windowBuilt = true;
  BeginImGuiScreenFrame(styleLoaded ? &style : nullptr, feedback, pulseCounter);
  if (GetWindowActiveFlag()) TrackDrag();
  if (g_globalConfig) language = g_globalConfig->languageMode;

  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kMenuPadding, kMenuPadding));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  DrawWindow();
  if (player.windowOpen) {
    // Where the music room puts it, the player would cover the icon row: it opens below it.
    const float top = kMenuMargin + kMenuPadding + iconSize.y + kMenuMargin / 2.0f;
    // With the 50-pixel icons, top is 32 + 20 + 50 + 16 = 118.
    DrawBgmPlayerWindow(player, "BGM PLAYER##extra",
                        ImVec2(static_cast<float>(ImGuiScreenWidth()) - 700.0f, top));
  }
  // Reached only in frames that build the window, so the player is not stepped while a large view
  // is up or the menu fades out.
  StepBgmPlayer(player);
  ImGui::PopStyleVar(2);

  if (replayChosen_) {
    // The last act: the reset the replay starts deletes this menu. The frames it draws while
    // the screen fades out show the menu's last picture: this frame's ImGui output is not
    // rendered in the middle of the update.
    const std::string label = replayLabel_;
    // The label was copied to a local because replayLabel_ goes with the menu. Both flags are set
    // before the call, as no member may be used after it.
    replayChosen_ = false;
    windowBuilt = false;
    if (CSystemHost* story = SystemStory()) story->StartSceneReplay(label, 0);
  }
}

void CSystemExtra::DrawWindow() {
  const float width = static_cast<float>(ImGuiScreenWidth());
  const float height = static_cast<float>(ImGuiScreenHeight());
  ImGui::SetNextWindowPos(ImVec2(kMenuMargin, kMenuMargin));
  ImGui::SetNextWindowSize(ImVec2(width - 2.0f * kMenuMargin, height - 2.0f * kMenuMargin));
  ImGui::SetNextWindowBgAlpha(0.0f);
  char name[32];
  // The page number is part of the name, so ImGui sees two windows, menu10 and menu11, and each
  // page keeps its own scroll position.
  std::snprintf(name, sizeof name, "menu%d", page);
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings);
  // The fling after a drag: a speed of 10 moves the list by 10, then 8.3, then 6.9, and stops
  // after 13 frames, when it has fallen to 1 or less. It must follow Begin, since the scroll calls
  // act on the current window.
  if (std::fabs(scrollVelocity) > 1.0f) {
    ImGui::SetScrollY(ImGui::GetScrollY() + scrollVelocity);
    scrollVelocity /= 1.2f;
  }
  DrawTabs();
  DrawIcons();
  ImGui::Spacing();
  ImGui::Separator();
  ImGui::Spacing();
  ImGui::Spacing();
  ImGui::TextUnformatted("GALLERY MODE");
  DrawCells();
  ImGui::End();
}

void CSystemExtra::DrawTabs() {
  struct Tab {
    const std::array<std::string, kExtraLanguages>* labels;
    int32_t page;
    const char* note;
  };
  const Tab tabs[] = {{&file.galleryTitle, kGalleryPage, "extra_gallery_tab"},
                      {&file.sceneTitle, kScenePage, "extra_scene_tab"}};
  int32_t chosen = -1;
  for (const Tab& tab : tabs) {
    if (tab.page == kScenePage) ImGui::SameLine();
    const bool current = page == tab.page;
    if (current) PushCurrentTabColours();
    // The id keeps an unlabelled tab a button of its own.
    const std::string label = Label(*tab.labels) + "##" + tab.note;
    if (ImGui::Button(label.c_str(), tabSize)) chosen = tab.page;
    if (current) ImGui::PopStyleColor(4);
    KitImGuiNoteItem(tab.note);
  }
  // Every press rebuilds, even of the page already shown.
  if (chosen == kGalleryPage) {
    // Rebuilding frees the loaded pictures and starts the loader again. It happens before
    // DrawCells submits any texture of this frame, so ImGui is not left with the id of a freed
    // picture.
    page = kGalleryPage;
    BuildGalleryList();
  } else if (chosen == kScenePage) {
    page = kScenePage;
    BuildSceneList();
  }
}

void CSystemExtra::DrawIcons() {
  struct Icon {
    const char* label;
    float distance;
    const char* note;
  };
  const Icon icons[] = {{kIconPlayer, 290.0f, "extra_player"},
                        {kIconSecond, 220.0f, "extra_second"},
                        {kIconThird, 150.0f, "extra_third"},
                        {kIconExit, 80.0f, "extra_exit"}};
  const float windowWidth = ImGui::GetWindowWidth();
  for (const Icon& icon : icons) {
    // Places each icon by its distance from the right edge: on a screen 1280 wide the window is
    // 1216, which puts the player at 910 and the exit at 1120. Steps of 70 leave 20 between icons
    // 50 wide.
    ImGui::SameLine(windowWidth - icon.distance - 16.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 2.0f));
    PushHighlightColours();
    const bool pressed = ImGui::Button(icon.label, iconSize);
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar();
    KitImGuiNoteItem(icon.note);
    if (!pressed) continue;
    // Compares addresses, not text. This works because the table holds the very pointers stored in
    // the constants; a label written as a literal here might not match.
    if (icon.label == kIconPlayer) {
      PlayOnce(okSound);
      player.windowOpen = !player.windowOpen;
    } else if (icon.label == kIconExit) {
      if (CVoice* voice = VoiceChannel(0)) voice->Stop();
      // The rest of this frame's window is still built, but Draw no longer renders it, so the fade
      // shows the picture from the frame before.
      state = kClosing;
      countdown = kAnimationFrames;
      PlayOnce(cancelSound);
    }
  }
}

void CSystemExtra::DrawCells() {
  // The loader: one thumbnail a frame, in list order.
  if (loadCursor < static_cast<int32_t>(entries.size())) {
    ExtraListEntry& entry = entries[static_cast<size_t>(loadCursor)];
    // A locked cell uses up its frame as well, so a list of 100 cells is finished after 100 frames
    // whatever the number of locked ones.
    if (!entry.thumbnailPath.empty()) {
      entry.picture = std::make_unique<CSurface>();
      entry.picture->Load(false, false, true, entry.thumbnailPath);
      entry.width = static_cast<float>(entry.picture->width);
      entry.height = static_cast<float>(entry.picture->height);
    }
    ++loadCursor;
  }
  ImGui::Columns(4, "locations", false);
  // Only noted inside the loop and acted on after it, when the ID stack and the columns are back
  // in order.
  int32_t pressed = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ExtraListEntry& entry = entries[i];
    // Many cells carry the same label, and ImGui would take them for one button without an ID of
    // their own.
    ImGui::PushID(static_cast<int>(i));
    // No path means a locked cell; a path without a picture means the loader has not reached it
    // yet. Neither reacts to a press.
    if (entry.thumbnailPath.empty()) {
      ImGui::Button("WORKING", thumbnailSize);
    } else if (!entry.picture) {
      ImGui::Button("EMPTY", thumbnailSize);
    } else if (ImGui::ImageButton(ImGuiTextureIdFromGraph(entry.picture->graph),
                                  ImVec2(entry.width, entry.height), ImVec2(0.0f, 0.0f),
                                  ImVec2(1.0f, 1.0f), -1, ImVec4(0.0f, 0.0f, 0.0f, 0.0f),
                                  ImVec4(1.0f, 1.0f, 1.0f, 1.0f))) {
      pressed = static_cast<int32_t>(i);
    }
    char note[32];
    std::snprintf(note, sizeof note, "extra_cell_%d", static_cast<int>(i));
    KitImGuiNoteItem(note);
    ImGui::PopID();
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
  if (pressed < 0) return;
  const int32_t source = entries[static_cast<size_t>(pressed)].source;
  if (page == kGalleryPage) {
    OpenLargeView(source);
    return;
  }
  const CGlobalFlag* flags = g_systemMain.globalFlag;
  // The index was taken when the list was built, so it is checked against the records as they are
  // now.
  if (flags && source >= 0 && source < static_cast<int32_t>(flags->sceneReplayRecords.size())) {
    replayLabel_ = flags->sceneReplayRecords[static_cast<size_t>(source)].label;
    replayChosen_ = true;
  }
}

void CSystemExtra::OpenLargeView(int32_t entry) {
  const CGlobalFlag* flags = g_systemMain.globalFlag;
  const std::vector<GalleryVariant>* variants = flags ? flags->galleryEntries.Find(entry) : nullptr;
  // Given up for as long as the large view is there; Update takes it again afterwards.
  screenHold_.Give();
  auto* view = new CGallerySystem2Sub();
  if (!view) return;
  // Variant 0 makes no page. With four variants of which number 2 is empty, pages come from 1 and
  // 3, each showing the first picture of its variant.
  for (size_t v = 1; variants && v < variants->size(); ++v) {
    const GalleryVariant& variant = (*variants)[v];
    // A variant without a picture makes no page.
    if (variant.empty()) continue;
    view->AddPage(file.eventFolder + variant.front().name, 0, 0, false);
    ++view->pageCount;
  }
  // Without pages the view closes by itself.
  if (view->pageCount > 0) view->ShowPage(view->page);
}

void CSystemExtra::Draw() {
  const int32_t x = DrawOffsetX();
  const int32_t y = DrawOffsetY();
  const ImVec4 background = style.background();
  // The style's own opacity fades along with the menu: 0.5 at alpha 0.5 gives 0.25, drawn at 63 of
  // 255. The cap below keeps a style value above 1 within that range.
  const float backdrop = background.w * alpha;
  if (styleLoaded && backdrop > 0.0f) {
    SetBlendMode(0, static_cast<int32_t>(std::min(backdrop, 1.0f) * 255.0f));
    DrawBox(x, y, x + ImGuiScreenWidth(), y + ImGuiScreenHeight(),
            GetColor(static_cast<int>(background.x * 255.0f), static_cast<int>(background.y * 255.0f),
                     static_cast<int>(background.z * 255.0f)),
            1);
  }
  // Without a new window the surface is left as it is, so waiting, closing and starting a replay
  // go on showing the last picture.
  if (state != kClosing && windowBuilt) RenderImGuiFrameInto(screen);
  DrawImGuiScreenPicture(screen, state == kOpen, zoom, alpha);
}

// The two scene lists: what they list of the replay records and how a choice starts a replay.
#include <string>

#include <tinyxml.h>

#include "base/files/path_utils.h"
#include "base/task.h"
#include "display/transition/transition.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "system/extras/extras_layouts.h"
#include "system/extras/scene_replay_system.h"
#include "system/extras/scene_system2.h"
#include "system/extras/thumbnail_select.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

// Values of a record's hasCount. A child is drawn over its parent's cell in the newer list; the
// older one treats it like any other record.
constexpr int32_t kChildRecord = 1;
constexpr int32_t kUncheckedRecord = 2;
// What a screen's close leaves on the task list and takes with it.
constexpr int32_t kLeftoverKinds[] = {6, 34};

bool OpenAll() {
  return g_globalConfig && g_globalConfig->debugOpenAllGallery;
}

// An unchecked record is seen without regard to the saved flags; for the others only a stored
// value of exactly 1 counts.
bool Seen(const CGlobalFlag& flags, const SceneReplayRecord& record) {
  return record.hasCount == kUncheckedRecord || SeenValue(flags.seenScenes, record.seenKey) == 1;
}

// Null without global flags, so a caller that gets a list may use g_systemMain.globalFlag without
// another check.
const std::vector<SceneReplayRecord>* Records() {
  return g_systemMain.globalFlag ? &g_systemMain.globalFlag->sceneReplayRecords : nullptr;
}

// The label of a record, empty for a number the list does not have.
std::string LabelOf(int32_t record) {
  const std::vector<SceneReplayRecord>* records = Records();
  if (!records || record < 0 || record >= static_cast<int32_t>(records->size())) return "";
  return (*records)[static_cast<size_t>(record)].label;
}

// The record behind the grid's result; -1 for none or a result that belongs to the grid.
int32_t ChosenRecord(const CThumbnailSelect* grid) {
  if (!grid || !grid->buttonSet) return -1;
  const int32_t result = grid->buttonSet->result;
  if (result < 0 || result >= CThumbnailSelect::kFirstGridButton) return -1;
  // Both lists give each entry its record's index as the tag, so this turns a grid button back
  // into an index for LabelOf.
  return grid->TagOfButton(result);
}

void StartFade(float target, float speed) {
  if (g_systemHost) g_systemHost->StartScreenFade(target, speed);
}

}  // namespace

// ---- the older list ----

CSceneReplaySystem::CSceneReplaySystem(int32_t returnLine)
    : Task(kPriority), returnLine(returnLine) {
  kind = kKind;
  // Set here and cleared in the destructor, so the flag spans the closing fade too, when the grid
  // is already gone.
  SetSystemScreenOpen(true);
  if (g_systemMain.startFadeFrom) g_systemMain.startFadeFrom(-1.0f, kFadeSpeed);
  grid = MakeExtrasGrid(&grid, 180, 130, 150, false);
  if (!grid) return;
  const std::vector<SceneReplayRecord>* records = Records();
  if (records) {
    const CGlobalFlag& flags = *g_systemMain.globalFlag;
    for (size_t n = 0; n < records->size(); ++n) {
      const SceneReplayRecord& record = (*records)[n];
      // Child records take a cell of their own here.
      if (OpenAll() || Seen(flags, record)) {
        grid->AddEntry("", "thumbnail\\" + GetFileName(record.image), true, "", 0, 0, "", 0, 0,
                       static_cast<int32_t>(n));
      } else {
        grid->AddEntry("", "thumbnail\\empty.png", false, "", 0, 0, "", 0, 0,
                       static_cast<int32_t>(n));
      }
    }
  }
  grid->BuildPage();
}

CSceneReplaySystem::~CSceneReplaySystem() {
  delete grid;
  SetSystemScreenOpen(false);
}

// The grid goes at once, but the task lives on in kClosing until the fade is done. The pointer is
// cleared so that the destructor's delete does nothing.
void CSceneReplaySystem::StartClosing() {
  state = kClosing;
  StartFade(-1.0f, kFadeSpeed);
  delete grid;
  grid = nullptr;
}

void CSceneReplaySystem::Update() {
  ++frameCount;
  switch (state) {
    case kBrowsing: {
      CInput* input = g_buttonHost.input;
      if (input && input->IsCancelPressed()) {
        StartClosing();
        return;
      }
      chosen = ChosenRecord(grid);
      // The new state acts on the next Update, so a choice starts its replay one frame after the
      // grid reports it.
      if (chosen >= 0) state = kStarting;
      break;
    }
    case kStarting: {
      const std::string label = LabelOf(chosen);
      StartClosing();
      // The state is already kClosing, so the replay is asked for once, and the wait for the fade
      // goes on in later frames.
      if (CSystemHost* story = SystemStory()) story->StartSceneReplay(label, returnLine);
      break;
    }
    case kClosing: {
      // Without a host the level counts as -1, fully dark, so closing does not wait for a fade
      // that cannot run.
      const float level = g_systemHost ? g_systemHost->ScreenFadeLevel() : -1.0f;
      if (level > -1.0f) return;
      for (int32_t leftover : kLeftoverKinds) DeleteTasksOfKind(leftover);
      CSystemHost* story = SystemStory();
      // A running replay needs its picture back, so the fade is reversed here.
      if (story && story->InSceneReplay()) StartFade(0.0f, kFadeSpeed);
      delete this;
      return;
    }
    default:
      break;
  }
}

// ---- the list laid out by the scene file ----

CSceneSystem2::CSceneSystem2(int32_t returnLine) : Task(kPriority), returnLine(returnLine) {
  kind = kKind;
  const std::string file = g_defaultSettings ? g_defaultSettings->sceneFile : std::string();
  const std::string folder = g_defaultSettings ? g_defaultSettings->sceneFolder : std::string();
  TiXmlDocument document;
  if (!LoadExtrasDocument(file.empty() ? "system\\scene\\scene.xml" : file, &document)) {
    Build(nullptr);
    return;
  }
  SceneLayout layout;
  ReadSceneLayout(document, folder, &layout);
  Build(&layout);
}

CSceneSystem2::CSceneSystem2(int32_t returnLine, const SceneLayout* layout)
    : Task(kPriority), returnLine(returnLine) {
  kind = kKind;
  Build(layout);
}

CSceneSystem2::~CSceneSystem2() {
  delete grid;
  if (g_systemHost) g_systemHost->ForgetScreen(this);
}

void CSceneSystem2::Build(const SceneLayout* layout) {
  grid = MakeExtrasGrid(&grid, 150, 120, 150, false);
  if (!grid || !layout) return;
  ApplyGridLayout(layout->grid, grid);
  ApplyPageButtons(layout->next, layout->prev, grid);

  const std::vector<SceneReplayRecord>* records = Records();
  if (records) {
    const CGlobalFlag& flags = *g_systemMain.globalFlag;
    const bool openAll = OpenAll();
    // Records and cells do not match one to one: with 0 and 2 plain and 1 an unseen child, two
    // cells come out, tagged 0 and 2. The tag must stay the record's index for a choice to find
    // its label.
    for (size_t n = 0; n < records->size(); ++n) {
      const SceneReplayRecord& record = (*records)[n];
      const int32_t tag = static_cast<int32_t>(n);
      const std::string image = layout->thumbnailFolder + GetFileName(record.image);
      const bool child = record.hasCount == kChildRecord;
      if (openAll || Seen(flags, record)) {
        if (child) {
          // The parent is named by its picture path, the folder plus record.parent as written,
          // while the child's own image is cut to its file name first.
          grid->AddOverlay(layout->thumbnailFolder + record.parent, record.x, record.y, image,
                           true, tag);
        } else {
          grid->AddEntry("", image, true, "", 0, 0, "", 0, 0, tag);
          grid->SetLastEntryMissingImage(layout->thumbnailEmpty);
        }
      } else if (!child) {
        // Reached by locked plain records only; a locked child adds neither a cell nor an overlay.
        grid->AddEntry("", layout->thumbnailEmpty, false, "", 0, 0, "", 0, 0, tag);
      }
    }
  }

  sounds.Load();
  sounds.GiveTo(grid);
  // The remembered page has to be in place before BuildPage, which builds the current page.
  grid->page = g_globalConfig ? g_globalConfig->extraScenePage : 0;
  grid->BuildPage();
  PlayLoaded(sounds.open);
}

// Ends in `delete this`, so a caller must touch no member afterwards. The page is read before the
// grid is deleted.
void CSceneSystem2::Close() {
  PlayLoaded(sounds.close);
  if (grid && g_globalConfig) g_globalConfig->extraScenePage = grid->page;
  new CSuperTransition(kTransitionFrames, 255, false, "");
  delete grid;
  grid = nullptr;
  delete this;
}

void CSceneSystem2::Update() {
  ++frameCount;
  switch (state) {
    case kBrowsing:
      chosen = ChosenRecord(grid);
      if (chosen >= 0) state = kStarting;
      break;
    case kStarting: {
      // The replay resets the story, which may reach this list: it starts last, from copies.
      const std::string label = LabelOf(chosen);
      const int32_t line = returnLine;
      Close();
      if (CSystemHost* story = SystemStory()) story->StartSceneReplay(label, line);
      break;
    }
    default:
      break;
  }
}

// The host's start-up load: the system table, the adventure tables, the script list with the DLC
// scripts before it, the joined script text, the read marks, the label pass and the main thread.
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/tables/table_xml.h"
#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/xml_attributes.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "display/screen_host.h"
#include "kit/file.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_thread.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

namespace {

// A null parent gives null, so lookups can be nested, as in Child(Child(&system, "dvs"), "base"),
// with a single check at the end.
const TiXmlElement* Child(const TiXmlNode* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

// Takes a pointer to the member so that the null check on the default settings stands in one
// place; without settings each name is empty.
std::string Setting(std::string CDefaultSettings::*member) {
  return g_defaultSettings ? g_defaultSettings->*member : std::string();
}

// A script-list entry as the data folder names it: a "/" entry comes back from the path join
// with the data folder in front, which the file table and the reader put there themselves.
std::string DataFolderName(const std::string& path) {
  // With a data folder of "data\", the path "data\scr\a.txt" becomes "scr\a.txt". The prefix must
  // match exactly, letter case included; a path that lies elsewhere is returned unchanged.
  if (!g_dataFolder.empty() && path.compare(0, g_dataFolder.size(), g_dataFolder) == 0) {
    return path.substr(g_dataFolder.size());
  }
  return path;
}

// Each entry loads the attribute's file into the host's sound at that index.
struct SoundSetting {
  // Element names from the document's root downwards; a shorter path is filled up with null, which
  // the walk skips.
  const char* path[3];
  const char* attribute;
  size_t index;
};

// The last number is the index into the host's sounds and does not follow the order of the rows.
// The message window takes its hover and click sounds from indexes 0 and 1, so moving those rows
// to other numbers changes what it plays.
constexpr SoundSetting kSystemSounds[] = {
    {{"dialog", "sound", nullptr}, "open", 11},   {{"dialog", "sound", nullptr}, "close", 12},
    {{"dialog", "sound", nullptr}, "click", 13},  {{"dialog", "sound", nullptr}, "over", 14},
    {{"dialog", "sound", nullptr}, "cancel", 15}, {{"sound", "system", "click"}, "file", 1},
    {{"sound", "system", "over"}, "file", 0},     {{"sound", "system", "cancel"}, "file", 2},
    {{"sound", "button", "click"}, "file", 4},    {{"sound", "button", "over"}, "file", 3},
    {{"sound", "button", "cancel"}, "file", 5},
};

// An element missing from the table leaves its setting as it was. The values that live outside the
// host are reached through links, each of which may be null and is then passed over.
void ReadAdvSystem(CAdvScript& host, const TiXmlElement* advsystem) {
  if (const TiXmlElement* cg = Child(advsystem, "cg")) {
    host.closeWindowForCg = TableInt(cg, "closewindow") != 0;
  }
  if (const TiXmlElement* bg = Child(advsystem, "bg")) {
    host.closeWindowForBg = TableInt(bg, "closewindow") != 0;
  }
  if (const TiXmlElement* axis = Child(advsystem, "axismode")) {
    if (g_advMain.axisMode) *g_advMain.axisMode = TableInt(axis, "center") == 1;
  }
  // The camera's present centre and its default are set to the same point, so the two agree from
  // the start.
  if (const TiXmlElement* camera = Child(advsystem, "camera")) {
    const int32_t x = TableInt(camera, "centerx");
    const int32_t y = TableInt(camera, "centery");
    for (int32_t* field : {g_advMain.cameraCentreX, g_advMain.defaultCentreX}) {
      if (field) *field = x;
    }
    for (int32_t* field : {g_advMain.cameraCentreY, g_advMain.defaultCentreY}) {
      if (field) *field = y;
    }
  }
  if (const TiXmlElement* movie = Child(advsystem, "movie")) {
    host.movieAutoFade = TableInt(movie, "autofade") == 1;
  }
  if (const TiXmlElement* text = Child(advsystem, "text")) {
    host.AddSpaceAtConversation = TableInt(text, "AddSpaceAtConversation") == 1;
  }
  if (const TiXmlElement* base = Child(advsystem, "base")) {
    // Read into a local first, so a colour that cannot be read leaves the present background
    // colour alone.
    uint32_t colour = 0;
    if (TableKitColour(base, "color", colour) && g_advMain.backgroundColour) {
      *g_advMain.backgroundColour = colour;
    }
  }
  if (const TiXmlElement* screen = Child(advsystem, "screen4x3mode")) {
    // This can only switch the mode on: any value but 1 leaves the configuration as it stands.
    if (TableInt(screen, "enable") == 1 && g_globalConfig) g_globalConfig->_4x3mode = true;
  }
}

void LoadSystemSounds(CAdvScript& host, const TiXmlDocument& document) {
  for (const SoundSetting& setting : kSystemSounds) {
    const TiXmlNode* node = &document;
    for (const char* name : setting.path) {
      // Once a step finds no element, node stays null through the remaining steps and the sound is
      // skipped below.
      if (name && node) node = Child(node, name);
    }
    if (!node) continue;
    // Each path in the table has at least one name, so node is an element by now and no longer the
    // document, for which ToElement would give null.
    host.sounds[setting.index].Load(TableText(node->ToElement(), setting.attribute));
  }
}

// The number in the element's name is also the medal's index: medal07 fills medals[7]. Gaps are
// allowed, and a medal without an element keeps the entry it had.
void ReadMedals(CAdvScript& host, const TiXmlElement* holder) {
  if (!holder) return;
  for (int32_t n = 0; n < kMedalCount; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "medal%02d", n);
    const TiXmlElement* element = Child(holder, name);
    if (!element) continue;
    MedalEntry& medal = host.medals[static_cast<size_t>(n)];
    medal.present = 1;
    medal.file = TableText(element, "file");
    medal.on = TableText(element, "on");
    medal.off = TableText(element, "off");
    medal.data = TableText(element, "data");
    medal.title = TableText(element, "title");
  }
}

void ReadVibeButton(CAdvScript& host, const TiXmlElement* base) {
  if (!base) return;
  host.vibeButton.baseImage = TableText(base, "file");
  host.vibeButton.effectImage = TableText(base, "effect");
  host.vibeButton.x = XmlPlaceAttribute(*base, "x");
  host.vibeButton.y = XmlPlaceAttribute(*base, "y");
  // Its picture is read only when the story opens it, so only the right and bottom edges count.
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  LogXmlControlOffScreen(*base, host.vibeButton.x, host.vibeButton.y, 0, 0, screenWidth,
                         screenHeight);
}

}  // namespace

// The order of the steps matters. The list of script files must be complete before their text is
// joined, the text must be there before the label pass walks it, and the main thread is made last,
// once the start snapshot has been saved.
bool CAdvScript::LoadSystemAndScript(const std::string& systemSettingsPath) {
  TiXmlDocument system;
  bool refused = false;
  if (!LoadXmlDocument(system, systemSettingsPath.c_str(), &refused)) {
    LogError("%s 読み込みに失敗しました", systemSettingsPath.c_str());
    // Refused for its size or shape, the (empty) document serves: the story goes on without
    // system sounds, medals or the vibe button.
    if (!refused) {
      scriptsRunning = 0;
      return false;
    }
  }
  // Both loaders below append to this list, so it is emptied first, and the order of the two calls
  // is what puts the DLC scripts in front.
  scriptFiles.clear();
  AddDlcScripts();
  LoadScriptList(WithDataFolder(Setting(&CDefaultSettings::scriptFile)));

  ReadAdvSystem(*this, Child(&system, "advsystem"));
  LoadVoiceTable(WithDataFolder(Setting(&CDefaultSettings::voiceFile)));
  LoadReplaceTable(WithDataFolder(Setting(&CDefaultSettings::replaceFile)));
  LoadGaijiTable(WithDataFolder(Setting(&CDefaultSettings::gaijiFile)));
  LoadNamePlateTable(WithDataFolder(Setting(&CDefaultSettings::namePlateFile)));
  LoadSelectTable(WithDataFolder(Setting(&CDefaultSettings::selectFile)));
  LoadChapterTable(WithDataFolder(Setting(&CDefaultSettings::chapterFile)));
  CompileNamePatterns();
  LoadSystemSounds(*this, system);
  ReadMedals(*this, Child(&system, "medalholder"));
  ReadVibeButton(*this, Child(Child(&system, "dvs"), "base"));

  // Encoding type 0 means the scenario files are in CP932, which is also assumed when there are no
  // default settings.
  const bool fromCp932 =
      !g_defaultSettings || g_defaultSettings->systemDesign.scenarioEncodeType == 0;
  if (!LoadScriptText(scriptFiles, fromCp932, scriptText)) {
    scriptsRunning = 0;
    return false;
  }

  // Marks are written back at the end only when this run holds what the file held: a file
  // that exists but could not be read is never replaced by a table that lacks its marks.
  const std::string marksPath = g_userDataFolder + kReadMarksFileName;
  std::error_code error;
  // Asked before the load, because a failed load may move the damaged file aside, and afterwards
  // it would look as if there had never been one. No file and no error counts as loaded, as on a
  // first run; a file that fails to load, or a failed check, does not.
  const bool marksFileThere = std::filesystem::exists(ResolveDiskPath(marksPath.c_str()), error);
  readMarksLoaded = LoadReadMarks(marksPath) || (!marksFileThere && !error);

  {
    // This thread serves the label pass alone and is destroyed at the end of the block, before
    // CreateThread makes the one that runs the story.
    CScriptThread pass(*this);
    pass.JumpTo(0);
    if (!pass.Preprocess(2)) return false;
    pass.ClearParticles();
  }
  // Zeroed after the pass and before the save below, so that both the start snapshot and the main
  // thread begin with no macro, loop or subroutine open.
  if (g_gameData && g_gameData->gameSaveRecord) {
    g_gameData->gameSaveRecord->macroDepth = 0;
    g_gameData->gameSaveRecord->forDepth = 0;
    g_gameData->gameSaveRecord->gosubDepth = 0;
  }
  PublishGlobalFlags();
  // Slot 999 is the snapshot that ReturnToTitle reads back, so it has to be taken here, before any
  // story statement has changed the state.
  SaveGame(999);
  return CreateThread(0) != nullptr;
}

// Number 5 stands for dlc\dlc005\dlc005.txt under the data folder. Every number is tried, so a
// missing one does not hide those after it, and its presence flag is written either way. The
// result is true even when none is found.
bool CAdvScript::AddDlcScripts() {
  for (int32_t n = 0; n < kDlcCount; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, "dlc\\dlc%03d\\dlc%03d.txt", n, n);
    const bool present = FileExists(WithDataFolder(name), true);
    if (present) scriptFiles.emplace_back(name);
    dlcPresent[static_cast<size_t>(n)] = present ? 1 : 0;
  }
  return true;
}

// Adds to the files already listed. When the list cannot be read or has no scenario element,
// scriptsRunning is cleared and scriptFiles stays as it was.
bool CAdvScript::LoadScriptList(const std::string& path) {
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    scriptsRunning = 0;
    return false;
  }
  const TiXmlElement* scenario = Child(Child(&document, "script"), "scenario");
  if (!scenario) {
    LogError("初期化中:シナリオファイルリストの取得に失敗しました");
    scriptsRunning = 0;
    return false;
  }
  const std::string folder = Setting(&CDefaultSettings::scriptFolder);
  // The first scenario element starts the walk, but the siblings after it count whatever their
  // tag, in document order; that is why the warning prints the tag.
  for (const TiXmlElement* entry = scenario; entry; entry = entry->NextSiblingElement()) {
    // TinyXML gives null when the element is empty or does not begin with text, so both null and
    // an empty string are skipped.
    const char* text = entry->GetText();
    if (!text || !*text) {
      LogWarning("%s: an empty <%s> in the script list is skipped", path.c_str(), entry->Value());
      continue;
    }
    scriptFiles.push_back(DataFolderName(ResolveDataPath(text, folder)));
  }
  return true;
}

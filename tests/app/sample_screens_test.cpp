// The sample game's files for its dialogs, configuration screens and save and load screen: a
// copy of sample/ with its generated files, read with the engine's own readers. Every picture
// and sound a screen file names must be made, every word a screen asks for must be there in
// the four languages, and the settings must choose the screens the sample shows. Texts must read
// against what lies behind them: contrast is counted as the ratio of relative luminances
// (lighter + 0.05) / (darker + 0.05), 4.5 : 1 the mark for text.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/rooftop_background.h"
#include "../../tools/story_window.h"
#include "app/sample_game_fixture.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "display/figure/digit_walk.h"
#include "kit/soft_image.h"
#include "settings/default_settings.h"
#include "settings/design_records.h"
#include "settings/global_config.h"
#include "system/extras/bgm_mode_file.h"
#include "system/extras/extra_file.h"
#include "system/extras/extras_layouts.h"
#include "system/style/style_sheet.h"
#include "system/text/language_table.h"
#include "widgets/shop/adv_item.h"

namespace {

namespace fs = std::filesystem;
namespace sw = story_window;

struct Rgb {
  double r, g, b;
};

double Linear(double channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const Rgb& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Rgb Over(const Rgb& top, double alpha, const Rgb& under) {
  return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
          top.b * alpha + under.b * (1 - alpha)};
}
Rgb FromSettings(const SettingsColor& c) {
  return {std::trunc(c.x * 255), std::trunc(c.y * 255), std::trunc(c.z * 255)};
}
bool operator==(const Rgb& a, const Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A picture's dots, straight colours and their alpha; width 0 when it cannot be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> dots;
  std::vector<int> alphas;
  const Rgb& At(int x, int y) const { return dots[static_cast<size_t>(y) * width + x]; }
  int AlphaAt(int x, int y) const { return alphas[static_cast<size_t>(y) * width + x]; }
};
Picture Read(const fs::path& path) {
  Picture picture;
  const int image = LoadSoftImage(path.c_str());
  if (image == -1) return picture;
  GetSoftImageSize(image, &picture.width, &picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      GetPixelSoftImage(image, x, y, &r, &g, &b, &a);
      picture.dots.push_back({double(r), double(g), double(b)});
      picture.alphas.push_back(a);
    }
  }
  DeleteSoftImage(image);
  return picture;
}

// Dots between the save notice's strip and anything shown with it: closer, the two seem to touch.
constexpr int kClearance = 8;

class SampleScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SampleTemplateMissing(), "");
    previous_ = fs::current_path();
    fs::current_path(SampleTemplate());
    settings_ = std::make_unique<CDefaultSettings>("kuv.xml");
    ASSERT_TRUE(settings_->loaded);
    g_defaultSettings = settings_.get();
    g_dataFolder = settings_->dataFolderName + "\\";
  }
  void TearDown() override {
    g_defaultSettings = nullptr;
    settings_.reset();
    g_dataFolder.clear();
    if (!previous_.empty()) fs::current_path(previous_);
  }

  // A name as the game gives it (backslashes, from the game folder) as a path in the copy.
  static fs::path InGame(std::string name) {
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    return SampleTemplate() / name;
  }
  static fs::path InData(const std::string& name) { return InGame(g_dataFolder + name); }

  // Every file that an attribute in `names` of an element under `element` gives, resolved
  // against `folder` as the screens resolve them; each must exist.
  static void ExpectNamedFilesMade(const TiXmlElement& element, const std::string& folder,
                                   const std::set<std::string>& names, bool fromDataFolder,
                                   int& count) {
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
      if (!names.count(a->Name())) continue;
      const std::string resolved = ResolveDataPath(a->Value(), folder);
      const bool dataRooted = a->Value()[0] == '\\' || a->Value()[0] == '/';
      const fs::path path = fromDataFolder && !dataRooted ? InData(resolved) : InGame(resolved);
      EXPECT_TRUE(fs::exists(path)) << element.Value() << " " << a->Name() << "=" << a->Value();
      ++count;
    }
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      ExpectNamedFilesMade(*child, folder, names, fromDataFolder, count);
    }
  }
  static void ExpectFileNamesMade(const fs::path& file, const std::string& folder,
                                  const std::set<std::string>& names, bool fromDataFolder,
                                  int minimum) {
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(file.c_str())) << file;
    int count = 0;
    // A table file may hold several roots (the menu file holds both menus).
    for (const TiXmlElement* root = document.FirstChildElement(); root;
         root = root->NextSiblingElement()) {
      ExpectNamedFilesMade(*root, folder, names, fromDataFolder, count);
    }
    EXPECT_GE(count, minimum) << file;
  }

  fs::path previous_;
  std::unique_ptr<CDefaultSettings> settings_;
};

TEST_F(SampleScreens, EveryPictureAndSoundTheScreenFilesNameIsMade) {
  ASSERT_EQ(settings_->dialogFile, "kuv\\dialog\\dialog.xml");
  ASSERT_EQ(settings_->configFile, "kuv\\config\\config.xml");
  const std::set<std::string> pictures = {"file", "over", "on", "normal", "off"};
  // The drawn dialog and configuration screen: pictures beside their file in the data folder,
  // sounds from the data folder.
  ExpectFileNamesMade(InData(settings_->dialogFile), settings_->dialogFolder, pictures, true, 5);
  ExpectFileNamesMade(InData(settings_->configFile), settings_->configFolder, pictures, true, 100);
  ExpectFileNamesMade(InData(settings_->menuFile), settings_->menuFolder,
                      {"normal", "over", "on", "file"}, true, 25);
  // The ImGui screens' sound files, each resolved against its own folder beside kuv.xml.
  const std::set<std::string> sounds = {"over",    "click",   "cancel",    "ok", "open",
                                        "close",   "setest",  "hsetest",   "voicetest"};
  ExpectFileNamesMade(InGame("kuv\\dialog\\config.xml"), "kuv\\dialog\\", sounds, false, 6);
  ExpectFileNamesMade(InGame("kuv\\systemConfig\\config.xml"), "kuv\\systemConfig\\", sounds,
                      false, 9);
}

TEST_F(SampleScreens, TheMenusCarryTheButtonsThatOpenTheScreens) {
  TiXmlDocument document;
  ASSERT_TRUE(document.LoadFile(InData(settings_->menuFile).c_str()));
  std::set<std::string> buttons;
  for (const char* menu : {"advtopmenu", "advbottommenu"}) {
    const TiXmlElement* set = TiXmlHandle(&document).FirstChildElement(menu).FirstChildElement(
        "button").ToElement();
    ASSERT_NE(set, nullptr) << menu;
    for (const TiXmlElement* b = set->FirstChildElement(); b; b = b->NextSiblingElement()) {
      buttons.insert(b->Value());
    }
  }
  for (const char* name : {"config", "save", "load", "quit", "quicksave", "quickload"}) {
    EXPECT_TRUE(buttons.count(name)) << name;
  }
}

TEST_F(SampleScreens, TheDesignSettingsChooseTheImGuiConfigurationAndTheDrawnSlotList) {
  ASSERT_TRUE(LoadAllDesignSettings());
  const ConfigDesignSettings& config = settings_->configDesign;
  EXPECT_EQ(config.configType, 0);
  EXPECT_EQ(config.bookmarkType, 1);
  const SaveLoadDesignSettings& slots = config.gameData;
  EXPECT_EQ(slots.maxSize, 20);
  EXPECT_TRUE(slots.base.enable && slots.thumbnail.enable && slots.timestamp.enable &&
              slots.title.enable && slots.message.enable && slots.deleteButton.enable &&
              slots.back.enable);
  EXPECT_GT(slots.base.size[1], 0) << "rows need a height";
  // Every picture the layout and the ImGui screens' backdrops name.
  const ElementSettings* elements[] = {
      &slots.backgroundLoad, &slots.backgroundSave, &slots.backgroundSelect, &slots.base,
      &slots.deleteButton,   &slots.newMark,        &slots.slider,           &slots.sliderBar,
      &slots.back,           &slots.systemGameDataBG, &config.systemConfigBG};
  for (const ElementSettings* element : elements) {
    EXPECT_TRUE(element->enable) << element->file;
    for (const std::string& name : {element->file, element->over}) {
      if (!name.empty()) {
        EXPECT_TRUE(fs::exists(InData(name))) << name;
      }
    }
  }
  // The row numbers: one past the quick save, as the list has a row there.
  for (int slot = 0; slot <= slots.maxSize; ++slot) {
    char name[16];
    std::snprintf(name, sizeof name, "\\%02d.png", slot);
    EXPECT_TRUE(fs::exists(InData(slots.noPanel.folder + name))) << name;
  }
  for (const std::string& sound :
       {slots.se.seOpen, slots.se.seClose, slots.se.seClick, slots.se.seOver}) {
    EXPECT_TRUE(fs::exists(InData(sound))) << sound;
  }
}

// The save and load screen draws its mode's backdrop over what was shown (the title, the story)
// and its rows, partly clear, over the backdrop: where the backdrop lets anything through, the
// title's words show in the empty rows.
TEST_F(SampleScreens, TheSaveAndLoadBackdropsHideWhatWasShown) {
  ASSERT_TRUE(LoadAllDesignSettings());
  const SaveLoadDesignSettings& slots = settings_->configDesign.gameData;
  for (const ElementSettings* mode :
       {&slots.backgroundSave, &slots.backgroundLoad, &slots.backgroundSelect}) {
    SCOPED_TRACE(mode->file);
    const Picture backdrop = Read(InData(mode->file));
    ASSERT_EQ(backdrop.width, settings_->screenWidth);
    ASSERT_EQ(backdrop.height, settings_->screenHeight);
    EXPECT_EQ(mode->position[0], 0);
    EXPECT_EQ(mode->position[1], 0);
    const auto clear = std::count_if(backdrop.alphas.begin(), backdrop.alphas.end(),
                                     [](int alpha) { return alpha < 255; });
    EXPECT_EQ(clear, 0) << "dots that let the screen behind through";
  }
}

// The words of a language file for `ids`: each label, and each description in `described`,
// must be there in all four languages.
void ExpectWords(const LanguageTable& table, const std::vector<const char*>& ids,
                 const std::set<std::string>& described) {
  for (const char* id : ids) {
    for (int language = 0; language < kLanguageCount; ++language) {
      EXPECT_FALSE(table.Label(id, language).empty()) << id << " " << language;
      if (described.count(id) != 0) {
        EXPECT_FALSE(table.Description(id, language).empty()) << id << " " << language;
      }
    }
  }
}

TEST_F(SampleScreens, TheLanguageFilesGiveEveryWordTheScreensUseInFourLanguages) {
  LanguageTable dialog;
  ASSERT_TRUE(dialog.Load("kuv\\dialog\\language.xml"));
  ExpectWords(dialog,
              {"save", "saveComment", "dataSelect", "quicksave", "load", "quickload", "overwrite",
               "delete", "returnTitle", "backlogjump", "exit", "sceneExit", "sceneSkip",
               "storySelect", "language", "initializeSettings", "initializeDialogSettings",
               "initlizeGameflag", "downloadError", "yes", "no", "dontask", "ok", "retry",
               "cancel"},
              {});

  LanguageTable config;
  ASSERT_TRUE(config.Load("kuv\\systemconfig\\language.xml"));
  // The menu's pages, whose descriptions are the page titles.
  const std::vector<const char*> pages = {"systemSettings", "textSettings", "inputSettings",
                                          "soundSettings",  "otherSettings", "helpInfo",
                                          "saveSettings",   "loadSettings"};
  ExpectWords(config, pages, std::set<std::string>(pages.begin(), pages.end()));
  // Sections, buttons and the sample text: labels alone.
  ExpectWords(config,
              {"screen", "language", "japanese", "english", "simplified", "traditional",
               "gamedata", "text", "textSample", "textspeedSample", "font", "reset", "backlog",
               "skip", "auto", "tablet", "mouse", "GAMEPAD", "master", "BGM", "SE", "voice",
               "CHARACTERVOICE", "initialize", "license", "license2", "help", "save", "load",
               "savecommentbutton", "cancel"},
              {});
  // Rows: a label and the line that explains it.
  const std::vector<const char*> rows = {
      "screenmode", "effect", "4x3mode", "languagemode", "autosave", "network", "textspeed",
      "textwindowopacity", "dramaticmode", "fontedge", "fontshadow", "fontbold", "fontsize",
      "backlogjump", "textskip", "readsemiTransparent", "readingMomentDisplay",
      "continueskipmode", "automodespeed", "continueautomode", "stanbyvoiceautomode",
      "tabletmode", "longpressskip", "clickeffect", "gamepad", "masterVolume", "bgmVolume",
      "seVolume", "systemseVolume", "hseVolume", "voiceVolume", "bgvVolume", "voiceboost",
      "voicekeep", "voiceauto1", "voiceauto1volume", "voiceauto2", "voiceauto2volume",
      "hadakaPatch", "waterGunPatch", "initializeDialogSettings", "initializeSettings",
      "initlizegameflag", "helpMessage", "helpMenuSkipmode", "helpMenuAutomode",
      "helpMenuBacklog", "helpMenuBack", "helpMenuSceneSkip", "helpMenuWindowmode",
      "helpMenuConfig", "helpMenuSave", "helpMenuLoad", "helpMenuQuickSave", "helpMenuQuickLoad",
      "helpMenuSound", "helpMenuTitle", "helpMenuExit", "helpMenuVoiceIcon",
      "helpMenuBacklogJump", "helpMenuGalleyNext", "helpMenuGalleyPrev", "helpMenuGalleyZoom",
      "helpMenuGalleyExit"};
  ExpectWords(config, rows, std::set<std::string>(rows.begin(), rows.end()));
}

// A misspelt colour name would read as black without a word in the log.
TEST_F(SampleScreens, TheStylesNameEveryColourOnce) {
  for (const char* file : {"kuv\\dialog\\style.xml", "kuv\\systemConfig\\style.xml"}) {
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(InGame(file).c_str())) << file;
    const TiXmlElement* root = document.FirstChildElement("style");
    ASSERT_NE(root, nullptr) << file;
    std::multiset<std::string> named;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (e->Attribute("color")) named.insert(e->Value());
    }
    EXPECT_EQ(named.size(), static_cast<size_t>(kStyleColorCount)) << file;
    for (const char* colour : kStyleColorNames) EXPECT_EQ(named.count(colour), 1u) << colour;

    StyleSheet sheet;
    sheet.Load(file);
    EXPECT_GT(sheet.textDesc().w, 0.5f) << file;
    EXPECT_GT(sheet.windowPaddingX, 0.0f) << file;
  }
}

TEST_F(SampleScreens, TheImGuiConfigurationScreenHasEveryPictureItLoads) {
  std::vector<std::string> names = {
      "screen", "network", "gamedata", "mouse", "pad", "text", "font", "initialize", "auto",
      "skip", "backlog", "tablet", "voice", "BGM", "master", "license", "upload", "se",
      "charactervoice", "help", "save", "load", "language",
      "T_swipe-up", "T_swipe-down", "T_swipe-left", "T_swipe-right", "T_single-tap",
      "T_long-tap", "T_pinch-in", "T_pinch-out",
      "M_wheel-up", "M_wheel-down", "M_right-click", "M_left-click", "M_leftclick-and-hold",
      "K_shift", "K_up", "K_down", "K_Right", "K_Left", "K_s", "K_m", "K_esc", "K_ctrl",
      "K_alt+F4", "K_return", "K_space", "K_x", "K_z", "A_back"};
  for (int key = 1; key <= 9; ++key) names.push_back("K_f" + std::to_string(key));
  for (const std::string& name : names) {
    EXPECT_TRUE(fs::exists(InGame("kuv\\systemConfig\\image\\" + name + ".png"))) << name;
  }
}

// The extras' files, read with the screens' own readers: the galleries', scene list's, music
// room's, extra menu's and medal list's pictures, sounds and tracks are all made.
TEST_F(SampleScreens, TheExtrasFilesNameOnlyPicturesSoundsAndTracksThatAreMade) {
  auto load = [](const std::string& name, TiXmlDocument* document) {
    ASSERT_TRUE(document->LoadFile(InData(name).c_str())) << name;
  };
  auto made = [](const std::string& dataName) {
    EXPECT_FALSE(dataName.empty());
    EXPECT_TRUE(fs::exists(InData(dataName))) << dataName;
  };
  TiXmlDocument gallery, scene, bgm, extra, system;
  load(settings_->galleryFile, &gallery);
  load(settings_->sceneFile, &scene);
  load(settings_->bgmFile, &bgm);
  load(settings_->extraFile, &extra);
  load(settings_->systemFile, &system);

  GalleryLayout galleryLayout;
  ASSERT_TRUE(ReadGalleryLayout(gallery, settings_->galleryFolder, &galleryLayout));
  SceneLayout sceneLayout;
  ASSERT_TRUE(ReadSceneLayout(scene, settings_->sceneFolder, &sceneLayout));
  for (const ExtrasPageButton* button :
       {&galleryLayout.next, &galleryLayout.prev, &sceneLayout.next, &sceneLayout.prev}) {
    ASSERT_TRUE(button->present);
    made(button->file);
    made(button->over);
  }
  made(galleryLayout.thumbnailEmpty);
  made(sceneLayout.thumbnailEmpty);
  // The pictures the story declares: each thumbnail and page, the dawn's large one too.
  for (const char* name : {"ev_dawn.png", "ev_rain.png", "ev_sunday.png", "ev_pinwheel.png"}) {
    made(galleryLayout.thumbnailFolder + name);
    made(sceneLayout.thumbnailFolder + name);
    made(galleryLayout.eventFolder + name);
  }
  made(galleryLayout.eventFolder + "large\\ev_dawn.png");
  made(galleryLayout.eventFolder + "ev_pinwheel_moon.png");
  made(galleryLayout.eventFolder + "ev_pinwheel_blades.png");

  BgmModeFile room;
  ASSERT_TRUE(ReadBgmModeFile(bgm, settings_->bgmFolder, &room));
  made(room.defaultCover);
  made(room.overSound);
  made(room.clickSound);
  int tracks = 0;
  for (const BgmEntry& entry : room.entries) {
    if (entry.title.empty()) continue;
    made(entry.file);
    ++tracks;
  }
  EXPECT_EQ(tracks, 3);

  ExtraFile menu;
  ASSERT_TRUE(ReadExtraFile(extra, settings_->configFolder, &menu));
  for (const std::string* sound :
       {&menu.overSound, &menu.clickSound, &menu.cancelSound, &menu.okSound}) {
    made(*sound);
  }
  for (int language = 0; language < kExtraLanguages; ++language) {
    EXPECT_FALSE(menu.galleryTitle[static_cast<size_t>(language)].empty());
    EXPECT_FALSE(menu.sceneTitle[static_cast<size_t>(language)].empty());
  }

  MedalLayout medals;
  ASSERT_TRUE(ReadMedalLayout(system, &medals));
  made(medals.next.file);
  made(medals.prev.file);
  int count = 0;
  const TiXmlElement* holder = system.FirstChildElement("medalholder");
  ASSERT_NE(holder, nullptr);
  ExpectNamedFilesMade(*holder, "", {"file", "on", "off"}, true, count);
  EXPECT_EQ(count, 6);
}

// The save notice slides in across a strip of the screen whenever a choice saves by itself,
// the extras' choices too: every button of the extras stands clear of that strip by a margin, so
// the two never seem to touch.
TEST_F(SampleScreens, TheSaveNoticeSlidesInClearOfTheExtrasButtons) {
  struct Rect {
    int left, top, right, bottom;
    std::string what;
  };
  // A PNG's width and height, from its header; the name's case is the game's, not the disk's.
  auto size = [](const std::string& dataName, int* width, int* height) {
    fs::path path = SampleTemplate();
    for (const fs::path& part : fs::relative(InData(dataName), SampleTemplate())) {
      fs::path found = path / part;
      std::string wanted = part.string();
      StringToLower(wanted);
      std::error_code error;
      for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        std::string name = entry.path().filename().string();
        StringToLower(name);
        if (name == wanted) found = entry.path();
      }
      path = found;
    }
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) {
      return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    *width = word(16);
    *height = word(20);
  };
  ASSERT_TRUE(LoadAllDesignSettings());
  const ElementSettings& notice = settings_->configDesign.gameData.autosaveInfo;
  ASSERT_TRUE(notice.enable);
  int width = 0, height = 0;
  size(notice.file, &width, &height);
  ASSERT_GT(width, 0);
  const int x = notice.position[0], y = notice.position[1];
  const int screenWidth = settings_->screenWidth;
  // It comes from the nearer side and rests at its place.
  const Rect strip = x > screenWidth / 2 ? Rect{x, y, screenWidth, y + height, "notice"}
                                         : Rect{-width, y, x + width, y + height, "notice"};

  TiXmlDocument gallery, scene, system;
  ASSERT_TRUE(gallery.LoadFile(InData(settings_->galleryFile).c_str()));
  ASSERT_TRUE(scene.LoadFile(InData(settings_->sceneFile).c_str()));
  ASSERT_TRUE(system.LoadFile(InData(settings_->systemFile).c_str()));
  GalleryLayout galleryLayout;
  ASSERT_TRUE(ReadGalleryLayout(gallery, settings_->galleryFolder, &galleryLayout));
  SceneLayout sceneLayout;
  ASSERT_TRUE(ReadSceneLayout(scene, settings_->sceneFolder, &sceneLayout));
  MedalLayout medals;
  ASSERT_TRUE(ReadMedalLayout(system, &medals));
  std::vector<Rect> buttons;
  const std::pair<const char*, const ExtrasPageButton*> pages[] = {
      {"gallery next", &galleryLayout.next}, {"gallery prev", &galleryLayout.prev},
      {"scenes next", &sceneLayout.next},    {"scenes prev", &sceneLayout.prev},
      {"medals next", &medals.next},         {"medals prev", &medals.prev}};
  for (const auto& [what, button] : pages) {
    int w = 0, h = 0;
    size(button->file, &w, &h);
    ASSERT_GT(w, 0) << what;
    buttons.push_back({button->x, button->y, button->x + w, button->y + h, what});
  }
  // The music room's note: a button 65 high in a clear window at (100 from the right edge, 30),
  // inside the style's padding of 20 across and 16 down.
  buttons.push_back(
      {screenWidth - 100 + 20, 30 + 16, screenWidth, 30 + 16 + 65, "music room note"});

  for (const Rect& b : buttons) {
    SCOPED_TRACE(b.what);
    const bool apart = b.right + kClearance <= strip.left || strip.right + kClearance <= b.left ||
                       b.bottom + kClearance <= strip.top || strip.bottom + kClearance <= b.top;
    EXPECT_TRUE(apart) << b.left << "," << b.top << " " << b.right << "," << b.bottom;
  }
}

// The backlog draws its lines wherever they stand, from above the top of the screen to its
// bottom, over its base picture, and its back button and scroll bar over the lines. So in the
// columns the lines take, the picture has no edge or label from top to bottom, and neither
// control stands there, nor at the screen's edge.
TEST_F(SampleScreens, TheBacklogsLinesRunOverThePanelAloneFromTopToBottom) {
  TiXmlDocument document;
  ASSERT_TRUE(document.LoadFile(InData(settings_->backlogFile).c_str()));
  const TiXmlElement* root = document.FirstChildElement("backlogwindow");
  ASSERT_NE(root, nullptr);
  const TiXmlElement* font = root->FirstChildElement("font");
  const TiXmlElement* separator = root->FirstChildElement("separator");
  const TiXmlElement* marks = root->FirstChildElement("button");
  ASSERT_TRUE(font && separator && marks);
  auto number = [](const TiXmlElement* e, const char* name) {
    int value = 0;
    e->QueryIntAttribute(name, &value);
    return value;
  };
  auto picture = [&](const TiXmlElement* e, const char* name, Picture* p) {
    ASSERT_NE(e->Attribute(name), nullptr) << e->Value() << " " << name;
    *p = Read(InData(ResolveDataName(e->Attribute(name), settings_->backlogFolder)));
    ASSERT_GT(p->width, 0) << e->Attribute(name);
  };

  // The columns of an entry: its name from the list's left, its message, its marks, the dashed
  // line between it and the one before.
  const int left = number(root, "x") + number(font, "x");
  const int messageLeft = left + number(font, "messagex");
  // A width of 0 stands for 70 % of the screen for the message, the whole screen for the line.
  const int messageWidth = number(font, "width");
  const int lineEnd = number(separator, "width");
  int from = std::min({left, messageLeft, number(separator, "x")});
  int to =
      std::max(messageLeft + (messageWidth > 0 ? messageWidth : settings_->screenWidth * 7 / 10),
               lineEnd > 0 ? lineEnd : settings_->screenWidth);
  for (const char* kind : {"voiceswitch", "backlogjump"}) {
    const TiXmlElement* mark = marks->FirstChildElement(kind);
    ASSERT_NE(mark, nullptr) << kind;
    Picture image;
    picture(mark, "normal", &image);
    from = std::min(from, left + number(mark, "x"));
    to = std::max(to, left + number(mark, "x") + image.width);
  }

  Picture base;
  picture(root, "base", &base);
  ASSERT_EQ(base.width, settings_->screenWidth);
  ASSERT_EQ(base.height, settings_->screenHeight);
  ASSERT_TRUE(0 <= from && from < to && to <= base.width) << from << " " << to;
  int marked = 0;
  for (int x = from; x < to; ++x) {
    for (int y = 1; y < base.height; ++y) {
      if (!(base.At(x, y) == base.At(x, 0)) || base.AlphaAt(x, y) != base.AlphaAt(x, 0)) {
        if (marked++ == 0) ADD_FAILURE() << "the picture changes at " << x << "," << y;
        break;
      }
    }
  }
  EXPECT_EQ(marked, 0) << "columns of " << from << "-" << to << " that change down the screen";

  // The controls are drawn after the lines and would hide them.
  const TiXmlElement* back = root->FirstChildElement("back");
  const TiXmlElement* bar = root->FirstChildElement("scrollbar");
  ASSERT_TRUE(back && bar);
  Picture button, track, knob;
  picture(back, "file", &button);
  picture(bar, "file", &track);
  picture(bar, "bar", &knob);
  const int trackX = number(bar, "x");
  const struct {
    const char* what;
    int x, width;
  } controls[] = {{"back", number(back, "x"), button.width},
                  {"track", trackX, track.width},
                  {"knob", trackX + number(bar, "buttonx"), knob.width}};
  // Nor do they touch the screen's edge: each keeps a margin of 16 dots from it.
  constexpr int kEdge = 16;
  for (const auto& control : controls) {
    SCOPED_TRACE(control.what);
    EXPECT_TRUE(control.x + control.width <= from || to <= control.x)
        << "over " << control.x << "-" << control.x + control.width;
    EXPECT_TRUE(kEdge <= control.x && control.x + control.width <= base.width - kEdge)
        << "at " << control.x << "-" << control.x + control.width;
  }
  EXPECT_LE(number(back, "y") + button.height, base.height - kEdge);
}

// Widgets the story shows together, at the places the engine gives them, with the sample's
// pictures: the shop's cards and backdrop stand clear of the money panel, which stays open under
// the shop, its calendar tab and days left (each bobbing 5 up and down), and of the date panel
// (circling 5 about its place); the tab and the days left stand clear of the rooftop's pinwheel
// and of the score popups that rise from the money figure at each price the shop asks; the
// rooftop's pinwheel, turning, stands clear of the panel and of Sota; the water gun's icon stands
// clear of the message window's prompt; the month page leaves the date panel in view; the planner
// stands clear of the money and date panels, and the phone of the message window. The save notice
// slides in across a strip clear of every one of them but the shop, the planner and the phone, and
// of the meter, its star badge and the quick menu's top bar, by a margin.
TEST_F(SampleScreens, WidgetsShownTogetherStandClearOfEachOther) {
  struct Box {
    int left, top, right, bottom;
    std::string what;
  };
  // The box of a picture's dots that are not clear, with its top-left at (x, y).
  auto opaqueIn = [](const fs::path& file, const std::string& name, int x, int y) {
    Box box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20), name};
    const Picture picture = Read(file);
    EXPECT_GT(picture.width, 0) << name;
    for (int py = 0; py < picture.height; ++py) {
      for (int px = 0; px < picture.width; ++px) {
        if (picture.AlphaAt(px, py) == 0) continue;
        box.left = std::min(box.left, x + px);
        box.top = std::min(box.top, y + py);
        box.right = std::max(box.right, x + px + 1);
        box.bottom = std::max(box.bottom, y + py + 1);
      }
    }
    return box;
  };
  auto opaque = [&](const std::string& name, int x, int y) {
    return opaqueIn(InData(name), name, x, y);
  };
  auto grown = [](Box box, int dy, int dx = 0) {
    box.left -= dx;
    box.right += dx;
    box.top -= dy;
    box.bottom += dy;
    return box;
  };
  const int screenWidth = settings_->screenWidth;
  std::vector<Box> shop = {opaque("Parts/item/itemshop.png", 0, 0)};
  // Six cards from (170, 150), 510 apart, a new row 170 lower where the next would not fit.
  const Box card = opaque("Parts/item/item_recovery.png", 0, 0);
  for (int k = 0, x = 170, y = 150; k < 6; ++k) {
    shop.push_back({x + card.left, y + card.top, x + card.right, y + card.bottom, "card"});
    x += 510;
    if (x > screenWidth - card.right) {
      x = 170;
      y += 170;
    }
  }
  const Box money[] = {opaque("Parts/money/status_money_nocalendar.png", 930, 180),
                       grown(opaque("Parts/money/status_money_calendar.png", 866, 116), 5),
                       grown(opaque("Parts/money/day_16.png", 898, 172), 5)};
  TiXmlDocument window;
  ASSERT_TRUE(window.LoadFile(InData("kuv/messagewindow/messagewindow.xml").c_str()));
  const TiXmlElement* prompt = window.RootElement()->FirstChildElement("prompt");
  ASSERT_NE(prompt, nullptr);
  int promptX = 0, promptY = 0;
  prompt->QueryIntAttribute("x", &promptX);
  prompt->QueryIntAttribute("y", &promptY);
  const Box gun = opaque("dlc/dlc002/icon_watergun.png", 1120, 570);

  // The money the story starts with, walked right to left from the panel's figure place as the
  // panel draws it, stays inside the panel's well (12 dots in from its face).
  const Picture digit = Read(InData("Parts/figure/g/0.png"));
  ASSERT_GT(digit.width, 0);
  const DigitLayout moneyLayout{1.0f, 4, 4, 26, true};
  float leftmost = 0.0f;
  WalkDigits("20000", 0.0f, moneyLayout, [&](const DigitGlyph& glyph) {
    leftmost = std::min(leftmost, glyph.cursor);
    return digit.width;
  });
  EXPECT_GE(930 + 268 + static_cast<int>(leftmost), money[0].left + 12) << leftmost;

  const Box date[] = {grown(opaque("Parts/calendar/base.png", 16, 16), 5, 5),
                      grown(opaque("Parts/calendar/day_youbi_nichi.png", 136, 28), 5, 5),
                      grown(opaque("Parts/calendar/day_06.png", 52, 60), 5, 5),
                      grown(opaque("Parts/calendar/day_14.png", 96, 128), 5, 5)};
  // The pinwheel on the rooftop: its wheel turning about the hub, so reaching as far every way
  // as its farthest dot, and its stick down to the fence's foot.
  namespace rb = rooftop_background;
  namespace ns = night_scene;
  const int hubX = rb::kPinwheelFootX, hubY = rb::kPinwheelFootY - ns::kWheelHeight;
  const Picture wheelPicture = Read(InData("bg/pinwheel.png"));
  ASSERT_EQ(wheelPicture.width, rb::kWheelSize);
  ASSERT_EQ(wheelPicture.height, rb::kWheelSize);
  double reach = 0.0;
  for (int py = 0; py < wheelPicture.height; ++py) {
    for (int px = 0; px < wheelPicture.width; ++px) {
      if (wheelPicture.AlphaAt(px, py) == 0) continue;
      // The dot's farthest corner from the hub at the picture's centre.
      const int half = rb::kWheelSize / 2;
      const int dx = std::max(std::abs(px - half), std::abs(px + 1 - half));
      const int dy = std::max(std::abs(py - half), std::abs(py + 1 - half));
      reach = std::max(reach, std::hypot(dx, dy));
    }
  }
  const int wheelReach = static_cast<int>(std::ceil(reach));
  const Box wheel{hubX - wheelReach, hubY - wheelReach, hubX + wheelReach, hubY + wheelReach,
                  "wheel"};
  const Box stick{hubX - ns::kStickOriginX, rb::kPinwheelFootY - ns::kStickOriginY,
                  hubX - ns::kStickOriginX + ns::kStickRight,
                  rb::kPinwheelFootY - ns::kStickOriginY + ns::kStickBottom, "stick"};
  // Sota, the second of the two characters on the rooftop, his picture centred at two thirds of
  // the screen's width and at its middle height: his dots in the rows beside the wheel, and all
  // of them beside the stick.
  const Picture sotaPicture = Read(InData("chara/sota.png"));
  const int sotaX = screenWidth / 3 * 2 - sotaPicture.width / 2;
  const int sotaY = settings_->screenHeight / 2 - sotaPicture.height / 2;
  Box sotaByTheWheel{1 << 20, wheel.top - kClearance, -(1 << 20), wheel.bottom + kClearance,
                     "Sota beside the wheel"};
  for (int py = 0; py < sotaPicture.height; ++py) {
    if (sotaY + py < sotaByTheWheel.top || sotaY + py >= sotaByTheWheel.bottom) continue;
    for (int px = 0; px < sotaPicture.width; ++px) {
      if (sotaPicture.AlphaAt(px, py) == 0) continue;
      sotaByTheWheel.left = std::min(sotaByTheWheel.left, sotaX + px);
      sotaByTheWheel.right = std::max(sotaByTheWheel.right, sotaX + px + 1);
    }
  }
  const Box sota = opaque("chara/sota.png", sotaX, sotaY);
  // A popup of -price starts 16 up and left of the money figure, walks its digits right to left
  // 16 apart at its scale, rises a dot a frame and is gone after 128 frames.
  std::vector<Box> popups;
  TiXmlDocument items;
  ASSERT_TRUE(items.LoadFile(InData("Parts/item/item.xml").c_str()));
  const Picture sign = Read(InData("Parts/figure/popup_minus/-.png"));
  ASSERT_GT(sign.width, 0);
  for (const TiXmlElement* item = items.RootElement()->FirstChildElement("item"); item;
       item = item->NextSiblingElement("item")) {
    const int price = std::stoi(item->Attribute("price"));
    const double quotient = price / 2500.0;
    const float scale = quotient >= 0.1 ? static_cast<float>(std::min(1.0 + quotient, 2.0)) : 1.0f;
    const int x = 930 + 268 - 16, y = 180 + 52 - 16;
    float left = 0.0f;
    WalkDigits("-" + std::to_string(price), 0.0f, DigitLayout{scale, 0, 0, 0, true},
               [&](const DigitGlyph& glyph) {
                 left = std::min(left, glyph.cursor);
                 return 16;
               });
    popups.push_back({x + static_cast<int>(left), y - 128,
                      x + static_cast<int>(std::ceil(sign.width * scale)),
                      y + static_cast<int>(std::ceil(sign.height * scale)),
                      "popup of " + std::to_string(price)});
  }
  const Box promptBox = opaque("kuv/messagewindow/prompt.png", promptX, promptY);
  const Box panel{sw::kPanelLeft, sw::kPanelTop, sw::kPanelRight, sw::kPanelBottom, "window"};
  const Box nameBox{sw::kNameBoxX, sw::kNameBoxY, sw::kNameBoxX + sw::kNameBoxWidth,
                    sw::kNameBoxY + sw::kNameBoxHeight, "name box"};
  // The vibe button bobs 4 up and down.
  const Box vibe = grown(opaque("Parts/gauge/vibe_button.png", 610, 190), 4);
  // The meter's frame and gauge at their place, bobbing 4 up and down (the gauge 3 more).
  // The element `child` of the root `root` of the sample's file `file`; null when missing.
  auto element = [](TiXmlDocument& document, const char* file, const char* root,
                    const char* child) -> const TiXmlElement* {
    if (!document.LoadFile(InData(file).c_str())) return nullptr;
    const TiXmlElement* top = document.FirstChildElement(root);
    return top ? top->FirstChildElement(child) : nullptr;
  };
  TiXmlDocument system;
  const TiXmlElement* gauge = element(system, "kuv/system/system.xml", "otokogi", "gauge");
  ASSERT_NE(gauge, nullptr);
  int meterX = 0, meterY = 0;
  gauge->QueryIntAttribute("x", &meterX);
  gauge->QueryIntAttribute("y", &meterY);
  const Box meter[] = {grown(opaque("Parts/gauge/otokogi_meter.png", meterX, meterY), 4),
                       grown(opaque("Parts/gauge/otokogi_gauge.png", meterX, meterY), 7)};
  // Past a level of 1 the meter's star badge, four times its picture's size, rises from 220
  // below the meter's top, 100 dots for the whole level, up to the highest level the story sets.
  float topLevel = 0.0f;
  std::ifstream story(InData("scripts/story.txt"));
  ASSERT_TRUE(story.is_open());
  for (std::string line; std::getline(story, line);) {
    if (line.rfind("OTOKOGILEVEL ", 0) == 0) {
      topLevel = std::max(topLevel, std::stof(line.substr(13)) / 100.0f);
    }
  }
  ASSERT_GT(topLevel, 1.0f) << "the story shows the star";
  const Box unit = opaqueIn(InGame("kuv/materials/otokogi2.png"), "star", 0, 0);
  const int starX = meterX + 150, starY = meterY + 220;
  const Box star = grown(
      {starX + 4 * unit.left, starY - static_cast<int>((topLevel - 1.0f) * 100.0f) + 4 * unit.top,
       starX + 4 * unit.right, starY + 4 * unit.bottom, "star badge"},
      4);

  // Two boxes that stand apart, by at least `clearance` dots.
  struct Apart {
    Box a, b;
    int clearance = 0;
  };
  std::vector<Apart> pairs;
  for (const Box& m : money) {
    for (const Box& s : shop) pairs.push_back({m, s});
  }
  for (const Box& d : date) {
    for (const Box& s : shop) pairs.push_back({d, s});
  }
  for (const Box& tab : {money[1], money[2]}) {
    pairs.push_back({tab, wheel});
    pairs.push_back({tab, stick});
    for (const Box& p : popups) pairs.push_back({tab, p});
  }
  // The month page, centred on the screen, rises from below beside the open date panel.
  const Picture page = Read(InData("Parts/calendar/calendar_6.png"));
  const Box monthPage = opaque("Parts/calendar/calendar_6.png", (screenWidth - page.width) / 2,
                               (settings_->screenHeight - page.height) / 2);
  for (const Box& d : date) pairs.push_back({monthPage, d});
  // The wheel turns between Sota and the money panel, clear of both.
  pairs.push_back({wheel, money[0], kClearance});
  pairs.push_back({stick, money[0], kClearance});
  pairs.push_back({wheel, sotaByTheWheel, kClearance});
  pairs.push_back({stick, sota, kClearance});
  pairs.push_back({gun, promptBox});
  // The planner opens beside the money and date panels, once slid in: its title bobbing 2 up
  // and down, its input panel and command frame, and its message circling 2 about its place.
  const Box planner[] = {
      grown(opaque("Parts/schedule/title_schedule.png", 384, 12), 2),
      opaque("Parts/schedule/schedule_input.png", 192, 80),
      opaque("Parts/schedule/command_flame.png", 192, 450),
      grown(opaque("Parts/schedule/message_schedule.png", 80, 400), 2, 2),
      grown(opaque("Parts/schedule/message_korede.png", 80, 400), 2, 2)};
  for (const Box& p : planner) {
    for (const Box& m : money) pairs.push_back({p, m});
    for (const Box& d : date) pairs.push_back({p, d});
  }

  // The notice comes from the nearer side and rests at its place.
  ASSERT_TRUE(LoadAllDesignSettings());
  const ElementSettings& info = settings_->configDesign.gameData.autosaveInfo;
  ASSERT_TRUE(info.enable);
  Box notice = opaque(info.file, info.position[0], info.position[1]);
  if (info.position[0] > screenWidth / 2) {
    notice.right = screenWidth;
  } else {
    notice.left -= info.position[0] + Read(InData(info.file)).width;
  }
  // The shop is left out: it fills the screen's middle from the date panel to the money panel,
  // and no choice, so no automatic save, opens while it waits for the pick.
  // The quick menu's top bar, which slides down while the pointer is near its corner.
  TiXmlDocument menus;
  const TiXmlElement* topPlace = element(menus, "kuv/menu/menu.xml", "advtopmenu", "position");
  ASSERT_NE(topPlace, nullptr);
  int barX = 0, barY = 0, barWidth = 0, barHeight = 0;
  topPlace->QueryIntAttribute("x", &barX);
  topPlace->QueryIntAttribute("y", &barY);
  topPlace->QueryIntAttribute("width", &barWidth);
  topPlace->QueryIntAttribute("height", &barHeight);
  const Box topBar{barX, barY, barX + barWidth, barY + barHeight, "top menu"};
  std::vector<Box> shown = {wheel, stick, vibe, gun, promptBox, panel, nameBox, star, topBar};
  shown.insert(shown.end(), std::begin(money), std::end(money));
  shown.insert(shown.end(), std::begin(date), std::end(date));
  shown.insert(shown.end(), std::begin(meter), std::end(meter));
  for (const Box& b : shown) pairs.push_back({notice, b, kClearance});
  // The phone, at its place while the chat is open, ends above the message window, whose lines
  // go on beside the chat.
  const ElementSettings& phoneBase = settings_->moduleDesign.base;
  const Box phone = opaque(phoneBase.file, phoneBase.position[0], phoneBase.position[1]);
  pairs.push_back({phone, panel});
  for (const auto& [a, b, clearance] : pairs) {
    SCOPED_TRACE(a.what + " and " + b.what);
    ASSERT_LT(a.left, a.right);
    ASSERT_LT(b.left, b.right);
    const bool apart = a.right + clearance <= b.left || b.right + clearance <= a.left ||
                       a.bottom + clearance <= b.top || b.bottom + clearance <= a.top;
    EXPECT_TRUE(apart) << a.left << "," << a.top << " " << a.right << "," << a.bottom << " / "
                       << b.left << "," << b.top << " " << b.right << "," << b.bottom;
  }
}

// Every picture the story shows behind its lines, seen through the panel at the options'
// default opacity: the narration's and each speaker's colour read at every dot of the text's
// lines, and a line read before (dimmed to 0.3) keeps nearly the contrast it has over the panel
// alone, so a light picture does not wash it out.
TEST_F(SampleScreens, StoryLinesReadOverEveryPictureBehindThePanel) {
  ASSERT_TRUE(LoadAllDesignSettings());
  std::ifstream file(InGame(kDefaultUserOptionsFile));
  std::stringstream text;
  text << file.rdbuf();
  const std::string options = text.str();
  UserOptions defaults;
  ASSERT_TRUE(ParseUserOptionsText(options.data(), options.size(), "options", defaults));
  ASSERT_TRUE(defaults.enableSkipModeAlpha) << "read lines are dimmed";
  const double windowAlpha = defaults.windowAlpha / 100.0;

  const MessageDesignSettings& design = settings_->messageDesign;
  std::vector<Rgb> inks = {FromSettings(design.messageText.multiFontInfo[0].color)};
  for (const NameSetting& speaker : design.nameData) {
    inks.push_back(FromSettings(speaker.messageFont.multiFontInfo[0].color));
  }
  ASSERT_EQ(inks.size(), 3u);

  const Picture window = Read(InData("kuv\\messagewindow\\window.png"));
  ASSERT_GT(window.width, 0);
  const Rgb panel = window.At(sw::kTextX, sw::kTextY);
  // Three lines of text from the text's top-left to the panel's right.
  const int right = sw::kPanelRight - 40, bottom = sw::kTextY + 3 * sw::kTextSize * 14 / 10;
  for (const char* name : {"bg\\night.png", "event\\ev_dawn.png", "event\\ev_pinwheel.png",
                           "Parts\\clickmap\\room.png"}) {
    SCOPED_TRACE(name);
    const Picture scene = Read(InData(name));
    ASSERT_GE(scene.width, right);
    for (const Rgb& ink : inks) {
      SCOPED_TRACE(::testing::Message() << "text " << ink);
      const Rgb dimmedOverPanel = Over(ink, 0.3, panel);
      const double dimmedBest = Contrast(dimmedOverPanel, panel);
      double least = 100, leastDimmed = 100;
      for (int y = sw::kTextY; y < bottom; ++y) {
        for (int x = sw::kTextX; x < right; ++x) {
          const Rgb behind = Over(panel, windowAlpha, scene.At(x, y));
          least = std::min(least, Contrast(ink, behind));
          leastDimmed = std::min(leastDimmed, Contrast(Over(ink, 0.3, behind), behind));
        }
      }
      EXPECT_GE(least, 4.5);
      EXPECT_GE(leastDimmed, 0.85 * dimmedBest);
    }
  }
}

// The card draws its texts black with an outline two dots out, lavender round the description
// and the price, grey round the name: every dot the longest of each (with its outline) can cover
// is of the outline's colour, so the outline merges into the face and the letters stay crisp,
// and black reads on it.
TEST_F(SampleScreens, TheShopCardsTextsLieOnFacesOfTheirOutlinesColour) {
  TiXmlDocument items;
  ASSERT_TRUE(items.LoadFile(InData("Parts\\item\\item.xml").c_str()));
  // Width of a text 16 high: full-width characters 16, others at most 10.
  auto width = [](const std::string& text) {
    int w = 0;
    for (size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      w += length == 1 ? 10 : 16;
      i += length;
    }
    return w;
  };
  int nameWidth = 0, descriptionWidth = 0, priceWidth = 0;
  for (const TiXmlElement* item = items.RootElement()->FirstChildElement("item"); item;
       item = item->NextSiblingElement("item")) {
    nameWidth = std::max(nameWidth, width(item->Attribute("name")));
    descriptionWidth = std::max(descriptionWidth, width(item->Attribute("description")));
    priceWidth = std::max(priceWidth, width(FormatYenPrice(std::stoi(item->Attribute("price")))));
  }
  const Rgb lavender{159, 156, 242}, grey{128, 128, 128};
  struct Case {
    const char* picture;
    int x, y, width;  // where the text is written on the picture
    Rgb outline;
  };
  std::vector<Case> cases;
  for (const char* card : {"item_recovery", "item_training", "item_reception", "item_sell",
                           "item_special", "item_key"}) {
    cases.push_back({card, 225, 21, nameWidth, grey});
    cases.push_back({card, 64, 56, descriptionWidth, lavender});
  }
  // The price is written at (262, 110) on the card, over its icon at (256, 104).
  cases.push_back({"icon_price", 262 - 256, 110 - 104, priceWidth, lavender});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.picture << " at " << c.x << "," << c.y);
    const Picture picture = Read(InData(std::string("Parts\\item\\") + c.picture + ".png"));
    ASSERT_GE(picture.width, c.x + c.width + 2);
    ASSERT_GE(picture.height, c.y + 18);
    int other = 0;
    for (int y = c.y - 2; y < c.y + 18; ++y) {
      for (int x = c.x - 2; x < c.x + c.width + 2; ++x) other += !(picture.At(x, y) == c.outline);
    }
    EXPECT_EQ(other, 0);
    EXPECT_GE(Contrast({0, 0, 0}, c.outline), 4.5);
  }
}

// Every labelled picture of the planner: the label's ink (the dot inside the rim that stands out
// most from the face) against the face just inside the top rim.
TEST_F(SampleScreens, ThePlannersLabelsReadOnTheirPanels) {
  int labelled = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(InData("Parts\\schedule"))) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png" || name == "schedule_waku.png" ||
        name == "schedule_input.png" || name == "command_flame.png") {
      continue;
    }
    SCOPED_TRACE(name);
    const Picture picture = Read(entry.path());
    ASSERT_GT(picture.width, 12);
    const Rgb face = picture.At(picture.width / 2, 5);
    double most = 1;
    for (int y = 6; y < picture.height - 6; ++y) {
      for (int x = 6; x < picture.width - 6; ++x) {
        most = std::max(most, Contrast(picture.At(x, y), face));
      }
    }
    EXPECT_GE(most, 4.5) << "face " << face;
    ++labelled;
  }
  EXPECT_GE(labelled, 18 * 3);
}

// A filled slot shows the activity's icon with its name and, over it, the activity's slot
// picture: that picture writes something else, not the name a second time. The writing of each
// is its ink (the dots well inside the rim that stand out from the face at 3 : 1), cut to its
// bounds.
TEST_F(SampleScreens, APlannersSlotPictureDoesNotRepeatItsIconsLabel) {
  struct Ink {
    int width = 0, height = 0;
    std::vector<bool> dots;
  };
  auto inkOf = [](const Picture& picture) {
    const Rgb face = picture.At(picture.width / 2, 5);
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    auto inked = [&](int x, int y) { return Contrast(picture.At(x, y), face) >= 3.0; };
    // Clear of the rim and its round corners.
    for (int y = 10; y < picture.height - 10; ++y) {
      for (int x = 10; x < picture.width - 10; ++x) {
        if (!inked(x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    Ink ink;
    if (right < 0) return ink;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) ink.dots.push_back(inked(x, y));
    }
    return ink;
  };
  int slots = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(InData("Parts\\schedule"))) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("icon_", 0) != 0 || name.find("_over.png") != std::string::npos) continue;
    const std::string stem = name.substr(5, name.size() - 5 - 4);
    SCOPED_TRACE(stem);
    const Ink icon = inkOf(Read(entry.path()));
    const Ink slot = inkOf(Read(InData("Parts\\schedule\\schedule_" + stem + ".png")));
    ASSERT_GT(icon.width, 0);
    ASSERT_GT(slot.width, 0) << "the slot picture writes nothing";
    if (std::abs(icon.width - slot.width) <= 2 && std::abs(icon.height - slot.height) <= 2) {
      int same = 0, inked = 0;
      for (int y = 0; y < std::min(icon.height, slot.height); ++y) {
        for (int x = 0; x < std::min(icon.width, slot.width); ++x) {
          const bool a = icon.dots[static_cast<size_t>(y * icon.width + x)];
          const bool b = slot.dots[static_cast<size_t>(y * slot.width + x)];
          inked += a || b;
          same += a && b;
        }
      }
      EXPECT_LT(same, inked * 3 / 4) << "the slot picture writes the icon's label again";
    }
    ++slots;
  }
  EXPECT_EQ(slots, 18);
}

}  // namespace

// The generated sample game run headless as the program starts it, for the tests, benchmarks and
// tools that play it: the folders, kuv.xml, the kit, the player's options, the main screen, the
// main object and the story's host, the teardown in reverse, and the clicks and reads that drive
// it through the kit's test hooks.
#pragma once

#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "app/main_object.h"
#include "app/start_up.h"
#include "base/files/folders.h"
#include "choice_bars.h"
#include "display/curve_table.h"
#include "display/text/text.h"
#include "io/imgui_backend.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "undrawn_frames.h"

// Copies the game folder `game` to `folder` (replacing what was there); a link stays a link, so
// a system font a game links as its own is not copied. False when the copy fails.
inline bool CopyGameFolder(const std::filesystem::path& game, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder.parent_path(), error);
  fs::copy(game, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  return !error;
}

// Copies the sample folder `sample` to `folder` (replacing what was there) and writes the
// generated files into the copy with the make_sample_assets program `maker`. False when either
// fails.
inline bool MakeSampleGame(const std::filesystem::path& sample, const std::filesystem::path& maker,
                           const std::filesystem::path& folder) {
  if (!CopyGameFolder(sample, folder)) return false;
  const std::string command = maker.string() + " " + folder.string() + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

// What differs between the players of the sample.
struct SampleSessionOptions {
  // The kit's test clock, started at one second, stands in for waiting.
  bool testClock = false;
  // An ImGui context as the program makes it: the FreeType atlas builder, the key map, no .ini.
  bool imgui = false;
  // The effect runtime and the bilinear draw mode the program's start sets.
  bool startUpEffects = false;
  // The run's fonts, loaded once the host has read the story.
  bool fonts = false;
};

class SampleSession {
 public:
  // Where clicks on the scene land: away from the text, the name and the choice bars.
  static constexpr int kSceneX = 640, kSceneY = 200;

  SampleSession() = default;
  ~SampleSession() { End(); }
  SampleSession(const SampleSession&) = delete;
  SampleSession& operator=(const SampleSession&) = delete;

  // Starts the game whose kuv.xml is in `game` (made the current folder), with the player's
  // files under `user` (its save/ made), up to the host having read the story. False when the
  // folder cannot be entered, kuv.xml cannot be read or the kit cannot start, with Failure()
  // saying which.
  bool Start(const std::filesystem::path& game, const std::filesystem::path& user,
             const SampleSessionOptions& options) {
    namespace fs = std::filesystem;
    End();
    begun_ = true;
    options_ = options;
    failure_.clear();
    setenv("KUV_HEADLESS", "1", 1);
    std::error_code error;
    fs::create_directories(user / "save", error);
    previous_ = fs::current_path(error);
    fs::current_path(game, error);
    if (error) {
      failure_ = "the game folder " + game.string() + " cannot be entered";
      return false;
    }
    g_userDataFolder = user.string() + "/";
    g_saveDataFolder = (user / "save").string() + "/";

    settings_ = std::make_unique<CDefaultSettings>("kuv.xml");
    if (!settings_->loaded) {
      failure_ = "kuv.xml could not be read";
      return false;
    }
    g_defaultSettings = settings_.get();
    g_dataFolder = settings_->dataFolderName + "\\";
    g_updateFolder = settings_->dataFolderName + "\\update\\";
    if (options_.testClock) {
      KitTestStartClock(1000 * 1000);
      clockStarted_ = true;
    }
    KitTestReleaseAllInput();
    const int width = settings_->screenWidth, height = settings_->screenHeight;
    SetGraphMode(width, height, 32);
    if (KitInit() != 0) {
      failure_ = "the kit could not start";
      return false;
    }
    kitStarted_ = true;
    config_ = std::make_unique<CGlobalConfig>();
    g_globalConfig = config_.get();
    LoadAllDesignSettings();
    config_->LoadUserConfig();
    screen_ = MakeScreen(width, height, false);
    SetDrawScreen(screen_);
    if (options_.startUpEffects) {
      StartUpEffects(width, height);
      SetDrawMode(kDrawBilinear);
    }
    if (options_.imgui) {
      ImGui::CreateContext();
      ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
      ImGuiBackendSetKeyMap();
      ImGui::GetIO().IniFilename = nullptr;
    }
    MakeMain();
    // The program's run makes the table of the curves layers move along before the host.
    CreateCurveTable();
    StartHost();
    return true;
  }

  // Takes down what Start made, in reverse, and puts the kit's test hooks and the engine's
  // folders back; the current folder is the one from before Start. Does nothing once done.
  void End() {
    if (!begun_) return;
    begun_ = false;
    drawn_ = Drawn::kEveryFrame;
    framesPerDrawn_ = 60;
    framesUndrawn_ = 0;
    framesDriven_ = 0;
    lastFrameDrawn_ = true;
    KitTestSetManualMixer(false);
    if (kitStarted_) {
      kitStarted_ = false;
      EndMain();
      DestroyCurveTable();
      // Kit fonts end with the kit: the text objects' cache must not keep their handles.
      ClearFontCache();
      if (options_.imgui) {
        ImGuiBackendRelease();
        ImGui::DestroyContext();
      }
      KitEnd();
    }
    KitTestReleaseAllInput();
    if (clockStarted_) KitTestStopClock();
    clockStarted_ = false;
    g_globalConfig = nullptr;
    config_.reset();
    g_defaultSettings = nullptr;
    settings_.reset();
    g_dataFolder.clear();
    g_updateFolder.clear();
    g_userDataFolder.clear();
    g_saveDataFolder.clear();
    std::error_code error;
    if (!previous_.empty()) std::filesystem::current_path(previous_, error);
    previous_.clear();
    screen_ = -1;
  }

  // A main object of its own over the main screen, without a host; and its end.
  void MakeMain() {
    main_ =
        new CMain(settings_->screenWidth, settings_->screenHeight, settings_->frameRate, screen_);
  }
  void EndMain() {
    delete main_;
    main_ = nullptr;
  }
  // The host as the program's run makes it: the system table, the tables and the scripts, then
  // the fonts when asked for.
  void StartHost() {
    main_->script = new CAdvScript();
    main_->script->LoadSystemAndScript(g_dataFolder + settings_->systemFile);
    if (options_.fonts) main_->LoadFonts();
  }
  // The player starts the game again: the main object and its host go (the host keeping what
  // was read), and new ones load the story over the same user folder.
  void Restart() {
    EndMain();
    MakeMain();
    StartHost();
  }

  const std::string& Failure() const { return failure_; }
  CMain* Main() const { return main_; }
  int Screen() const { return screen_; }
  const CDefaultSettings& Settings() const { return *settings_; }
  const CGlobalConfig& Config() const { return *config_; }

  // Which of the frames driven are drawn. The program draws every one. A test that reads the
  // screen after its waits has the last frame of every call of two frames or more drawn (a wait
  // of some frames, a click), and one frame in `framesPerDrawn`: the single frames it steps while
  // it waits for the story are left undrawn, and a read right after one wants DrawnFrame() first.
  // A test that reads no pixels for a while has only the one frame in `framesPerDrawn` drawn, and
  // DrawnFrame() for a read. The game runs the others whole but leaves them undrawn, as a card
  // battle's fast mode leaves frames undrawn (its switch is held on for them; a battle sets its
  // own at every frame), so every scene still goes through the drawing now and then.
  // LastFrameDrawn() tells a reader whether the screen holds the last frame's picture.
  enum class Drawn { kEveryFrame, kAfterWaits, kNowAndThen };
  void SetDrawn(Drawn drawn, int framesPerDrawn = 60) {
    if (drawn == Drawn::kEveryFrame && drawn_ != Drawn::kEveryFrame) {
      DrawFramesAsTheProgramDoes(*main_);
    }
    drawn_ = drawn;
    framesPerDrawn_ = framesPerDrawn;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (drawn_ != Drawn::kEveryFrame) {
        const bool draw = (drawn_ == Drawn::kAfterWaits && n > 1 && i == n - 1) ||
                          framesUndrawn_ + 1 >= framesPerDrawn_;
        lastFrameDrawn_ = DriveFrameDrawnOrNot(*main_, draw);
      } else {
        const int presented = KitTestPresentedFrames();
        main_->Frame(true);
        lastFrameDrawn_ = KitTestPresentedFrames() != presented;
      }
      ++framesDriven_;
      framesUndrawn_ = lastFrameDrawn_ ? 0 : framesUndrawn_ + 1;
    }
  }
  // Whether the screen holds the picture of the last frame driven.
  bool LastFrameDrawn() const { return lastFrameDrawn_; }
  // The frames driven since Start.
  int FramesDriven() const { return framesDriven_; }
  // One frame drawn whatever the frames before it were, for the test to read the screen.
  void DrawnFrame() {
    const Drawn drawn = drawn_;
    const int framesPerDrawn = framesPerDrawn_;
    SetDrawn(Drawn::kEveryFrame);
    Frames(1);
    SetDrawn(drawn, framesPerDrawn);
  }
  // A press and its release, one frame each, then a frame for what follows.
  void Press(const std::function<void(bool)>& hold) {
    hold(true);
    Frames(1);
    hold(false);
    Frames(2);
  }
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    Press([](bool down) { KitTestSetMouseButtons(down ? kMouseLeft : 0); });
  }
  void Click() { ClickAt(kSceneX, kSceneY); }
  // A click on the middle of bar `bar` (0 the top one) of a choice of two.
  void ClickChoiceBar(int bar) {
    ClickAt(choice_bars::kLeft + choice_bars::kWidth / 2,
            choice_bars::kMiddle - choice_bars::kStep + bar * choice_bars::kStep +
                choice_bars::kHeight / 2);
  }

  CAdvText* MessageWindow() const {
    return main_ && main_->script ? main_->script->MessageWindow() : nullptr;
  }
  // The message window's text; empty without a window.
  std::string Text() const {
    const CAdvText* window = MessageWindow();
    return window ? window->currentText : std::string();
  }
  bool ChoiceOpen() const { return main_ && main_->script && main_->script->ChoiceButtons(); }

 private:
  SampleSessionOptions options_;
  bool begun_ = false, clockStarted_ = false, kitStarted_ = false, lastFrameDrawn_ = true;
  Drawn drawn_ = Drawn::kEveryFrame;
  int framesPerDrawn_ = 60, framesUndrawn_ = 0, framesDriven_ = 0;
  std::filesystem::path previous_;
  std::string failure_;
  std::unique_ptr<CDefaultSettings> settings_;
  std::unique_ptr<CGlobalConfig> config_;
  int screen_ = -1;
  CMain* main_ = nullptr;
};

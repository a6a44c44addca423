// The vibe button, the meter and the medal popup on a headless game: a data folder of the test's
// own holds the adventure system file's "dvs" and "otokogi" elements with their sounds, and the
// two gauge characters AOI and REN.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/task.h"
#include "kit/sound.h"
#include "kit/system/call_log.h"
#include "kit/testing.h"
#include "script/interpreter_fixture.h"
#include "widgets/gauges/adv_otokogi_meter.h"
#include "widgets/gauges/adv_vibe_button.h"

class GaugeWidgets : public Interpreter {
 protected:
  static constexpr int32_t kButtonX = 100;
  static constexpr int32_t kButtonY = 20;

  void SetUp() override {
    Interpreter::SetUp();
    UseToneSounds({"se/on.wav", "se/off.wav", "se/enable.wav", "se/disable.wav", "se/over.wav",
                   "se/click.wav", "se/up.wav", "se/down.wav", "bgm/jingle03.ogg"});
    WriteData("updates/bar/characters.xml",
              "<characters>\n"
              "  <character key=\"aoi\" icon=\"aoi.png\"/>\n"
              "  <character key=\"ren\" icon=\"ren.png\"/>\n"
              "</characters>\n");
    WriteData(
        "system.xml",
        "<dvs>\n"
        "  <base file=\"\" effect=\"\" x=\"100\" y=\"20\"/>\n"
        "  <sound on=\"se\\on.wav\" off=\"se\\off.wav\" enable=\"se\\enable.wav\"\n"
        "         disable=\"se\\disable.wav\" over=\"se\\over.wav\" click=\"se\\click.wav\"/>\n"
        "  <button01 on=\"a_on.png\" off=\"a.png\" x=\"0\" y=\"230\"/>\n"
        "  <button02 on=\"b_on.png\" off=\"b.png\" x=\"70\" y=\"230\"/>\n"
        "</dvs>\n"
        "<otokogi>\n"
        "  <gauge file=\"\" x=\"40\" y=\"30\"/>\n"
        "  <sound on=\"se\\on.wav\" off=\"se\\off.wav\" up=\"se\\up.wav\" down=\"se\\down.wav\"/>\n"
        "</otokogi>\n");
    settings_->systemFile = "system.xml";
    host_->vibeButton.x = kButtonX;
    host_->vibeButton.y = kButtonY;
  }
  void TearDown() override {
    EndToneSounds();
    Interpreter::TearDown();
  }

  void WriteData(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Runs the lines, then one frame more.
  void Run(const std::string& lines) {
    Load(lines + "\nEND\n");
    Frame();
  }
  CAdvVibeButton* Button() {
    return static_cast<CAdvVibeButton*>(host_->taskSlots[kVibeButtonSlot]);
  }
  // The button and the meter deleted and forgotten, as between two stories.
  void ClearGauges() {
    delete Button();
    host_->DetachVibeButton();
    delete host_->otokogiMeter;
    host_->otokogiMeter = nullptr;
    FlushDeletedTasks();
  }
  // The data tables were read: nothing but missing pictures was logged.
  bool TablesRead() { return Log().find("読み込みに失敗") == std::string::npos; }
  static int32_t SoundsPlayed() { return KitTestCallCount(KitCall::PlaySoundMem); }
  template <typename T>
  static int32_t Count() {
    int32_t count = 0;
    WalkTasks([&](Task* task) { count += dynamic_cast<T*>(task) != nullptr; });
    return count;
  }
  // A press and its release of the left button at (x, y), a frame each.
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    Frame();
    KitTestSetMouseButtons(1);
    Frame();
    KitTestSetMouseButtons(0);
    Frame();
  }
};

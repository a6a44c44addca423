// Card tasks on a headless game: a main object over a 320 x 240 screen, a data folder of the
// test's own with solid card pictures, and card data files the test writes in CP932.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_fixture.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "card/card_services.h"
#include "kit/charset.h"
#include "support/captured_log.h"
#include "support/pixels.h"

class CardScene : public MainFixture {
 protected:
  // The colours of the pictures every card test has.
  static constexpr KitPixel kFace{255, 0, 0, 255};
  static constexpr KitPixel kBack{0, 0, 255, 255};

  void SetUp() override {
    MainFixture::SetUp();
    g_dataFolder = (folder_ / "data").string() + "/";
    WritePicture("card/card_back1.png", 40, 60, kBack);
  }
  void TearDown() override {
    g_dataFolder.clear();
    MainFixture::TearDown();
  }

  void WritePicture(const std::string& name, int w, int h, KitPixel colour) {
    const std::filesystem::path path = folder_ / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    WritePng(path.string(), w, h, colour);
  }
  void WriteData(const std::string& name, const std::string& utf8) {
    const std::filesystem::path path = folder_ / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp932(utf8, bytes));
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The card table from "card/data/card.xml" (the cards given as XML elements).
  void LoadCards(const std::string& cards) {
    WriteData("card/data/card.xml", "<cardgame>\n" + cards + "</cardgame>\n");
    LoadCardData();
    ASSERT_NE(GetCardDatabase(), nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  // A press of the left button at (x, y) and its release, a frame each.
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    main_->Frame(true);
    KitTestSetMouseButtons(0);
    main_->Frame(true);
  }
  KitPixel Pixel(int x, int y) { return KitTestReadPixel(screen_, x, y); }

  template <typename T>
  static int Count() {
    int count = 0;
    WalkTasks([&](Task* task) { count += dynamic_cast<T*>(task) != nullptr; });
    return count;
  }
  template <typename T>
  static T* First() {
    T* found = nullptr;
    WalkTasks([&](Task* task) {
      if (!found) found = dynamic_cast<T*>(task);
    });
    return found;
  }
};

// CARD statements on a headless game: a probe story host whose frames are the main object's, a
// data folder of the test's own with card pictures and a card table written in CP932.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "base/files/folders.h"
#include "base/task.h"
#include "card/card_services.h"
#include "interpreter_fixture.h"
#include "kit/charset.h"
#include "support/pixels.h"

// SetUp writes the pictures and the table before it calls LoadCardData, so a derived fixture adds
// cards by overriding MoreCards; records written after SetUp come too late for that load.
class CardCommands : public Interpreter {
 protected:
  // Card elements a test adds to the table.
  virtual std::string MoreCards() { return {}; }

  void SetUp() override {
    Interpreter::SetUp();
    g_dataFolder = (folder_ / "data").string() + "/";
    WritePicture("card/card_back1.png");
    WritePicture("f.png");
    WritePicture("b.png");
    auto card = [](const char* id, const char* name, const char* type) {
      return std::string("<card id=\"") + id + "\" power=\"1\" toughness=\"2\"><name>" + name +
             "</name><rarity>basic</rarity><type>" + type + "</type></card>\n";
    };
    WriteData("card/data/card.xml", "<cardgame>\n" + card("3", "兵士", "neuro") +
                                        card("5", "盾兵", "neuro") + card("7", "記念", "collect") +
                                        card("12", "剣士", "neuro") + MoreCards() +
                                        "</cardgame>\n");
    main_->LoadCardData();
    ASSERT_NE(GetCardDatabase(), nullptr);
    // Tests begin with an empty collection and set the ids they need, so copy limits count only
    // cards the test gave.
    g_gameData->saveCardDeck.ids.clear();
  }
  void TearDown() override {
    Interpreter::TearDown();
    g_dataFolder.clear();
  }

  void WritePicture(const std::string& name, int w = 40, int h = 60) {
    const std::filesystem::path path = folder_ / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    WritePng(path.string(), w, h, KitPixel{255, 0, 0, 255});
  }
  // Takes UTF-8 and stores CP932. A failed conversion is a fatal assertion that leaves only this
  // function, before the file is opened; the caller carries on.
  void WriteData(const std::string& name, const std::string& utf8) {
    const std::filesystem::path path = folder_ / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp932(utf8, bytes));
    // The temporary stream closes at the end of the statement, so the file is complete when
    // LoadCardData or a script reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing variable gives the same empty string as one holding empty text, so expecting "" does
  // not prove that the assignment ran.
  std::string Text(const std::string& name) {
    const ScriptSymbol* symbol = g_gameData->scriptSaveData.script.Variable.Find(name);
    return symbol ? symbol->strValue : std::string();
  }
  static int CardCount() { return CountTasksOfKind(CCard::kKind); }
};

/*
 * Checks the in-memory save record behind CGameData in two ways: as raw bytes at fixed offsets,
 * which pins the layout, and through its named fields. The record tests build a CGameData, compare
 * its start state with a table of expected values, and then see what Reset puts back and what it
 * leaves alone. Further tests cover the thumbnail surface Reset makes and the file names built
 * from the slot extension. The layer tests publish an instance through g_gameData first, because
 * MarkLayerSaveRecord is handed no record of its own.
 */
#include "settings/save/game_save_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "settings/save/game_data.h"

namespace {

const uint8_t* Bytes(const CGameData& data) {
  return reinterpret_cast<const uint8_t*>(data.gameSaveRecord);
}
// Many offsets, such as 11087, are not multiples of four, so the value is copied out with memcpy;
// reading through an int32_t pointer there would be undefined behaviour.
int32_t IntAt(const CGameData& data, size_t offset) {
  int32_t value;
  std::memcpy(&value, Bytes(data) + offset, 4);
  return value;
}
float FloatAt(const CGameData& data, size_t offset) {
  float value;
  std::memcpy(&value, Bytes(data) + offset, 4);
  return value;
}

enum class Kind { Int, Float, Byte };
struct Value {
  size_t offset;
  Kind kind;
  double expected;
};

// Every value a new record starts with that is not zero, at its byte offset.
std::vector<Value> NonZeroStartValues() {
  std::vector<Value> values = {
      {320, Kind::Int, 1},           {324, Kind::Int, 7},           {500, Kind::Int, 3},
      {11087, Kind::Int, 3000},      {11091, Kind::Int, 999999999}, {11095, Kind::Int, 240000000},
      {11099, Kind::Int, 999999999}, {55407, Kind::Int, 1},         {55411, Kind::Float, 30.0},
      {55415, Kind::Int, 60},        {55419, Kind::Int, 90},        {55423, Kind::Int, 60},
      {55427, Kind::Int, 60},        {55431, Kind::Int, 30},        {55451, Kind::Int, 30},
      {894332, Kind::Int, 2},
  };
  for (int i = 0; i < 10; ++i) {
    values.push_back({340 + 4u * i, Kind::Int, 3});
    values.push_back({380 + 4u * i, Kind::Int, 3});
  }
  for (int i = 0; i < 3; ++i) values.push_back({55455 + 4u * i, Kind::Float, 1.0});
  // Entries are 9 bytes apart with the float at byte 5, so the floats sit at 13484, 13493 and so
  // on up to 14627.
  for (int i = 0; i < 128; ++i) values.push_back({13479 + 9u * i + 5, Kind::Float, 1.0});
  return values;
}

class GameSaveRecordTest : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    SetBackBufferSize(800, 600);
  }
};

TEST_F(GameSaveRecordTest, NewRecordHoldsItsStartValuesAndZeroEverywhereElse) {
  CGameData data;
  // One mark per byte. The table rows set the marks for the bytes they cover, and the scan below
  // demands zero in the unmarked ones, so a new non-zero start value fails here until it gets a
  // row.
  std::vector<bool> listed(kGameSaveRecordSize, false);
  for (const Value& v : NonZeroStartValues()) {
    SCOPED_TRACE("offset " + std::to_string(v.offset));
    switch (v.kind) {
      case Kind::Int:
        EXPECT_EQ(IntAt(data, v.offset), static_cast<int32_t>(v.expected));
        break;
      case Kind::Float:
        EXPECT_EQ(FloatAt(data, v.offset), static_cast<float>(v.expected));
        break;
      case Kind::Byte:
        EXPECT_EQ(Bytes(data)[v.offset], static_cast<uint8_t>(v.expected));
        break;
    }
    const size_t width = v.kind == Kind::Byte ? 1 : 4;
    for (size_t i = 0; i < width; ++i) listed[v.offset + i] = true;
  }
  size_t firstStray = kGameSaveRecordSize;
  for (size_t i = 0; i < kGameSaveRecordSize && firstStray == kGameSaveRecordSize; ++i) {
    if (!listed[i] && Bytes(data)[i] != 0) firstStray = i;
  }
  EXPECT_EQ(firstStray, kGameSaveRecordSize) << "non-zero byte at offset " << firstStray;
}

TEST_F(GameSaveRecordTest, ResetRestoresThePerGamePartsOnly) {
  CGameData data;
  GameSaveRecord& record = *data.gameSaveRecord;
  // The copy has to be taken before the scribbling, as it is what the record is compared with at
  // the end.
  std::vector<uint8_t> fresh(Bytes(data), Bytes(data) + kGameSaveRecordSize);
  // Scribble over every region reset touches, and over values set only at construction.
  record.byte11068 = record.moneyShown = record.miniMoneyShown = 9;
  record.moneyState.money = 1;
  record.moneyState.repayment = 2;
  record.ownedItems[593] = 77;
  record.shop[127] = ItemShopEntry{5, 1, 0.5f};
  record.iconSelect[15].inUse = 1;
  record.lifeBars[15].present = 1;
  record.shopBuyMode = 3;
  record.value55371 = 4;
  record.seState[0].inUse = 1;
  record.hseState[0].inUse = 1;
  record.nameReplacements[9].name[0] = 'x';
  record.value320 = 42;
  record.cgLayer = 12;

  data.Reset();
  // The unary plus passes a temporary copy, since a field of a packed record may be unaligned and
  // cannot be bound to the reference EXPECT_EQ takes.
  EXPECT_EQ(+record.value320, 42);
  EXPECT_EQ(+record.cgLayer, 12);
  // These two survive Reset, so they are put back to their start values by hand; only then can one
  // memcmp over the entire record judge the remaining bytes.
  record.value320 = 1;
  record.cgLayer = 0;
  EXPECT_EQ(std::memcmp(Bytes(data), fresh.data(), kGameSaveRecordSize), 0);
}

TEST_F(GameSaveRecordTest, ResetMakesAnEmptyThumbnailOfAnEighthOfTheScreen) {
  CGameData data;
  data.thumbnailCaptured = 1;
  // Reset has to bring the scale back to 8, which on the 800 by 600 back buffer gives 800 / 8 =
  // 100 and 600 / 8 = 75.
  data.thumbnailScale = 2;
  const int before = data.thumbnailScreen.graph;
  data.Reset();
  int w = 0, h = 0;
  ASSERT_EQ(GetGraphSize(data.thumbnailScreen.graph, &w, &h), 0);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 75);
  EXPECT_EQ(data.thumbnailScreen.width, 100);
  EXPECT_EQ(data.thumbnailScreen.height, 75);
  EXPECT_EQ(data.thumbnailScale, 8);
  EXPECT_EQ(data.thumbnailCaptured, 0);
  EXPECT_EQ(GetGraphSize(before, &w, &h), -1) << "the old surface is deleted";
}

TEST_F(GameSaveRecordTest, ThumbnailOfATinyOrMissingScreenIsOnePixel) {
  CGameData data;
  data.thumbnailSource = 123456;  // no such graph
  data.Reset();
  int w = 0, h = 0;
  ASSERT_EQ(GetGraphSize(data.thumbnailScreen.graph, &w, &h), 0);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

TEST_F(GameSaveRecordTest, InstancesKeepTheirOwnRecords) {
  CGameData a;
  CGameData b;
  ASSERT_NE(a.gameSaveRecord, b.gameSaveRecord);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.gameSaveRecord) % 16, 0u);
  a.gameSaveRecord->moneyState.money = 5;
  a.scriptSaveData.saveTitle = "a";
  EXPECT_EQ(+b.gameSaveRecord->moneyState.money, 3000);
  EXPECT_EQ(b.scriptSaveData.saveTitle, "");
}

TEST_F(GameSaveRecordTest, SlotExtensionsFollowTheConfiguredOne) {
  CGameData standard;
  EXPECT_EQ(standard.slotExtension, "tss");
  EXPECT_EQ(standard.slotExtensionDot, ".tss");
  EXPECT_EQ(standard.scriptExtension, "tss2");
  EXPECT_EQ(standard.scriptExtensionDot, ".tss2");
  // The script data file takes the slot extension plus a 2, and the slot number is padded to three
  // digits: 7 gives slot007.
  CGameData configured("sav");
  EXPECT_EQ(configured.SlotFileName(7), "slot007.sav");
  EXPECT_EQ(configured.ScriptDataFileName(7), "slot007.sav2");
}

class MarkLayerTest : public GameSaveRecordTest {
 protected:
  void SetUp() override {
    GameSaveRecordTest::SetUp();
    data_ = std::make_unique<CGameData>();
    g_gameData = data_.get();
  }
  void TearDown() override {
    // The global is cleared before its target is destroyed, so it does not point at a dead object.
    g_gameData = nullptr;
    data_.reset();
    GameSaveRecordTest::TearDown();
  }
  std::unique_ptr<CGameData> data_;
};

TEST_F(MarkLayerTest, MarksTheLayerAndClearsItsThreeValues) {
  AdvLayerSaveRecord& layer = data_->gameSaveRecord->layers[127];
  layer.drawMode = 9;
  layer.positionX = layer.positionY = 9.0f;
  layer.value747 = 9;
  // Filling the name field shows whether the bytes behind the 11 characters of the new name are
  // cleared too.
  std::memset(layer.fileName, 'z', sizeof layer.fileName);
  MarkLayerSaveRecord(127, "bg\\room.png");
  EXPECT_EQ(+layer.inUse, 1);
  EXPECT_STREQ(layer.fileName, "bg\\room.png");
  EXPECT_EQ(+layer.fileName[255], 0) << "the old name's tail is cleared";
  EXPECT_EQ(+layer.drawMode, 0);
  EXPECT_EQ(+layer.positionX, 0.0f);
  EXPECT_EQ(+layer.positionY, 0.0f);
  EXPECT_EQ(+layer.value747, 9);
}

TEST_F(MarkLayerTest, LayerNumbersOutsideTheTableChangeNothing) {
  std::vector<uint8_t> before(Bytes(*data_), Bytes(*data_) + kGameSaveRecordSize);
  for (int layer : {-1, 128, 100000}) {
    SCOPED_TRACE(layer);
    MarkLayerSaveRecord(layer, "x.png");
    EXPECT_EQ(std::memcmp(Bytes(*data_), before.data(), kGameSaveRecordSize), 0);
  }
}

TEST_F(MarkLayerTest, LongNamesAreCutWithoutSplittingACharacter) {
  // 254 ASCII bytes, then a three-byte character that would end at byte 257.
  const std::string name = std::string(254, 'a') + "\xE3\x81\x82" + "tail";
  MarkLayerSaveRecord(3, name);
  const AdvLayerSaveRecord& layer = data_->gameSaveRecord->layers[3];
  // Index 254 still had room, but only for the first of the three bytes, so the whole character is
  // dropped.
  EXPECT_EQ(std::string(layer.fileName), std::string(254, 'a'));
  EXPECT_EQ(+layer.value747, 0) << "the next field is untouched";
  EXPECT_EQ(+data_->gameSaveRecord->layers[4].inUse, 0);
}

}  // namespace

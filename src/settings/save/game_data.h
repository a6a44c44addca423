// The state of the running game that a save slot keeps: the game-state block, the script save
// data with the symbol table, the per-save card collection and the slot thumbnail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "card/card_deck.h"
#include "kit/graph.h"
#include "settings/save/game_save_record.h"
#include "settings/save/script_save_data.h"
#include "settings/save/thumbnail_screen.h"

// One record of the item master table the shop reads.
struct ItemData {
  int32_t id = 0;
  std::string name;
  std::string description;
  int32_t price = 0;
  int32_t kind = 0;
};

inline constexpr char kDefaultSaveExtension[] = "tss";
inline constexpr int32_t kThumbnailScale = 8;
// The task kind every configuration and save/load screen shares: the story holds still while one
// lives, and no thumbnail is taken then.
inline constexpr int32_t kConfigScreenKind = 45;

// The slot file header: six little-endian words in front of the game-state block.
#pragma pack(push, 1)
struct SlotFileHeader {
  uint8_t magic[4];  // 't', 'l', 'z', 0; not checked when read
  uint32_t reserved0;
  uint32_t reserved1;
  uint32_t compressed;  // 1: the payload is LZSS, 0: the raw block
  uint32_t rawSize;     // the size of the game-state block
  uint32_t payloadLength;
};
#pragma pack(pop)
static_assert(sizeof(SlotFileHeader) == 24);
static_assert(offsetof(SlotFileHeader, compressed) == 12);
static_assert(offsetof(SlotFileHeader, rawSize) == 16);
static_assert(offsetof(SlotFileHeader, payloadLength) == 20);

class CGameData {
 public:
  // `saveExtension` is the engine configuration's save extension.
  explicit CGameData(const std::string& saveExtension = kDefaultSaveExtension);
  virtual ~CGameData();
  CGameData(const CGameData&) = delete;
  CGameData& operator=(const CGameData&) = delete;

  // Sets the per-game parts of the record and makes a new, empty thumbnail surface.
  void Reset();

  // Slot operations. The file names are relative to g_saveDataFolder; the paths are full. Every
  // result is true on success.
  //
  // Writes the slot file, the thumbnail, the script data file and, once the card data is loaded,
  // the card collection (without card data, an old collection of the slot is removed). The files
  // are replaced together: a save that fails, or is cut off by a crash, leaves the previous save,
  // and a load never sees a mix of the two.
  bool SaveSlot(int32_t slot);
  // The slot file (without a thumbnail) and the script data file, replaced together as SaveSlot
  // does.
  bool RewriteSlot(int32_t slot);
  // First undoes a save of the slot that a crash cut off. Then reads the game-state block, the
  // script save data and, once the card data is loaded, the card collection (none when the slot
  // has no card file). Fails, changing nothing but versionMismatch, when any of them is missing
  // or unreadable (a missing card file excepted).
  bool LoadSlot(int32_t slot);
  // Removes every file of the slot: both halves, the thumbnail and the card collection, with the
  // side files of an interrupted save. False, with the slot as it was, when an interrupted save
  // cannot be undone first or the slot file stays.
  bool DeleteSlot(int32_t slot);
  // Shrinks the main screen into the thumbnail surface (not while the graphic configuration
  // screen is open).
  void CaptureThumbnail();
  std::string GetThumbnailPath(int32_t slot) const;
  // The number of the script variable of that name (any case) in the script save data; 0 when
  // there is none.
  double GetVariableValue(const std::string& name) const;

  // The slot file alone (and its thumbnail), each file replaced whole; not tied to the other
  // files of a slot as SaveSlot ties them.
  bool WriteSlotFile(const std::string& name, bool withThumbnail);
  // Replaces the game-state block; unchanged on failure. Sets versionMismatch when the file
  // holds a block of another size.
  bool ReadSlotFile(const std::string& name);
  bool WriteScriptDataFile(const std::string& path);
  // Replaces the script save data; unchanged when the file is missing or unreadable.
  bool ReadScriptDataFile(const std::string& path);

  // The bytes of a slot file for the current block, stamped with the save date.
  std::vector<uint8_t> EncodeSlotFile();
  // Reads the bytes of a slot file over the game-state block; unchanged on failure.
  bool ReadSlotFileBytes(const uint8_t* data, std::size_t size);
  // The file names of a slot, relative to g_saveDataFolder.
  std::string SlotFileName(int32_t slot) const;
  std::string ScriptDataFileName(int32_t slot) const;
  static std::string CardFileName(int32_t slot);

  // ---- Money and items (game_data_money.cpp) ----
  // Money and repayment: Set stores the amount as it is; Add changes it by a signed amount,
  // summed in 64 bits, then lowered to the maximum and raised to 0.
  int32_t GetMoney() const;
  void SetMoney(int32_t money);
  void AddMoney(int64_t amount);
  int32_t GetRepayment() const;
  void SetRepayment(int32_t repayment);
  void AddRepayment(int64_t amount);
  // The bytes that reopen the money displays after a load.
  void SetMoneyShown(uint8_t shown);
  void SetMiniMoneyShown(uint8_t shown);
  // The owned items stay packed at the front: the first empty slot takes the id (nothing when
  // every slot holds one); removing a position 0..593 moves the later ones down.
  void AddOwnedItem(int32_t id);
  void RemoveOwnedItemAt(int32_t position);
  // The shop's state of an item: its entry, else the first free one (nothing when all hold other
  // items). An item without an entry is not sold out and has the price factor 1.0.
  void SetItemSoldOut(int32_t id, bool soldOut);
  void SetItemPriceFactor(int32_t id, float factor);
  float GetItemPriceFactor(int32_t id) const;
  // ---- end of money and items ----

  int32_t recordSnapshotSize = 0;
  int32_t scriptSnapshotSize = 0;
  GameSaveRecord* gameSaveRecord = nullptr;  // owned, 16-byte aligned
  int32_t itemCount = 0;
  std::array<ItemData, 128> itemTable;
  // The thumbnail capture: a screen of the main screen's size / thumbnailScale (a screen the kit
  // could not make: no thumbnail).
  CThumbnailScreen thumbnailScreen;
  int32_t thumbnailScale = kThumbnailScale;
  uint8_t thumbnailCaptured = 0;
  // The screen the thumbnail is taken from; the main object points it at its main screen.
  int thumbnailSource = DX_SCREEN_BACK;
  CardDeck saveCardDeck;
  uint8_t versionMismatch = 0;
  ScriptSaveData scriptSaveData;
  // The composed name of the variable a script referenced last; string literals and value
  // commands write into it.
  std::string lastVariableName;
  // The variable a value statement writes its result into, taken from lastVariableName when the
  // statement starts.
  std::string resultVariableName;
  // The designs the script chose for the message window and the two ADV menus.
  std::string windowDesignName;
  std::string topMenuDesignName;
  std::string bottomMenuDesignName;
  std::string slotExtension;
  std::string slotExtensionDot;
  std::string scriptExtension;
  std::string scriptExtensionDot;

  // --- pictures and characters ---
  // The layers the CG, background and effect pictures show in, and their frames: the old
  // picture's fade-out and the wait after a new one. Characters fade and glide by frames that
  // no statement changes.
  int32_t GetCgLayer() const { return gameSaveRecord->cgLayer; }
  void SetCgLayer(int32_t n) { gameSaveRecord->cgLayer = n; }
  int32_t GetBgLayer() const { return gameSaveRecord->bgLayer; }
  void SetBgLayer(int32_t n) { gameSaveRecord->bgLayer = n; }
  int32_t GetEffectLayer() const { return gameSaveRecord->effectLayer; }
  void SetEffectLayer(int32_t n) { gameSaveRecord->effectLayer = n; }
  int32_t GetCgEffectTime() const { return gameSaveRecord->cgEffectTime; }
  void SetCgEffectTime(int32_t frames) { gameSaveRecord->cgEffectTime = frames; }
  int32_t GetCgWaitTime() const { return gameSaveRecord->cgWaitTime; }
  void SetCgWaitTime(int32_t frames) { gameSaveRecord->cgWaitTime = frames; }
  int32_t GetBgEffectTime() const { return gameSaveRecord->bgEffectTime; }
  void SetBgEffectTime(int32_t frames) { gameSaveRecord->bgEffectTime = frames; }
  int32_t GetBgWaitTime() const { return gameSaveRecord->bgWaitTime; }
  void SetBgWaitTime(int32_t frames) { gameSaveRecord->bgWaitTime = frames; }
  float GetCharaScale() const { return gameSaveRecord->charaFadeTime; }
  int32_t GetCharaSetting() const { return gameSaveRecord->charaGlideTime; }
  // Character records 0..127: folder, name, size and clothes (at most 63 bytes each, cut at a
  // whole character) and the offset the character is placed by. Another number writes nothing
  // and reads empty.
  void SetCharaFolder(int32_t c, const std::string& text);
  void SetCharaName(int32_t c, const std::string& text);
  void SetCharaSize(int32_t c, const std::string& text);
  void SetCharaClothes(int32_t c, const std::string& text);
  std::string GetCharaFolder(int32_t c) const;
  std::string GetCharaName(int32_t c) const;
  std::string GetCharaSize(int32_t c) const;
  std::string GetCharaClothes(int32_t c) const;
  void SetCharaValues(int32_t c, int32_t x, int32_t y);
  int32_t GetCharaValue1(int32_t c) const;
  int32_t GetCharaValue2(int32_t c) const;
  // The tint every layer is drawn with (1 unchanged).
  void SetScreenColor(float r, float g, float b);
  // --- end of pictures and characters ---
  // --- calendar, medal and mission statements ---
  // The date display's switch and the saved date; the setters leave the weekday alone.
  void SetDateShown(uint8_t shown);
  int32_t GetDateDay() const;
  int32_t GetDateWeekday() const;
  int32_t GetDateYear() const;
  int32_t GetDateMonth() const;
  void SetDateDay(int32_t day);
  void SetDateMonth(int32_t month);
  void SetDateYear(int32_t year);
  // The calendar picture (first) and its time picture (second), each a name of at most 255
  // bytes with two values.
  void SetCalendarImage(const std::string& image);
  void SetCalendarValues(int32_t a, int32_t b);
  void SetCalendarTimeImage(const std::string& image);
  void SetCalendarTimeValues(int32_t a, int32_t b);
  // Command n (0..4) of the plan the schedule planner left; 0 for any other n.
  int32_t GetScheduleCommand(int32_t n) const;
  // The items the SSG item panel lists, by name: held (count above 0), enabled, with the label
  // it jumps to. Add holds the item (reusing its record or taking the first free one; nothing
  // when all 128 are taken); Remove frees its record. Names and labels keep at most 127 bytes.
  void AddSsgItem(const std::string& name);
  void RemoveSsgItem(const std::string& name);
  bool HasSsgItem(const std::string& name) const;
  void ClearSsgItems();
  void SetSsgItemLabel(const std::string& name, const std::string& label);
  void SetSsgDefaultLabel(const std::string& label);
  void SetSsgItemEnabled(const std::string& name, uint8_t enabled);
  // The face's skin and animation as the script last set them, kept with the save.
  std::string faceSkinName;
  std::string faceAnimationName;
  uint8_t faceAnimationOnce = 0;
  // --- end of calendar, medal and mission statements ---
  // --- scene title, name replacements and the choice table's buttons ---
  // The title of the scene being played, for the save screens.
  void SetSceneTitle(const std::string& title) { sceneTitle = title; }
  std::string sceneTitle;
  // The first free pair of the ten takes the target and its text (each cut to 63 bytes at a
  // whole character); false, nothing kept, when all ten are used or the target is empty.
  bool AddNameReplacement(const std::string& target, const std::string& text);
  // Empties the first pair whose target is the text; false when none is.
  bool RemoveNameReplacement(const std::string& target);
  // The place of the next text choice moves on by a step.
  void AdvanceChoicePosition(int32_t stepX, int32_t stepY);
  // Entry n (0..199) of the choice table; each is false, nothing written, for another n. Texts
  // longer than their 255-byte fields are cut at a whole character.
  bool SetButtonPosition(int32_t n, int32_t x, int32_t y);
  // 0 for another n.
  int32_t GetButtonX(int32_t n) const;
  int32_t GetButtonY(int32_t n) const;
  // A divided image button: kind 3, clickable, the image of `divisions` equal cells.
  bool SetImageButton(int32_t n, int32_t x, int32_t y, int32_t divisions, const std::string& image);
  bool SetButtonTitle(int32_t n, int32_t x, int32_t y, const std::string& text);
  bool SetButtonDescription(int32_t n, int32_t x, int32_t y, const std::string& text);
  bool SetButtonDescriptionTitle(int32_t n, int32_t x, int32_t y, const std::string& text);
  bool SetButtonDescriptionBack(int32_t n, int32_t x, int32_t y, const std::string& image);
  bool SetButtonMark(int32_t n, int32_t x, int32_t y, const std::string& image);
  // --- end of scene title, name replacements and the choice table's buttons ---

 private:
  bool EncodeScriptDataFile(std::vector<uint8_t>& block);
  // Decodes a slot file into a whole block; no member but versionMismatch changes.
  bool DecodeSlotFile(const uint8_t* data, std::size_t size, const std::string& what,
                      std::vector<uint8_t>& block);
  bool ReadSlotFileInto(const std::string& name, std::vector<uint8_t>& block);
  bool ReadScriptDataFileInto(const std::string& path, ScriptSaveData& data);
  bool SaveThumbnail(const std::string& path);
  // The thumbnail's file name for the slot file `name`, captured first when nothing was; empty
  // when no thumbnail is written.
  std::string PrepareThumbnail(const std::string& name);
};

// The running game's instance; the main object makes it.
extern CGameData* g_gameData;

// Marks layer record `layer` (0..127) of g_gameData's block in use with the file name; any
// other layer number changes nothing. A name that does not fit is cut at 255 bytes.
void MarkLayerSaveRecord(int32_t layer, const std::string& fileName);

// Removes g_saveDataFolder + name; true whether or not there was a file.
bool DeleteSaveFile(const std::string& name);

// The game-state block: one flat, byte-packed record that every game system keeps its saved
// values in, written to slot files byte for byte. Offsets are fixed by the stored files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

struct MoneyState {
  int32_t money;
  int32_t moneyMax;
  int32_t repayment;
  int32_t repaymentMax;
};
static_assert(sizeof(MoneyState) == 16);

struct ItemShopEntry {
  int32_t itemId;
  uint8_t soldOut;
  float priceFactor;
};
static_assert(sizeof(ItemShopEntry) == 9);

// One icon of the icon selector: shown while in use, with its image file and tooltip text.
struct IconSelectEntry {
  uint8_t inUse;
  uint8_t reserved[4];
  char image[128];
  char text[128];
};
static_assert(sizeof(IconSelectEntry) == 261);
static_assert(offsetof(IconSelectEntry, image) == 5);
static_assert(offsetof(IconSelectEntry, text) == 133);

// Texts and values the script command set keeps per entry.
struct CommandTextEntry {
  char text[4][64];
  int32_t value[2];
  uint8_t flag;
};
static_assert(sizeof(CommandTextEntry) == 265);

// One life bar's saved state; the bar of the same number is rebuilt from it after a load.
struct LifeBarState {
  uint8_t present;      // 1 once a bar image was loaded for the slot
  char imageName[128];  // zero-terminated
  uint8_t opened;       // shown or sliding
  uint8_t hiding;       // sliding out
  uint8_t soundMode;    // the change sound plays
  int32_t maximum;      // 1..9999 in use
  int32_t value;
  uint8_t reserved140[8];
  int32_t level;      // 0..99
  uint8_t levelMode;  // the level figure is drawn
  uint8_t reserved153[4];
  int32_t x;
  int32_t y;
};
static_assert(sizeof(LifeBarState) == 165);
static_assert(offsetof(LifeBarState, imageName) == 1);
static_assert(offsetof(LifeBarState, opened) == 129);
static_assert(offsetof(LifeBarState, maximum) == 132);
static_assert(offsetof(LifeBarState, value) == 136);
static_assert(offsetof(LifeBarState, level) == 148);
static_assert(offsetof(LifeBarState, levelMode) == 152);
static_assert(offsetof(LifeBarState, x) == 157);
static_assert(offsetof(LifeBarState, y) == 161);

// One number display of a saved layer. The roll switch and bounds are stored but never read
// back: a restored counter does not roll.
struct AdvLayerCounterRecord {
  uint8_t inUse;
  char imageName[128];  // zero-terminated
  int32_t plusCell;
  int32_t minusCell;
  int32_t x;
  int32_t y;
  int32_t cellCount;
  int64_t value;
  uint8_t reserved157[8];
  int32_t cellWidth;
  int32_t zeroFillWidth;
  uint8_t rollSwitch;
  int32_t rollLow;
  int32_t rollHigh;
  int32_t groupSize;
  int32_t groupGap;
  uint8_t reserved190[136];
};
static_assert(sizeof(AdvLayerCounterRecord) == 326);
static_assert(offsetof(AdvLayerCounterRecord, imageName) == 1);
static_assert(offsetof(AdvLayerCounterRecord, plusCell) == 129);
static_assert(offsetof(AdvLayerCounterRecord, minusCell) == 133);
static_assert(offsetof(AdvLayerCounterRecord, x) == 137);
static_assert(offsetof(AdvLayerCounterRecord, y) == 141);
static_assert(offsetof(AdvLayerCounterRecord, cellCount) == 145);
static_assert(offsetof(AdvLayerCounterRecord, value) == 149);
static_assert(offsetof(AdvLayerCounterRecord, reserved157) == 157);
static_assert(offsetof(AdvLayerCounterRecord, cellWidth) == 165);
static_assert(offsetof(AdvLayerCounterRecord, zeroFillWidth) == 169);
static_assert(offsetof(AdvLayerCounterRecord, rollSwitch) == 173);
static_assert(offsetof(AdvLayerCounterRecord, rollLow) == 174);
static_assert(offsetof(AdvLayerCounterRecord, rollHigh) == 178);
static_assert(offsetof(AdvLayerCounterRecord, groupSize) == 182);
static_assert(offsetof(AdvLayerCounterRecord, groupGap) == 186);
static_assert(offsetof(AdvLayerCounterRecord, reserved190) == 190);

// One image pasted onto a saved layer's picture, applied again when the layer is restored.
struct AdvLayerPasteRecord {
  uint8_t used;
  char fileName[128];  // zero-terminated
  int32_t x;
  int32_t y;
  int32_t kind;
  float alpha;
};
static_assert(sizeof(AdvLayerPasteRecord) == 145);
static_assert(offsetof(AdvLayerPasteRecord, fileName) == 1);
static_assert(offsetof(AdvLayerPasteRecord, x) == 129);
static_assert(offsetof(AdvLayerPasteRecord, y) == 133);
static_assert(offsetof(AdvLayerPasteRecord, kind) == 137);
static_assert(offsetof(AdvLayerPasteRecord, alpha) == 141);

// The saved state of one adventure layer. Names are zero-terminated within their fields; a
// damaged save may leave them unterminated, so readers stop at the field's end.
struct AdvLayerSaveRecord {
  uint8_t inUse;
  char fileName[256];
  int32_t drawMode;
  int32_t anchorMode;
  int32_t motionIndex;
  float priority;
  float positionX;  // a cleared record reads 0.0
  float positionY;
  float depthZ;
  char maskFileName[256];  // empty: no mask
  float maskX;
  float maskY;
  int32_t maskColour;
  int32_t maskBackgroundColour;
  int32_t pivotX;  // kPivotPending twice: to be computed from the image on restore
  int32_t pivotY;
  uint8_t reserved565[4];
  float baseX;
  float baseY;
  float baseZ;
  float angle;
  float scaleX;
  float scaleY;
  float alpha;
  float colour[3];
  uint8_t loop;
  uint8_t reservedFlag;
  uint8_t rightHalfAlpha;
  char skinName[64];
  char baseAnimation[64];
  float playSpeed;
  uint8_t cameraEnabled;
  uint8_t depthMode;
  uint8_t screenTransform;
  int32_t value747;  // with the bytes after it: reserved, never written by the layer
  uint8_t reserved751[48];
  AdvLayerCounterRecord counters[5];
  AdvLayerPasteRecord pastes[5];
};
static_assert(sizeof(AdvLayerSaveRecord) == 3154);
static_assert(offsetof(AdvLayerSaveRecord, fileName) == 1);
static_assert(offsetof(AdvLayerSaveRecord, drawMode) == 257);
static_assert(offsetof(AdvLayerSaveRecord, anchorMode) == 261);
static_assert(offsetof(AdvLayerSaveRecord, motionIndex) == 265);
static_assert(offsetof(AdvLayerSaveRecord, priority) == 269);
static_assert(offsetof(AdvLayerSaveRecord, positionX) == 273);
static_assert(offsetof(AdvLayerSaveRecord, positionY) == 277);
static_assert(offsetof(AdvLayerSaveRecord, depthZ) == 281);
static_assert(offsetof(AdvLayerSaveRecord, maskFileName) == 285);
static_assert(offsetof(AdvLayerSaveRecord, maskX) == 541);
static_assert(offsetof(AdvLayerSaveRecord, maskY) == 545);
static_assert(offsetof(AdvLayerSaveRecord, maskColour) == 549);
static_assert(offsetof(AdvLayerSaveRecord, maskBackgroundColour) == 553);
static_assert(offsetof(AdvLayerSaveRecord, pivotX) == 557);
static_assert(offsetof(AdvLayerSaveRecord, pivotY) == 561);
static_assert(offsetof(AdvLayerSaveRecord, reserved565) == 565);
static_assert(offsetof(AdvLayerSaveRecord, baseX) == 569);
static_assert(offsetof(AdvLayerSaveRecord, baseY) == 573);
static_assert(offsetof(AdvLayerSaveRecord, baseZ) == 577);
static_assert(offsetof(AdvLayerSaveRecord, angle) == 581);
static_assert(offsetof(AdvLayerSaveRecord, scaleX) == 585);
static_assert(offsetof(AdvLayerSaveRecord, scaleY) == 589);
static_assert(offsetof(AdvLayerSaveRecord, alpha) == 593);
static_assert(offsetof(AdvLayerSaveRecord, colour) == 597);
static_assert(offsetof(AdvLayerSaveRecord, loop) == 609);
static_assert(offsetof(AdvLayerSaveRecord, reservedFlag) == 610);
static_assert(offsetof(AdvLayerSaveRecord, rightHalfAlpha) == 611);
static_assert(offsetof(AdvLayerSaveRecord, skinName) == 612);
static_assert(offsetof(AdvLayerSaveRecord, baseAnimation) == 676);
static_assert(offsetof(AdvLayerSaveRecord, playSpeed) == 740);
static_assert(offsetof(AdvLayerSaveRecord, cameraEnabled) == 744);
static_assert(offsetof(AdvLayerSaveRecord, depthMode) == 745);
static_assert(offsetof(AdvLayerSaveRecord, screenTransform) == 746);
static_assert(offsetof(AdvLayerSaveRecord, value747) == 747);
static_assert(offsetof(AdvLayerSaveRecord, reserved751) == 751);
static_assert(offsetof(AdvLayerSaveRecord, counters) == 799);
static_assert(offsetof(AdvLayerSaveRecord, pastes) == 2429);

// The music a restored game plays again. The name is zero-terminated; a damaged save may leave
// it unterminated, so readers stop at the field's end.
struct BgmSaveRecord {
  uint8_t playing;  // 1 from a play until a stop or fade-out
  char name[256];   // lower-cased
  uint8_t loop;
  int32_t loopStart;
  int32_t loopEnd;
  float volume;      // 1.0 = 100 %
  float fadeTarget;  // 0 after a fade-out, 1.0 after a fade-in
};
static_assert(sizeof(BgmSaveRecord) == 274);
static_assert(offsetof(BgmSaveRecord, name) == 1);
static_assert(offsetof(BgmSaveRecord, loop) == 257);
static_assert(offsetof(BgmSaveRecord, loopStart) == 258);
static_assert(offsetof(BgmSaveRecord, loopEnd) == 262);
static_assert(offsetof(BgmSaveRecord, volume) == 266);
static_assert(offsetof(BgmSaveRecord, fadeTarget) == 270);

// One channel of a sound-effect table: marked by a looping play, cleared by a stop. Nothing
// plays these again; they only travel with the save.
struct SoundEffectSaveEntry {
  uint8_t inUse;
  char name[256];
  int32_t value257;  // never written by the sound-effect statements
  uint8_t loop;
};
static_assert(sizeof(SoundEffectSaveEntry) == 262);
static_assert(offsetof(SoundEffectSaveEntry, name) == 1);
static_assert(offsetof(SoundEffectSaveEntry, value257) == 257);
static_assert(offsetof(SoundEffectSaveEntry, loop) == 261);

// A looping background sound or background voice that a restored game plays again.
struct BackgroundSoundSaveRecord {
  uint8_t playing;
  char name[256];
  uint8_t loop;  // recorded only: background sounds always loop
};
static_assert(sizeof(BackgroundSoundSaveRecord) == 258);
static_assert(offsetof(BackgroundSoundSaveRecord, name) == 1);
static_assert(offsetof(BackgroundSoundSaveRecord, loop) == 257);

struct NameReplacementEntry {
  char name[64];
  char replacement[64];
};
static_assert(sizeof(NameReplacementEntry) == 128);

// The story's date; the weekday (0 Sunday) is kept as the script set it, not derived.
struct DateState {
  int32_t day;
  int32_t weekday;
  int32_t year;
  int32_t month;
};
static_assert(sizeof(DateState) == 16);

// One item of the smartphone's item panel; `count` above 0 means the player holds it.
struct SmartPhoneItemEntry {
  uint8_t used;
  char name[128];   // zero-terminated
  char label[128];  // the jump label, zero-terminated
  uint8_t enabled;
  int32_t count;
};
static_assert(sizeof(SmartPhoneItemEntry) == 262);
static_assert(offsetof(SmartPhoneItemEntry, name) == 1);
static_assert(offsetof(SmartPhoneItemEntry, label) == 129);
static_assert(offsetof(SmartPhoneItemEntry, enabled) == 257);
static_assert(offsetof(SmartPhoneItemEntry, count) == 258);

// One entry of the choice table. Kind 1 text bar, 2 image, 3 divided image, 4 mission card,
// 5 arc button; any other kind makes no button. State 0 is an unused entry, 7 one shown but not
// clickable. Texts are zero-terminated within their fields; a damaged save may leave them
// unterminated, so readers stop at the field's end.
struct ScriptButtonEntry {
  int32_t kind;
  int32_t state;
  char text1[256];  // the bar label (kinds 1, 5) or the normal image
  char text2[256];  // the pointer-over image
  int32_t x;        // kind 1: an offset from the layout's base x
  int32_t y;
  char text3[256];  // the card label
  int32_t text3X, text3Y;
  char text4[256];  // the panel caption
  int32_t text4X, text4Y;
  char text6[256];  // the panel sub-caption
  int32_t text6X, text6Y;
  char text7[256];  // the slide-in panel image
  int32_t text7X, text7Y;
  uint8_t reserved1584[268];
  char text5[256];  // the mark image
  int32_t text5X, text5Y;
  int32_t divisionCount;  // kind 3: equal cells side by side in the image
  uint8_t selected;       // drawn in its selected look
  uint8_t flag;           // written 0 by whatever fills the entry, never read
};
static_assert(sizeof(ScriptButtonEntry) == 2122);
static_assert(offsetof(ScriptButtonEntry, state) == 4);
static_assert(offsetof(ScriptButtonEntry, text1) == 8);
static_assert(offsetof(ScriptButtonEntry, text2) == 264);
static_assert(offsetof(ScriptButtonEntry, x) == 520);
static_assert(offsetof(ScriptButtonEntry, y) == 524);
static_assert(offsetof(ScriptButtonEntry, text3) == 528);
static_assert(offsetof(ScriptButtonEntry, text3X) == 784);
static_assert(offsetof(ScriptButtonEntry, text4) == 792);
static_assert(offsetof(ScriptButtonEntry, text4X) == 1048);
static_assert(offsetof(ScriptButtonEntry, text6) == 1056);
static_assert(offsetof(ScriptButtonEntry, text6X) == 1312);
static_assert(offsetof(ScriptButtonEntry, text7) == 1320);
static_assert(offsetof(ScriptButtonEntry, text7X) == 1576);
static_assert(offsetof(ScriptButtonEntry, reserved1584) == 1584);
static_assert(offsetof(ScriptButtonEntry, text5) == 1852);
static_assert(offsetof(ScriptButtonEntry, text5X) == 2108);
static_assert(offsetof(ScriptButtonEntry, divisionCount) == 2116);
static_assert(offsetof(ScriptButtonEntry, selected) == 2120);
static_assert(offsetof(ScriptButtonEntry, flag) == 2121);

inline constexpr int32_t kScriptButtonEntries = 200;

// The message window's picture and place, kept with the story's state.
struct MessageWindowSaveRecord {
  char imageFile[1024];  // zero-terminated
  int32_t x;
  int32_t y;
};
static_assert(sizeof(MessageWindowSaveRecord) == 1032);

// The story's state the adventure host writes before every save and rebuilds from after a load:
// the last line shown, where the main thread stands, the message window, the glass effect and
// the camera. Texts are zero-terminated within their fields; a damaged save may leave them
// unterminated, so readers stop at the field's end.
struct StoryStateRecord {
  uint8_t reserved528[8];
  char lastSpeaker[1024];
  char lastText[4096];
  char lastVoice[1024];
  int32_t lineIndex;      // line-table index of the main thread's line
  char scriptFile[1024];  // the script file of that line
  int32_t lineInFile;     // and its line within the file
  MessageWindowSaveRecord messageWindow;
  int32_t windowState;
  // The glass effect: present, strength, colour (r, b, g) and priority, as GlassSaveBlock.
  uint8_t glass[21];
  int32_t cameraScrollX;
  int32_t cameraScrollY;
  int32_t cameraCentreX;
  int32_t cameraCentreY;
  float cameraZoomX;
  float cameraZoomY;
  float cameraAngle;
  char sceneTitle[256];  // the title of the scene being played
  // Marks of the top and bottom ADV menus, set shown by every new game; nothing reads them back.
  uint8_t topMenuShown;
  uint8_t bottomMenuShown;
  uint8_t waterGun;  // 1 while the story offers the water gun
  uint8_t reserved9056[2012];
};
static_assert(sizeof(StoryStateRecord) == 10540);
// Offsets within the whole record (the state starts at 528).
static_assert(528 + offsetof(StoryStateRecord, lastSpeaker) == 536);
static_assert(528 + offsetof(StoryStateRecord, lastText) == 1560);
static_assert(528 + offsetof(StoryStateRecord, lastVoice) == 5656);
static_assert(528 + offsetof(StoryStateRecord, lineIndex) == 6680);
static_assert(528 + offsetof(StoryStateRecord, scriptFile) == 6684);
static_assert(528 + offsetof(StoryStateRecord, lineInFile) == 7708);
static_assert(528 + offsetof(StoryStateRecord, messageWindow) == 7712);
static_assert(528 + offsetof(StoryStateRecord, windowState) == 8744);
static_assert(528 + offsetof(StoryStateRecord, glass) == 8748);
static_assert(528 + offsetof(StoryStateRecord, cameraScrollX) == 8769);
static_assert(528 + offsetof(StoryStateRecord, cameraAngle) == 8793);
static_assert(528 + offsetof(StoryStateRecord, sceneTitle) == 8797);
static_assert(528 + offsetof(StoryStateRecord, topMenuShown) == 9053);
static_assert(528 + offsetof(StoryStateRecord, bottomMenuShown) == 9054);
static_assert(528 + offsetof(StoryStateRecord, waterGun) == 9055);
static_assert(528 + offsetof(StoryStateRecord, reserved9056) == 9056);

// Fields placed at bytes no stored layout gives them; a new one takes bytes from this list's
// neighbours only after checking that nothing reads those bytes, and is added here:
//   gosubDepth 894340, forDepth 894344, macroDepth 894348 (the script's return-record depths);
//   the story state's line index 6680, script file 6684, line in file 7708, message window
//   7712, window state 8744, glass 8748, camera 8769, scene title 8797, the ADV menus' shown
//   marks 9053 and 9054 and water gun 9055 (StoryStateRecord).
//
// Fields named areaNNNN are kept by the adventure host, the script command set and the widgets
// at their own offsets inside them.
struct GameSaveRecord {
  char saveDate[64];  // "%04d/%02d/%02d %02d:%02d", local time of the last slot write
  uint8_t area64[256];
  int32_t value320;
  int32_t value324;
  uint8_t area328[4];
  int32_t score;  // the script variable _SCORE
  int32_t value336;
  int32_t values340[10];
  int32_t values380[10];
  uint8_t area420[40];
  int32_t values460[10];
  int32_t value500;
  uint8_t area504[4];
  int32_t values508[5];
  StoryStateRecord story;  // 528..11067
  uint8_t byte11068;  // 1 while the date display is on screen
  DateState date;
  uint8_t moneyShown;      // 1 while the money panel is open
  uint8_t miniMoneyShown;  // 1 while the small money panel is open
  MoneyState moneyState;
  int32_t ownedItems[594];
  ItemShopEntry shop[128];
  IconSelectEntry iconSelect[16];
  CommandTextEntry commandTexts[128];
  LifeBarState lifeBars[16];
  int32_t shopBuyMode;
  int32_t value55371;
  int32_t scheduleCommands[5];  // the plan the schedule planner left
  uint8_t area55395[12];
  int32_t value55407;
  // The picture statements' settings: the CG, background and effect layers, their fade and
  // wait frames, and the characters' fade and glide frames.
  float charaFadeTime;
  int32_t cgEffectTime;
  int32_t cgWaitTime;
  int32_t bgEffectTime;
  int32_t bgWaitTime;
  int32_t effectLayer;
  int32_t value55435;
  int32_t cgLayer;
  int32_t bgLayer;
  int32_t value55447;
  int32_t charaGlideTime;
  float values55455[3];
  AdvLayerSaveRecord layers[128];
  BgmSaveRecord bgmState;
  BackgroundSoundSaveRecord backgroundVoiceState;
  SoundEffectSaveEntry seState[16];
  SoundEffectSaveEntry hseState[16];
  BackgroundSoundSaveRecord backgroundSeState;
  uint8_t reserved468353[4];
  BackgroundSoundSaveRecord backgroundHseState;
  uint8_t reserved468615[4];
  ScriptButtonEntry scriptButtons[kScriptButtonEntries];
  // Where the legacy text choices place their next entry.
  int32_t choiceX;
  int32_t choiceY;
  // The calendar picture and the time picture drawn on it, each with its two values.
  char calendarImage[256];
  int32_t calendarValues[2];
  char calendarTimeImage[256];
  int32_t calendarTimeValues[2];
  uint8_t area893555[256];
  int32_t vibeButtonValue0;  // the vibe level the story state saves
  int32_t vibeButtonValue1;
  char widgetText893819[256];
  char widgetText894075[256];
  uint8_t vibeButtonFlag;
  int32_t value894332;  // the otokogi meter's state; 2 without a meter
  int32_t meterLevel;   // the meter's float level, its bytes as they are (OtokogiMeterLevel)
  int32_t gosubDepth;  // return records "GS:%d" in use
  int32_t forDepth;    // "FS:%d"
  int32_t macroDepth;  // "MS:%d"
  uint8_t area894352[16];
  NameReplacementEntry nameReplacements[10];
  SmartPhoneItemEntry smartPhoneItems[128];
  char ssgDefaultLabel[128];  // where the SSG item panel jumps for an item without a label
  uint8_t area929312[21];
  uint8_t ssgItemShown;      // 1 while the SSG item panel is on screen
  uint8_t smartPhoneChatMode;  // set by the chat's START, cleared by its END and a new game
  uint8_t area929335[4];
};

#pragma pack(pop)

inline constexpr std::size_t kGameSaveRecordSize = 929339;
static_assert(sizeof(GameSaveRecord) == kGameSaveRecordSize);
static_assert(offsetof(GameSaveRecord, saveDate) == 0);
static_assert(offsetof(GameSaveRecord, story) == 528);
static_assert(offsetof(GameSaveRecord, value320) == 320);
static_assert(offsetof(GameSaveRecord, value324) == 324);
static_assert(offsetof(GameSaveRecord, score) == 332);
static_assert(offsetof(GameSaveRecord, value336) == 336);
static_assert(offsetof(GameSaveRecord, values340) == 340);
static_assert(offsetof(GameSaveRecord, values380) == 380);
static_assert(offsetof(GameSaveRecord, values460) == 460);
static_assert(offsetof(GameSaveRecord, value500) == 500);
static_assert(offsetof(GameSaveRecord, values508) == 508);
static_assert(offsetof(GameSaveRecord, byte11068) == 11068);
static_assert(offsetof(GameSaveRecord, moneyShown) == 11085);
static_assert(offsetof(GameSaveRecord, date) == 11069);
static_assert(offsetof(GameSaveRecord, miniMoneyShown) == 11086);
static_assert(offsetof(GameSaveRecord, moneyState) == 11087);
static_assert(offsetof(GameSaveRecord, ownedItems) == 11103);
static_assert(offsetof(GameSaveRecord, shop) == 13479);
static_assert(offsetof(GameSaveRecord, iconSelect) == 14631);
static_assert(offsetof(GameSaveRecord, commandTexts) == 18807);
static_assert(offsetof(GameSaveRecord, lifeBars) == 52727);
static_assert(offsetof(GameSaveRecord, shopBuyMode) == 55367);
static_assert(offsetof(GameSaveRecord, value55371) == 55371);
static_assert(offsetof(GameSaveRecord, scheduleCommands) == 55375);
static_assert(offsetof(GameSaveRecord, value55407) == 55407);
static_assert(offsetof(GameSaveRecord, charaFadeTime) == 55411);
static_assert(offsetof(GameSaveRecord, cgEffectTime) == 55415);
static_assert(offsetof(GameSaveRecord, cgWaitTime) == 55419);
static_assert(offsetof(GameSaveRecord, bgEffectTime) == 55423);
static_assert(offsetof(GameSaveRecord, bgWaitTime) == 55427);
static_assert(offsetof(GameSaveRecord, effectLayer) == 55431);
static_assert(offsetof(GameSaveRecord, cgLayer) == 55439);
static_assert(offsetof(GameSaveRecord, bgLayer) == 55443);
static_assert(offsetof(GameSaveRecord, charaGlideTime) == 55451);
static_assert(offsetof(GameSaveRecord, values55455) == 55455);
static_assert(offsetof(GameSaveRecord, layers) == 55467);
static_assert(offsetof(GameSaveRecord, bgmState) == 459179);
static_assert(offsetof(GameSaveRecord, backgroundVoiceState) == 459453);
static_assert(offsetof(GameSaveRecord, seState) == 459711);
static_assert(offsetof(GameSaveRecord, hseState) == 463903);
static_assert(offsetof(GameSaveRecord, backgroundSeState) == 468095);
static_assert(offsetof(GameSaveRecord, reserved468353) == 468353);
static_assert(offsetof(GameSaveRecord, backgroundHseState) == 468357);
static_assert(offsetof(GameSaveRecord, reserved468615) == 468615);
static_assert(offsetof(GameSaveRecord, scriptButtons) == 468619);
static_assert(offsetof(GameSaveRecord, choiceX) == 893019);
static_assert(offsetof(GameSaveRecord, choiceY) == 893023);
static_assert(offsetof(GameSaveRecord, calendarImage) == 893027);
static_assert(offsetof(GameSaveRecord, calendarValues) == 893283);
static_assert(offsetof(GameSaveRecord, calendarTimeImage) == 893291);
static_assert(offsetof(GameSaveRecord, calendarTimeValues) == 893547);
static_assert(offsetof(GameSaveRecord, area893555) == 893555);
static_assert(offsetof(GameSaveRecord, vibeButtonValue0) == 893811);
static_assert(offsetof(GameSaveRecord, vibeButtonValue1) == 893815);
static_assert(offsetof(GameSaveRecord, widgetText893819) == 893819);
static_assert(offsetof(GameSaveRecord, widgetText894075) == 894075);
static_assert(offsetof(GameSaveRecord, vibeButtonFlag) == 894331);
static_assert(offsetof(GameSaveRecord, value894332) == 894332);
static_assert(offsetof(GameSaveRecord, meterLevel) == 894336);
static_assert(offsetof(GameSaveRecord, gosubDepth) == 894340);
static_assert(offsetof(GameSaveRecord, forDepth) == 894344);
static_assert(offsetof(GameSaveRecord, macroDepth) == 894348);
static_assert(offsetof(GameSaveRecord, nameReplacements) == 894368);
static_assert(offsetof(GameSaveRecord, smartPhoneItems) == 895648);
static_assert(offsetof(GameSaveRecord, ssgDefaultLabel) == 929184);
static_assert(offsetof(GameSaveRecord, ssgItemShown) == 929333);
static_assert(offsetof(GameSaveRecord, smartPhoneChatMode) == 929334);

// The otokogi meter's level: a float kept in the int32 field at 894336 byte for byte, so that a
// save gives back exactly the level it took.
inline float OtokogiMeterLevel(const GameSaveRecord& record) {
  float level;
  std::memcpy(&level, reinterpret_cast<const uint8_t*>(&record) + offsetof(GameSaveRecord, meterLevel),
              sizeof level);
  return level;
}
inline void SetOtokogiMeterLevel(GameSaveRecord& record, float level) {
  std::memcpy(reinterpret_cast<uint8_t*>(&record) + offsetof(GameSaveRecord, meterLevel), &level,
              sizeof level);
}

// The values a new record starts with; every other byte is zero.
inline void InitGameSaveRecord(GameSaveRecord& record) {
  std::memset(&record, 0, sizeof record);
  record.value320 = 1;
  record.value324 = 7;
  // Indexed, not range-for: a reference to a packed int or float would be misaligned.
  for (int i = 0; i < 10; ++i) {
    record.values340[i] = 3;
    record.values380[i] = 3;
  }
  record.value500 = 3;
  record.value55407 = 1;
  record.charaFadeTime = 30.0f;
  record.cgEffectTime = 60;
  record.cgWaitTime = 90;
  record.bgEffectTime = 60;
  record.bgWaitTime = 60;
  record.effectLayer = 30;
  record.charaGlideTime = 30;
  for (int i = 0; i < 3; ++i) record.values55455[i] = 1.0f;
  record.value894332 = 2;
}

// The per-game parts, set again whenever a new game, a load or a replay starts.
inline void ResetGameSaveRecord(GameSaveRecord& record) {
  record.byte11068 = 0;
  record.moneyShown = 0;
  record.miniMoneyShown = 0;
  record.moneyState = MoneyState{3000, 999999999, 240000000, 999999999};
  std::memset(record.ownedItems, 0, sizeof record.ownedItems);
  for (ItemShopEntry& entry : record.shop) entry = ItemShopEntry{0, 0, 1.0f};
  for (IconSelectEntry& entry : record.iconSelect) entry.inUse = 0;
  for (LifeBarState& bar : record.lifeBars) bar.present = 0;
  record.shopBuyMode = 0;
  record.value55371 = 0;
  record.seState[0].inUse = 0;
  record.hseState[0].inUse = 0;
  for (NameReplacementEntry& entry : record.nameReplacements) entry.name[0] = 0;
}

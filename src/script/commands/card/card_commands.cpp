// The CARD group: single cards in the thread's slots, rewards that give the player cards, the
// deck editor, the battle and what it left behind, and the collections. Value statements write
// the variable the statement is assigned to; the scenes' statements wait for their scene.
#include <cstdint>
#include <string>

#include "base/log.h"
#include "base/task.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/cards/card_image_generator.h"
#include "card/editor/card_deck_manager.h"
#include "card/rewards/card_get.h"
#include "card/rewards/card_get_pack.h"
#include "card/rewards/card_roulette.h"
#include "card/scene/card_game.h"
#include "script/commands/card/card_collections.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/item_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kRoulette = 521;
constexpr int32_t kRouletteWait = 522;
constexpr int32_t kGetId = 523;
constexpr int32_t kSceneWait = 524;
constexpr int32_t kGetPack = 525;
constexpr int32_t kGetPackAll = 526;
constexpr int32_t kGetPackSilent = 527;
constexpr int32_t kGetPackRandom = 528;
constexpr int32_t kCheckId = 529;
constexpr int32_t kCheckLastWinCardId = 530;
constexpr int32_t kCheckLastFaceHp = 531;
constexpr int32_t kEngine = 532;
constexpr int32_t kEngineStart = 533;
constexpr int32_t kBattleWait = 534;
constexpr int32_t kLoad = 8197;
constexpr int32_t kFlip = 8198;
constexpr int32_t kFront = 8199;
constexpr int32_t kBack = 8200;
constexpr int32_t kMove = 8201;
constexpr int32_t kScale = 8202;
constexpr int32_t kDeckManager = 8203;
constexpr int32_t kDeckManagerWait = 8204;
constexpr int32_t kImageGenerator = 8205;
constexpr int32_t kLoadGlobal = 8206;
constexpr int32_t kSaveGlobal = 8207;

// A roulette made with 0 move frames shuffles with this many.
constexpr int32_t kDefaultRouletteMoveFrames = 60;
// The kind of the scenes (battle, rewards, deck editor) and of the cards and their effects.
constexpr int32_t kSceneKind = 69;
constexpr int32_t kCardKind = 68;

bool IsCardCode(int32_t code) {
  return (code >= kRoulette && code <= kBattleWait) || (code >= kLoad && code <= kSaveGlobal);
}

// A value statement's result goes to the variable named last before its arguments were read.
void TakeResultVariable() {
  if (g_gameData) g_gameData->resultVariableName = g_gameData->lastVariableName;
}

void StoreNumber(double value) {
  if (g_gameData && !g_gameData->resultVariableName.empty()) {
    SetScriptVariable(g_gameData->resultVariableName, value);
  }
}

void StoreText(CScriptThread& thread, const std::string& text) {
  if (!g_gameData || g_gameData->resultVariableName.empty()) return;
  std::string name = g_gameData->resultVariableName;
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  thread.FindSymbol(name, 1).strValue = text;
}

// The card in slot n; null for a slot out of range, an empty slot or a card gone.
CCard* SlotCard(CScriptThread& thread, int32_t slot) {
  if (slot < 0 || slot >= kCardSlotCount) return nullptr;
  return thread.cardObjects[static_cast<size_t>(slot)].Get();
}

void LoadCard(CScriptThread& thread, const ItemList& arguments) {
  const int32_t slot = arguments.Integer(0);
  if (slot < 0 || slot >= kCardSlotCount) {
    LogError("CARD.LOAD: slot %d is not 0..%d", slot, kCardSlotCount - 1);
    return;
  }
  // A card already in the slot stays on screen, forgotten.
  CCard* card =
      new CCard(static_cast<float>(arguments.Integer(3)), static_cast<float>(arguments.Integer(4)),
                1.0f, 1.0f, arguments.Text(1), arguments.Text(2));
  thread.cardObjects[static_cast<size_t>(slot)] = LiveHandle<CCard>(card);
}

void RunSingleCard(CScriptThread& thread, int32_t code, const ItemList& arguments) {
  CCard* card = SlotCard(thread, arguments.Integer(0));
  if (!card) return;
  const int32_t frames = arguments.Integer(1);
  switch (code) {
    case kFlip:
      card->Flip(frames);
      break;
    case kFront:
      card->ShowFront(frames);
      break;
    case kBack:
      card->ShowBack(frames);
      break;
    case kMove:
      card->MoveTo(frames, arguments.Integer(2), arguments.Integer(3));
      break;
    case kScale:
      card->ScaleTo(static_cast<float>(arguments.Number(2) / 100.0),
                    static_cast<float>(arguments.Number(3) / 100.0), frames);
      break;
    default:
      break;
  }
}

// Stops the thread on a wait code; the wait reads on once its scene is gone.
bool Wait(CScriptThread& thread, int32_t waitCode) {
  thread.token = waitCode;
  return true;
}

bool Resume(CScriptThread& thread) {
  thread.NextToken();
  return false;
}

// The roulette's pick: -1 while it has not picked. A roulette that is gone (or never made) has
// nothing left to pick and gives -1 at once, as does one without entries.
bool RouletteDone(CScriptThread& thread, int32_t& pick) {
  const CCardRoulette* roulette = thread.cardRoulette.Get();
  if (!roulette || roulette->slotCount == 0) {
    pick = -1;
    return true;
  }
  pick = roulette->chosenKind;
  return pick != -1;
}

bool RouletteWait(CScriptThread& thread) {
  int32_t pick = -1;
  if (!RouletteDone(thread, pick)) return true;
  thread.cardRoulette.Reset();
  StoreNumber(pick);
  return Resume(thread);
}

bool StartRoulette(CScriptThread& thread) {
  TakeResultVariable();
  const ItemList arguments = ReadItemList(thread);
  const int32_t moveFrames = arguments.Integer(3);
  CCardRoulette* roulette = new CCardRoulette(
      arguments.Integer(0), arguments.Integer(1), arguments.Integer(2),
      moveFrames == 0 ? kDefaultRouletteMoveFrames : moveFrames, arguments.Integer(4));
  thread.cardRoulette = LiveHandle<CCardRoulette>(roulette);
  int32_t pick = -1;
  if (RouletteDone(thread, pick)) {
    // Nothing to pick: the ")" stays current and the statement ends here.
    thread.cardRoulette.Reset();
    StoreNumber(pick);
    return false;
  }
  return Wait(thread, kRouletteWait);
}

bool StartCardGet(CScriptThread& thread) {
  TakeResultVariable();
  const ItemList arguments = ReadItemList(thread);
  new CCardGet(arguments.Integer(0), arguments.Integer(1), arguments.Integer(2));
  // The reward has named its card (empty when the id has no card) as it was made.
  StoreText(thread, GetCardResults().lastCardName);
  return Wait(thread, kSceneWait);
}

bool StartPackRandom(CScriptThread& thread) {
  const ItemList arguments = ReadItemList(thread);
  LoadCardData();
  CardDeck pool = BuildCardPack(arguments, 1);
  new CCardGetPack(arguments.Integer(0), pool);
  return Wait(thread, kSceneWait);
}

bool StartDeckManager(CScriptThread& thread) {
  const ItemList arguments = ReadItemList(thread);
  new CCardDeckManager(arguments.Integer(0));
  return Wait(thread, kDeckManagerWait);
}

// The scene makes its boards and cards only later; the battle is over when the scene and every
// card, effect and popup are gone.
bool BattleWait(CScriptThread& thread) {
  if (HasTaskOfKind(kSceneKind) || HasTaskOfKind(kCardKind)) return true;
  StoreNumber(GetCardResults().cardBattleResult);
  return Resume(thread);
}

bool StartBattle(CScriptThread& thread) {
  TakeResultVariable();
  const ItemList arguments = ReadItemList(thread);
  new CCardGame(arguments.Integer(0), arguments.Integer(1), arguments.Integer(4),
                arguments.Integer(2), arguments.Integer(3));
  return Wait(thread, kBattleWait);
}

void GetPack(const ItemList& arguments) {
  LoadCardData();
  CardDeck* collection = GetSaveCardDeck();
  if (!collection) return;
  AddPackToCollection(BuildCardPack(arguments, 0), *collection);
}

void GetPackAll() {
  LoadCardData();
  if (CardDeck* collection = GetSaveCardDeck()) collection->FillAll();
}

void GenerateImages() {
  LoadCardData();
  const CardDatabase* database = GetCardDatabase();
  if (!database) return;
  for (const CardData& record : database->Cards()) GenerateCardImage(record);
}

void LoadGlobal() {
  LoadCardData();
  CardDeck* shared = GetGlobalCardDeck();
  CardDeck* collection = GetSaveCardDeck();
  if (shared && collection) collection->ids = shared->ids;
}

void SaveGlobal() {
  LoadCardData();
  CardDeck* shared = GetGlobalCardDeck();
  const CardDeck* collection = GetSaveCardDeck();
  if (shared && collection) MergeIntoSharedCollection(*collection, *shared);
}

bool CheckId(const ItemList& arguments) {
  LoadCardData();
  const CardDeck* collection = GetSaveCardDeck();
  return collection && collection->Contains(arguments.Integer(0));
}

}  // namespace

bool ExecuteCardCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (!IsCardCode(code)) return false;
  switch (code) {
    case kRouletteWait:
      return RouletteWait(thread);
    case kSceneWait:
    case kDeckManagerWait:
      return HasTaskOfKind(kSceneKind) ? true : Resume(thread);
    case kBattleWait:
      return BattleWait(thread);
    case kRoulette:
      return StartRoulette(thread);
    case kGetId:
      return StartCardGet(thread);
    case kGetPackRandom:
      return StartPackRandom(thread);
    case kDeckManager:
      return StartDeckManager(thread);
    case kEngine:
      return StartBattle(thread);
    case kCheckId:
    case kCheckLastWinCardId:
    case kCheckLastFaceHp: {
      TakeResultVariable();
      const ItemList arguments = ReadItemList(thread);
      if (code == kCheckId) {
        StoreNumber(CheckId(arguments) ? 1.0 : 0.0);
      } else if (code == kCheckLastWinCardId) {
        StoreNumber(GetCardResults().lastWinCardId);
      } else {
        StoreNumber(GetCardResults().lastFaceHp);
      }
      return false;
    }
    default:
      break;
  }
  const ItemList arguments = ReadItemList(thread);
  switch (code) {
    case kLoad:
      LoadCard(thread, arguments);
      break;
    case kFlip:
    case kFront:
    case kBack:
    case kMove:
    case kScale:
      RunSingleCard(thread, code, arguments);
      break;
    case kImageGenerator:
      GenerateImages();
      break;
    case kLoadGlobal:
      LoadGlobal();
      break;
    case kSaveGlobal:
      SaveGlobal();
      break;
    case kGetPack:
    case kGetPackSilent:
      GetPack(arguments);
      break;
    case kGetPackAll:
      GetPackAll();
      break;
    case kEngineStart:
      LoadCardData();
      break;
    default:
      break;
  }
  return false;
}

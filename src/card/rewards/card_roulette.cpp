/*
 * Deals cards of three kinds, hides and shuffles them, and keeps the kind of the one the player
 * clicks. Update is a state machine that runs from kShow to kLeave; frames restarts at 0 with
 * nearly each change of state, so the first update in a new state usually sees 1. Slots keep their
 * order and kind throughout, and a shuffle permutes only the positions, so the kind travels with
 * its card. The scene deletes itself at the end, so chosenKind has to be read before that.
 */
#include "card/rewards/card_roulette.h"

#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/rules/card_random.h"
#include "display/transition/transition.h"

namespace {

constexpr float kCardScale = 0.55f;
constexpr int32_t kCardStep = 200;
constexpr const char* kFaces[] = {"card\\roulette\\01.png", "card\\roulette\\02.png",
                                  "card\\roulette\\03.png"};
constexpr const char* kBack = "card\\roulette\\back.png";

// x of the first card of a row of n: rows of three or more are centred.
int32_t RowStart(int32_t n) {
  // For 3 cards (200 - 600) / 2 = -200, giving -200, 0 and 200; a row of one or two starts at 0.
  return n >= 3 ? (kCardStep - kCardStep * n) / 2 : 0;
}

}  // namespace

// Splits the cards into an upper and a lower row, the lower taking the odd one: 5 cards give two
// at y -150 and three at y 150. Counts above kMaxSlots are laid out as 20, ten in each row.
std::vector<std::pair<int32_t, int32_t>> CCardRoulette::Layout(int32_t count) {
  std::vector<std::pair<int32_t, int32_t>> places;
  const int32_t firstRow = count > kMaxSlots ? kMaxSlots / 2 : count / 2;
  const int32_t n = count > kMaxSlots ? kMaxSlots : count;
  for (int32_t i = 0; i < n; ++i) {
    const bool second = i >= firstRow;
    const int32_t inRow = second ? n - firstRow : firstRow;
    const int32_t index = second ? i - firstRow : i;
    places.emplace_back(RowStart(inRow) + kCardStep * index, second ? 150 : -150);
  }
  return places;
}

CCardRoulette::CCardRoulette(int32_t count0, int32_t count1, int32_t count2, int32_t move,
                             int32_t roundCount)
    : Task(kPriority), moveFrames(move), rounds(roundCount), liveSerial(RegisterLiveObject(this)) {
  kind = kKind;
  std::vector<int32_t> kinds;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t count = k == 0 ? count0 : (k == 1 ? count1 : count2);
    for (int32_t i = 0; i < count && kinds.size() < 10000; ++i) kinds.push_back(k);
  }
  // Shuffled before the cut to kMaxSlots, so with 10 entries of each kind the 20 dealt are a
  // random choice from all 30.
  ShuffleCardIds(kinds, GetCardShuffleSource());
  positions = Layout(static_cast<int32_t>(kinds.size()));
  slotCount = static_cast<int32_t>(positions.size());
  for (int32_t i = 0; i < slotCount; ++i) {
    CCard* card = new CCard(0.0f, 0.0f, kCardScale, kCardScale, kFaces[kinds[i]], kBack);
    if (card) {
      card->state.motion.side = 1;
      card->MoveTo(60, positions[i].first, positions[i].second);
    }
    slots.emplace_back(LiveHandle<CCard>(card), kinds[i]);
  }
  shuffleSound.Load("card\\se\\トランプ切る音.ogg");
  turnSound.Load("card\\se\\ページめくる～早１.ogg");
  if (slotCount > 0) new CTransition(60, 255, false, "");
}

CCardRoulette::~CCardRoulette() {
  ForgetLiveObject(liveSerial);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. Slots whose
// card is gone are skipped.
void CCardRoulette::ForEachCard(void (*action)(CCard&)) {
  for (auto& slot : slots) {
    if (CCard* card = slot.first.Get()) action(*card);
  }
}

void CCardRoulette::Update() {
  if (slotCount == 0) {
    delete this;
    return;
  }
  ++frames;
  switch (state) {
    case kShow:
      if (frames >= 60) {
        ForEachCard([](CCard& card) { card.Flip(60); });
        state = kHide;
        frames = 0;
      }
      break;
    case kHide:
      if (frames >= 120) {
        if (rounds > 0) {
          ForEachCard([](CCard& card) {
            if (card.IsFaceUp()) card.ShowBack(30);
          });
        }
        state = kShuffle;
        frames = 0;
      }
      break;
    case kShuffle:
      StepShuffle();
      break;
    case kChoose:
      StepChoose();
      break;
    case kReveal:
      // An exact frame, so that the flip starts once; the picked card is known by its raised
      // basePriority and is left alone.
      if (frames == 59) {
        // The others turn dimmed: standing apart, the pick would otherwise look like them.
        for (auto& slot : slots) {
          CCard* card = slot.first.Get();
          if (card && card->basePriority == CCard::kPriority) {
            card->Flip(60);
            card->dim = 1;
          }
        }
      }
      if (frames >= 180) {
        ForEachCard([](CCard& card) { card.MoveTo(60, 0, 0); });
        state = kLeave;
        frames = 0;
      }
      break;
    case kLeave:
      if (frames == 59) ForEachCard([](CCard& card) { card.FadeOut(60); });
      if (frames >= 121) {
        // Removes the tasks of the card kind as a whole, not just those held in slots.
        DeleteTasksOfKind(CCard::kKind);
        delete this;
      }
      break;
  }
}

void CCardRoulette::StepShuffle() {
  // The new places are dealt once per round, on its first frame; the frames after it only wait for
  // the move.
  if (frames == 1) {
    std::vector<int32_t> order(positions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    ShuffleCardIds(order, GetCardShuffleSource());
    std::vector<std::pair<int32_t, int32_t>> shuffled;
    for (int32_t i : order) shuffled.push_back(positions[static_cast<size_t>(i)]);
    positions = std::move(shuffled);
    if (shuffleSound.loaded) shuffleSound.Play(false, 0, 0, 1);
    for (size_t i = 0; i < slots.size(); ++i) {
      if (CCard* card = slots[i].first.Get()) {
        card->MoveTo(moveFrames, positions[i].first, positions[i].second);
      }
    }
  }
  if (frames > moveFrames) {
    // Counted down after a shuffle has run, so rounds = 3 gives three shuffles, while 1 and 0 both
    // give one.
    --rounds;
    frames = 0;
    if (rounds < 1) {
      ForEachCard([](CCard& card) { card.state.clickable = true; });
      state = kChoose;
    }
  }
}

void CCardRoulette::StepChoose() {
  for (auto& slot : slots) {
    CCard* card = slot.first.Get();
    if (!card || !card->clicked) continue;
    if (turnSound.loaded) turnSound.Play(false, 0, 0, 1);
    card->Flip(60);
    // Besides lifting the card above the others, this marks it for kReveal, which turns the cards
    // still at kPriority.
    card->basePriority = CCard::kPriority + 1.0f;
    chosenKind = slot.second;
    ForEachCard([](CCard& card) { card.state.clickable = false; });
    state = kReveal;
    frames = 0;
    // One pick ends the search: if two cards report a click in the same frame, the earlier slot
    // wins.
    return;
  }
}

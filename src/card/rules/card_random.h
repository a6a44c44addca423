// The random sources a card battle draws from. A battle takes two: the main stream (automatic
// player, probability tests, selections, voice picks, card shake, in the order the rules ask)
// and the shuffle source (deck shuffles, roulette). Tests inject scripted ones.
#pragma once

#include <cstdint>
#include <vector>

class CRand;

class CardRandomSource {
 public:
  virtual ~CardRandomSource() = default;
  virtual uint32_t Next() = 0;
};

// A source drawing from a CRand (the main object's, or one of the caller's own).
class CardRandFromCRand final : public CardRandomSource {
 public:
  explicit CardRandFromCRand(CRand& rand) : rand_(rand) {}
  uint32_t Next() override;

 private:
  CRand& rand_;
};

// The main object's generator as a source (GetCardRand, card/card_services.h).
CardRandomSource& MainCardRandomSource();

// Uniform Fisher-Yates shuffle: from the last entry down, entry i swaps with Next() mod (i + 1).
void ShuffleCardIds(std::vector<int32_t>& ids, CardRandomSource& source);

// Next() mod n; 0 without drawing when n is 0.
uint32_t DrawModulo(CardRandomSource& source, uint32_t n);

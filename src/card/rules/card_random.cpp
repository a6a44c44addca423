/*
 * Feeds battle randomness from a CRand through thin forwarding sources, and reduces raw numbers by
 * modulo to shuffle ids or pick an index.
 */
#include "card/rules/card_random.h"

#include <cstddef>
#include <utility>

#include "base/rand.h"
#include "card/card_services.h"

uint32_t CardRandFromCRand::Next() {
  return rand_.Next();
}

namespace {

class MainRandSource final : public CardRandomSource {
 public:
  uint32_t Next() override { return GetCardRand().Next(); }
};

}  // namespace

CardRandomSource& MainCardRandomSource() {
  static MainRandSource source;
  return source;
}

void ShuffleCardIds(std::vector<int32_t>& ids, CardRandomSource& source) {
  for (size_t i = ids.size(); i > 1; --i) {
    // For three ids, draws 5 and 4 give j = 2, then j = 0.
    const size_t j = source.Next() % i;
    std::swap(ids[i - 1], ids[j]);
  }
}

uint32_t DrawModulo(CardRandomSource& source, uint32_t n) {
  if (n == 0) return 0;
  return source.Next() % n;
}

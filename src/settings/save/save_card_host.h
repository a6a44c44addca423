// What the save slots ask of the card game: whether its card data is loaded, so that a slot keeps
// the card collection with its other files. The card services set it when a card table is
// installed or removed; until then slots are written and read without cards.
#pragma once

struct SaveCardHost {
  bool cardDataLoaded = false;
};

extern SaveCardHost g_saveCardHost;

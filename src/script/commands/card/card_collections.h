// What the CARD statements do to the card collections: the pack a statement's arguments name
// (card list files and card ids), and the per-save collection merged into the shared one.
#pragma once

#include <cstdint>

class CardDeck;
struct ItemList;

// The pack of the list's items from `first` on: the ids of every card list file named by a text
// item (under the data folder, copy limits applied after each), then every non-zero number as a
// card id. Files that are not there and ids without a card record add nothing.
CardDeck BuildCardPack(const ItemList& arguments, int32_t first);

// Appends the pack's ids to the collection, then applies the copy limits.
void AddPackToCollection(const CardDeck& pack, CardDeck& collection);

// The shared collection after a save's collection: nothing from an empty save; a copy of the
// save's ids into an empty shared collection; otherwise each id gets the copies the save holds
// beyond the shared count. Copy limits applied at the end.
void MergeIntoSharedCollection(const CardDeck& save, CardDeck& shared);

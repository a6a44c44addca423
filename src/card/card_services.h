// What the card code reaches through the main object: its card table and its random generator.
// The main object installs both when it loads the card data; until then there is no table (every
// lookup finds nothing) and a generator of the card code's own stands in.
#pragma once

class CardDatabase;
class CRand;

// Either may be null: a null table means no cards, a null generator the stand-in generator. The
// save slots learn whether there is a table (settings/save/save_card_host.h).
void SetCardServices(CardDatabase* database, CRand* rand);
CardDatabase* GetCardDatabase();
CRand& GetCardRand();

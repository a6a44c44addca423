// The choice table of the game-state block: filling, clearing, counting and reading its entries,
// and the names of the smartphone items.
#pragma once

#include <cstdint>
#include <string>

#include "settings/save/game_save_record.h"

// Entry n (0..199) becomes (kind, state, text 1, text 2, x, y, flag); the other fields are left
// as they are. A text longer than 255 bytes is cut at a whole UTF-8 character and logged. False,
// with nothing written, for any other n.
bool SetChoiceEntry(GameSaveRecord& record, int32_t n, int32_t kind, int32_t state,
                    const std::string& text1, const std::string& text2, int32_t x, int32_t y,
                    uint8_t flag);
// Every byte of all 200 entries to 0.
void ClearScriptButtons(GameSaveRecord& record);
// Entries whose state is not 0.
int32_t CountChoiceEntries(const GameSaveRecord& record);
// Text 1..7 of entry n; empty for an n outside 0..199 or a `which` outside 1..7.
std::string ChoiceEntryText(const GameSaveRecord& record, int32_t n, int32_t which);
// The name of smartphone item n when its used byte is set; empty otherwise or outside 0..127.
std::string SsgItemName(const GameSaveRecord& record, int32_t n);

// The same on the running game's block (g_gameData); without one the reads are empty and the
// clear does nothing.
void ClearScriptButtons();
std::string GetChoiceText1(int32_t n);
std::string GetChoiceText2(int32_t n);
std::string GetChoiceText3(int32_t n);
std::string GetChoiceText4(int32_t n);
std::string GetChoiceText5(int32_t n);
std::string GetChoiceText6(int32_t n);
std::string GetChoiceText7(int32_t n);
std::string GetSsgItemName(int32_t n);

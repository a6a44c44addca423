// The game state the save and backlog benchmarks start from: 40 marked layers with busy
// records, 20,000 scattered values through the global part of the game record, 1,200 keywords
// and 800 variables (every fifth with a text) in the script data. `seed` drives a small linear
// congruential generator and moves on with it.
#pragma once

#include <cstdint>
#include <string>

#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

inline void FillGameInProgress(CGameData& game, uint32_t& seed) {
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  GameSaveRecord& record = *game.gameSaveRecord;
  for (int i = 0; i < 40; ++i) {
    MarkLayerSaveRecord(i, "image\\bg\\layer_" + std::to_string(i * 37) + ".png");
    uint8_t* layerBytes = reinterpret_cast<uint8_t*>(&record.layers[i]);
    for (int b = 300; b < 700; ++b) layerBytes[b] = uint8_t(next() >> 28);
  }
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  for (int i = 0; i < 20000; ++i) bytes[468619 + next() % 425000] = uint8_t(next() >> 24);
  ScriptSaveData& script = game.scriptSaveData;
  for (int i = 0; i < 1200; ++i) {
    script.script.Variable.Insert("KEYWORD_" + std::to_string(i),
                                  ScriptSymbol{1, 300 + i, 0.0, ""});
  }
  for (int i = 0; i < 800; ++i) {
    ScriptSymbol& v = script.script.Variable.LookUp("VAR_" + std::to_string(i));
    v.value = double(next() % 1000);
    if (i % 5 == 0) v.strValue = "text " + std::to_string(i);
  }
}

// Script statements through the executor as a frame runs them (the command dispatcher, read
// marks, the input stepped once a frame), beside the same loop in Lua 5.4 through its C
// API with the two variables as globals. Loop iterations per second.
#include <benchmark/benchmark.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdio>
#include <string>

#include "adv/adv_script.h"
#include "io/input.h"
#include "../headless_game.h"
#include "script/interpreter/script_builder.h"
#include "settings/save/game_data.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int64_t kIterations = 10'000'000;

constexpr char kScript[] =
    "I = 0\n"
    "LABEL L\n"
    "I = I + 1\n"
    "IF I < N THEN GOTO L\n"
    "END\n";

constexpr char kLua[] =
    "I = 0\n"
    "::L::\n"
    "I = I + 1\n"
    "if I < N then goto L end\n";

// One headless game with the script host of the main object, which registers the keywords.
struct Game : HeadlessGame {
  Game() : HeadlessGame("script", kWidth, kHeight) {
    main->script = new CAdvScript();

    ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
    const ScriptSource source{"bench.txt", kScript};
    JoinScriptSources({&source, 1}, "", false, main->script->scriptText);
    // The label's line: LABEL L is the second line of the table; a jump resumes on the third.
    table.SetNumber("L:", 2 + 2);
  }
};

Game& TheGame() {
  return SharedGame<Game>();
}

// Argument 1 steps the input as a frame does (the statements' step, then the frame's own); 0
// leaves the input out, to show what the executor costs by itself.
void BM_ScriptLoop(benchmark::State& state) {
  Game& game = TheGame();
  CInput* const input = g_scriptMain.input;
  if (state.range(0) == 0) g_scriptMain.input = nullptr;
  CAdvScript& host = *game.main->script;
  ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  for (auto _ : state) {
    table.SetNumber("N", static_cast<double>(kIterations));
    table.SetNumber("I", 0.0);
    host.DeleteThreads();
    CScriptThread* thread = host.CreateThread(0);
    // Frames as the main object runs its threads, until the loop reaches END.
    while (table.LookUp("I").value < static_cast<double>(kIterations)) {
      if (thread->token == 0) thread->NextToken();
      thread->Run();
      if (g_scriptMain.input) g_scriptMain.input->Update();
    }
  }
  g_scriptMain.input = input;
  if (table.LookUp("I").value != static_cast<double>(kIterations)) state.SkipWithError("loop");
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_ScriptLoop)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LuaLoop(benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  for (auto _ : state) {
    lua_pushinteger(lua, kIterations);
    lua_setglobal(lua, "N");
    if (luaL_dostring(lua, kLua) != LUA_OK) state.SkipWithError(lua_tostring(lua, -1));
  }
  lua_getglobal(lua, "I");
  if (lua_tointeger(lua, -1) != kIterations) state.SkipWithError("lua loop");
  lua_close(lua);
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

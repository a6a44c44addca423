// The card battle:
//
// BM_BattleCore: whole battles of the rules alone, both boards automatic, fixed decks and seeds,
// no tasks and no drawing: battles per second, and battle frames per second as a counter.
// BM_BattleSceneFrame: the battle scene at 1280 x 720 with seven cards on each field and in each
// hand, their meters and status icons, and about ten rising numbers at a time: the update and
// draw of one frame (the rules held still: every field card waits, so nothing attacks). Beside
// it BM_StoryFrame, the story's reference scene (bench_frame's), in the same run.
// BM_BattleBuildFrame: the scene's frame that builds both boards (update 120): decks shuffled,
// the card tasks made (their pictures decoded during the opening, which runs untimed before),
// the opening hands dealt; BM_BattleBuildFrameUnwarmed the same frame without the opening, every
// picture decoded in it (as before the opening decoded them). BM_BattleOpeningFrame: the heaviest
// of the opening's updates 1-119, which decode those pictures a share each. BM_DeckEditorOpen: the
// deck editor's opening frame over a 40-card deck and a collection of 1,000 cards; beside it
// BM_PngDecodeDeckImages, libpng decoding the same 40 card pictures in a plain loop. Goals: the
// scene frame 3 ms, the build frame under 16 ms, the editor's opening under 100 ms (run it under
// `taskset -c N`).
#include <benchmark/benchmark.h>
#include <png.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/rand.h"
#include "base/task.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/cards/card_figure_effect.h"
#include "card/editor/card_deck_manager.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_random.h"
#include "card/scene/card_game.h"
#include "figure_reporter.h"
#include "headless_game.h"
#include "kit/charset.h"
#include "settings/save/game_data.h"
#include "story_scene.h"

namespace {

constexpr int kUnitCards = 40;
constexpr int kCollectionCards = 1000;
constexpr int32_t kPlayerFace = 1001;
constexpr int32_t kEnemyFace = 1002;
constexpr int kFrameCap = 60 * 60 * 30;
constexpr uint32_t kShuffleSeed = 20261214;

// Units 1..40 (attackers, defenders and plain ones), five ability cards 41..45 among them in the
// decks, collection cards up to 1,000 and the two faces, as UTF-8 card elements.
std::string CardElements() {
  std::string cards;
  char line[256];
  for (int id = 1; id <= kCollectionCards; ++id) {
    if (id >= 41 && id <= 45) continue;
    const char* subtype = id % 3 == 0 ? "attacker" : id % 3 == 1 ? "defender" : "";
    std::snprintf(line, sizeof(line),
                  "<card id=\"%d\" power=\"%d\" toughness=\"%d\" cost=\"%d\"><name>unit%d</name>"
                  "<rarity>basic</rarity><type>neuro</type><subtype>%s</subtype>"
                  "<profession>passer</profession></card>\n",
                  id, 1 + id % 5, 2 + id % 6, 1 + id % 3, id, subtype);
    cards += line;
  }
  cards +=
      "<card id=\"41\" cost=\"1\"><name>bolt</name><rarity>basic</rarity><type>magia</type>"
      "<profession>passer</profession><activate>【サモンチャージ】</activate>"
      "<abilities target=\"相手プレイヤーor相手ネウロ1体\" count=\"最大行動ポイント\">1ダメージ"
      "</abilities></card>\n"
      "<card id=\"42\" cost=\"0\"><name>mana</name><rarity>basic</rarity><type>mana</type>"
      "<profession>passer</profession><activate>【サモンチャージ】</activate>"
      "<abilities target=\"使用者行動ポイント\">最大数+1</abilities></card>\n"
      "<card id=\"43\" toughness=\"2\" cost=\"1\"><name>count</name><rarity>basic</rarity>"
      "<type>alma</type><profession>passer</profession><activate>【カウント】</activate>"
      "<abilities target=\"相手ネウロ全体\" count=\"カウント5\">1ダメージ</abilities></card>\n"
      "<card id=\"44\" power=\"1\" toughness=\"3\" cost=\"1\"><name>counter</name>"
      "<rarity>basic</rarity><type>neuro</type><subtype>defender</subtype>"
      "<profession>passer</profession><activate>【カウンター】</activate>"
      "<abilities target=\"攻撃してきた相手ネウロ1体\" probability=\"50\">2ダメージ</abilities>"
      "</card>\n"
      "<card id=\"45\" cost=\"2\"><name>stop</name><rarity>basic</rarity><type>magia</type>"
      "<profession>passer</profession><activate>【バースト】</activate>"
      "<abilities target=\"相手ネウロ全体\" count=\"3秒\">【停止】</abilities></card>\n";
  cards +=
      "<card id=\"1001\" toughness=\"20\"><name>hero</name><rarity>basic</rarity>"
      "<type>face</type><profession>passer</profession><deck>player.json</deck></card>\n"
      "<card id=\"1002\" toughness=\"20\"><name>rival</name><rarity>basic</rarity>"
      "<type>face</type><profession>passer</profession><deck>enemy.json</deck></card>\n";
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><cardgame>" + cards + "</cardgame>";
}

std::string Cp932CardTable() {
  std::string bytes;
  Utf8ToCp932(CardElements(), bytes);
  return bytes;
}

// Ids 1..40 once each: the 40-card deck of both faces.
std::vector<int32_t> FortyIds() {
  std::vector<int32_t> ids;
  for (int32_t id = 1; id <= kUnitCards; ++id) ids.push_back(id);
  return ids;
}

std::string DeckJson(const std::vector<int32_t>& ids) {
  std::string list;
  for (int32_t id : ids) {
    if (!list.empty()) list += ',';
    list += std::to_string(id);
  }
  return "{\"root\":{\"title\":\"t\",\"version\":1,\"type\":0,\"deck\":[" + list + "]}}";
}

void Solid(const std::filesystem::path& path, int w, int h, png_byte r, png_byte g, png_byte b) {
  WritePicture(path, w, h, [=](int x, int y, png_byte* p) {
    p[0] = static_cast<png_byte>(r ^ (x & 15));
    p[1] = static_cast<png_byte>(g ^ (y & 15));
    p[2] = b;
    p[3] = 255;
  });
}

// Names as the file layer looks them up (lower case).
constexpr const char* kEffectFiles[] = {
    "corvel/boss_death.efk",
    "lumora/cure1.efk",
    "lumora/ecstasy.efk",
    "lumora/extinction.efk",
    "lumora/extinctionplayer.efk",
    "lumora/moveextinction.efk",
    "lumora/movepowerup.efk",
    "lumora/toughness.efk",
    "lumora/toughnessplayer.efk",
    "lumora/blow6.efk",
    "lumora/blow7.efk",
    "lumora/cure4.efk",
    "lumora/fast.efk",
    "lumora/fastattack.efk",
    "lumora/moveattack.efk",
    "lumora/moveheal.efk",
    "lumora/pointplayer.efk",
    "lumora/power.efk",
    "lumora/powerplayer.efk",
    "lumora/shadowassult.efk",
    "lumora/slow.efk",
    "lumora/stop.efk",
    "vespin/benediction.efk",
    "vespin/cosmicmist.efk",
    "vespin/featherbomb.efk",
    "vespin/lossofblood.efk",
};
constexpr const char* kSoundFiles[] = {
    "extinction.wav",     "sortie.wav",      "toughness.wav", "toughnessplayer.wav",
    "attackok.wav",       "bosscrash.wav",   "damage.wav",    "disable.wav",
    "drop.wav",           "fast.wav",        "get.wav",       "lose.wav",
    "move.wav",           "pointplayer.wav", "power.wav",     "powerplayer.wav",
    "トランプ切る音.ogg",
};

// A tenth of a second of silence, 16-bit mono at 44.1 kHz.
void WriteSilence(const std::filesystem::path& path) {
  const uint32_t samples = 4410;
  const uint32_t bytes = samples * 2;
  auto u32 = [](std::ofstream& out, uint32_t v) {
    out.write(reinterpret_cast<const char*>(&v), 4);
  };
  auto u16 = [](std::ofstream& out, uint16_t v) {
    out.write(reinterpret_cast<const char*>(&v), 2);
  };
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  u32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(out, 16);
  u16(out, 1);
  u16(out, 1);
  u32(out, 44100);
  u32(out, 44100 * 2);
  u16(out, 2);
  u16(out, 16);
  out.write("data", 4);
  u32(out, bytes);
  const std::vector<char> zeros(bytes, 0);
  out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

std::filesystem::path CardImage(const std::filesystem::path& data, int32_t id) {
  char name[32];
  std::snprintf(name, sizeof(name), "%04d.png", id);
  return data / "card" / "cardimg" / name;
}

// One headless game over the battle's files: the card table, the faces' decks, the card, board
// and stone pictures, and the per-save collection of 1,000 cards.
struct Game : HeadlessGame {
  Game() : HeadlessGame("battle", kStoryWidth, kStoryHeight) {
    data = folder / "data";
    g_dataFolder = data.string() + "/";
    std::filesystem::create_directories(data / "card" / "data");
    std::ofstream(data / "card" / "data" / "card.xml", std::ios::binary) << Cp932CardTable();
    std::filesystem::create_directories(data / "card" / "deck");
    std::ofstream(data / "card" / "deck" / "player.json") << DeckJson(FortyIds());
    std::ofstream(data / "card" / "deck" / "enemy.json") << DeckJson(FortyIds());
    // Card pictures at the size of the game's cards, each one of its own.
    for (int32_t id = 1; id <= kUnitCards + 5; ++id) {
      Solid(CardImage(data, id), 256, 360, static_cast<png_byte>(id * 5), 90, 140);
    }
    Solid(CardImage(data, kPlayerFace), 256, 360, 200, 60, 60);
    Solid(CardImage(data, kEnemyFace), 256, 360, 60, 60, 200);
    const std::filesystem::path card = data / "card";
    Solid(card / "card_back1.png", 256, 360, 20, 20, 80);
    Solid(card / "shadow.png", 256, 360, 0, 0, 0);
    for (const char* name : {"cost.png", "attack.png", "hitpoint.png", "star_01.png"}) {
      Solid(card / name, 40, 40, 220, 200, 40);
    }
    for (const char* name :
         {"cardicon_003_attackOK.png", "cardicon_004_defenseOK.png", "cardicon_0002_keikai.png",
          "cardicon_0004_sensei.png", "cardicon_0003_teishi.png", "cardicon_0001_donjyu.png",
          "cardicon_0005_Sassault01.png", "cardicon_0005_Sassault02.png",
          "cardicon_0006_absorb.png"}) {
      Solid(card / "icon" / name, 32, 32, 240, 240, 240);
    }
    for (const char* name : {"card_figure.png", "card_figure02.png", "card_figure03.png",
                             "card_figure04.png", "card_figure06.png"}) {
      Solid(card / name, 12 * 20, 28, 250, 250, 250);
    }
    Solid(card / "gauge" / "stonebar.png", 60, 330, 40, 40, 40);
    Solid(card / "gauge" / "stone.png", 40, 24, 80, 80, 80);
    Solid(card / "gauge" / "stone_on.png", 40, 24, 80, 200, 255);
    Solid(card / "gauge" / "stone_white.png", 40, 24, 255, 255, 255);
    Solid(card / "gauge" / "stone_figure.png", 10 * 16, 20, 255, 255, 255);
    for (const char* name :
         {"cardpick_R.png", "cardpick_R_over.png", "cardpick_L.png", "cardpick_L_over.png"}) {
      Solid(card / "deck" / name, 120, 160, 90, 60, 30);
    }
    // The deck editor's buttons.
    for (const char* name :
         {"button_back", "button01_magia", "button02_neuro", "button03_alma", "button04_mana",
          "button05_deadly", "button06_story", "button07_collect", "button08_initium",
          "button09_dolphino", "button10_rose", "button11_passer", "button12_-lupus",
          "button13_aranea", "button14_finis", "button15_sentai", "button16_mors",
          "button17_all"}) {
      Solid(card / (std::string(name) + ".png"), 110, 28, 70, 70, 120);
      Solid(card / (std::string(name) + "_over.png"), 110, 28, 110, 110, 160);
    }
    Solid(card / "button_fast.png", 100, 40, 30, 160, 30);
    Solid(card / "button_fast_over.png", 100, 40, 60, 200, 60);
    Solid(card / "battlestart.png", 600, 160, 250, 200, 0);
    Solid(card / "battlewin.png", 600, 160, 250, 200, 0);
    Solid(card / "battlelose.png", 600, 160, 120, 120, 120);
    // The effects (the kit's runtime reads any file) and sounds of the battle, as a game has
    // them: a missing file would be looked for and logged on every use.
    for (const char* name : kEffectFiles) {
      std::filesystem::create_directories((card / "effect" / name).parent_path());
      std::ofstream(card / "effect" / name) << "effect";
    }
    for (const char* name : kSoundFiles) WriteSilence(card / "se" / name);
    LoadCardData();
    if (g_gameData) {
      g_gameData->saveCardDeck.ids.clear();
      for (int32_t id = 1; id <= kCollectionCards; ++id) {
        g_gameData->saveCardDeck.ids.push_back(id);
      }
    }
  }
  std::filesystem::path data;
};

Game& TheGame() {
  return SharedGame<Game>();
}

// Flushes what a finished scene left: its deleted tasks and the transition it made.
void Settle(Game& game) {
  for (int i = 0; i < 3; ++i) game.main->Frame(true);
  DeleteTasksOfKind(CCard::kKind);
  WalkTasks([](Task* task) {
    if (task->kind == CCardGame::kKind) delete task;
  });
  for (int i = 0; i < 3; ++i) game.main->Frame(true);
}

// ---- The rules alone ----

void BM_BattleCore(benchmark::State& state) {
  CardDatabase database;
  const std::string table = Cp932CardTable();
  database.ParseText(table.data(), table.size(), "bench cards");
  CardBattleSink sink;
  std::vector<int32_t> playerDeck;
  std::vector<int32_t> enemyDeck;
  for (int i = 0; i < 30; ++i) {
    playerDeck.push_back(1 + (i * 7) % 45);
    enemyDeck.push_back(1 + (i * 11 + 3) % 45);
  }
  int64_t frames = 0;
  int64_t battles = 0;
  for (auto _ : state) {
    CRand main;
    main.Seed(4357);
    CRand shuffle;
    shuffle.Seed(kShuffleSeed);
    CardRandFromCRand mainSource(main);
    CardRandFromCRand shuffleSource(shuffle);
    CardBattle battle(&database, sink, mainSource, shuffleSource);
    CardBattleSetup setup;
    setup.playerFaceId = kPlayerFace;
    setup.enemyFaceId = kEnemyFace;
    setup.givenDecks = true;
    setup.playerDeck = playerDeck;
    setup.enemyDeck = enemyDeck;
    battle.BuildBoards(setup);
    battle.Player().isAutomatic = 1;
    battle.Enemy().isAutomatic = 1;
    int frame = 0;
    while (battle.Loser() == 0 && frame < kFrameCap) {
      battle.Step();
      ++frame;
    }
    frames += frame;
    ++battles;
    benchmark::DoNotOptimize(battle.Loser());
  }
  state.SetItemsProcessed(battles);
  state.counters["battle_frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames_per_battle"] =
      static_cast<double>(frames) / static_cast<double>(battles > 0 ? battles : 1);
}
BENCHMARK(BM_BattleCore)->Unit(benchmark::kMillisecond);

// ---- The scene ----

// Seven cards on each field (the face and six units) and seven in each hand, held still.
void FillBoard(CardBoard& board, int32_t firstId) {
  int32_t id = firstId;
  while (board.field.size() < kCardFieldLimit && id < firstId + 20) {
    if (!board.DrawCard(0, id++, true, 0)) break;
    board.PlayFromHand(static_cast<int32_t>(board.hand.size()) - 1, true);
  }
  while (board.hand.size() < kCardHandLimit && board.DrawCard(0, id++, true, 0)) {
  }
  board.isAutomatic = 0;
}

void HoldStill(CardBoard& board) {
  int n = 0;
  for (CardBattleState* card : board.field) {
    card->wait = 1 << 30;
    card->attackMeter = 60.0f;
    card->blockMeter = 40.0f;
    // Status icons on some of them.
    switch (n++ % 4) {
      case 0:
        card->hasteFrames = 1 << 30;
        break;
      case 1:
        card->slowFrames = 1 << 30;
        break;
      case 2:
        card->absorb = 1;
        break;
      default:
        break;
    }
  }
}

CCardGame* OpenBattle(Game& game) {
  auto* scene = new CCardGame(0, kPlayerFace, 0, kEnemyFace, 0);
  for (int i = 0; i < CCardGame::kBuildFrame; ++i) game.main->Frame(true);
  CardBattle* battle = scene->Battle();
  if (!battle) return scene;
  FillBoard(battle->Player(), 1);
  FillBoard(battle->Enemy(), 21);
  // Cards arrive and settle; the banner and the opening effect are gone by then.
  for (int i = 0; i < 400; ++i) game.main->Frame(true);
  HoldStill(battle->Player());
  HoldStill(battle->Enemy());
  for (int i = 0; i < 10; ++i) game.main->Frame(true);
  return scene;
}

void BM_BattleSceneFrame(benchmark::State& state) {
  Game& game = TheGame();
  CCardGame* scene = OpenBattle(game);
  CardBattle* battle = scene->Battle();
  if (!battle) {
    state.SkipWithError("no boards");
    return;
  }
  int64_t frame = 0;
  for (auto _ : state) {
    // A rising number every ten frames over a field card: about ten at a time.
    if (frame++ % 10 == 0) {
      const std::vector<CardBattleState*>& field = battle->Board(frame % 2).field;
      if (!field.empty()) {
        const CCard* card = CCard::Owning(*field[static_cast<size_t>(frame) % field.size()]);
        if (card) ShowCardFigure(card->ScreenX(), card->ScreenY(), 3, kCardDamageDigits);
      }
    }
    game.main->Frame(true);
  }
  state.counters["card_tasks"] = CountTasksOfKind(CCard::kKind);
  delete scene;
  Settle(game);
}
BENCHMARK(BM_BattleSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_StoryFrame(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene(game, false).RunFrames(state);
  // The story scene clears the data folder as it goes.
  g_dataFolder = game.data.string() + "/";
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

// The battle's build frame (its 120th update); `warmed` plays the opening first, untimed, as a
// battle does, and without it the frame decodes every picture itself, as before the opening did.
void BattleBuildFrame(benchmark::State& state, bool warmed) {
  Game& game = TheGame();
  for (auto _ : state) {
    state.PauseTiming();
    auto* scene = new CCardGame(0, kPlayerFace, 0, kEnemyFace, 0);
    if (warmed) {
      for (int i = 1; i < CCardGame::kBuildFrame; ++i) game.main->Frame(true);
    } else {
      scene->frameCounter = CCardGame::kBuildFrame - 1;
    }
    state.ResumeTiming();
    game.main->Frame(true);
    state.PauseTiming();
    if (!scene->Battle()) state.SkipWithError("no boards");
    delete scene;
    Settle(game);
    state.ResumeTiming();
  }
}
void BM_BattleBuildFrame(benchmark::State& state) {
  BattleBuildFrame(state, true);
}
BENCHMARK(BM_BattleBuildFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
void BM_BattleBuildFrameUnwarmed(benchmark::State& state) {
  BattleBuildFrame(state, false);
}
BENCHMARK(BM_BattleBuildFrameUnwarmed)->Unit(benchmark::kMillisecond)->Iterations(40);

// Each opening update timed in the thread's CPU time (the machine may be busy); the slowest of
// the 119 is the iteration's time.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_BattleOpeningFrame(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) {
    // The scene is made (its decks read) in the frame of its first update.
    double from = ThreadCpuSeconds();
    auto* scene = new CCardGame(0, kPlayerFace, 0, kEnemyFace, 0);
    double longest = 0.0;
    for (int i = 1; i < CCardGame::kBuildFrame; ++i) {
      game.main->Frame(true);
      const double to = ThreadCpuSeconds();
      longest = std::max(longest, to - from);
      from = to;
    }
    state.SetIterationTime(longest);
    delete scene;
    Settle(game);
  }
}
BENCHMARK(BM_BattleOpeningFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// ---- The deck editor ----

void BM_DeckEditorOpen(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) {
    auto* editor = new CCardDeckManager(kPlayerFace);
    game.main->Frame(true);
    state.PauseTiming();
    if (editor->deckRow.size() != static_cast<size_t>(kUnitCards)) {
      state.SkipWithError("the deck row is not the 40 cards");
    }
    delete editor;
    Settle(game);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeckEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PngDecodeDeckImages(benchmark::State& state) {
  Game& game = TheGame();
  std::vector<std::string> paths;
  for (int32_t id = 1; id <= kUnitCards; ++id) paths.push_back(CardImage(game.data, id).string());
  for (auto _ : state) {
    for (const std::string& path : paths) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_file(&image, path.c_str())) continue;
      image.format = PNG_FORMAT_RGBA;
      // Each picture into memory of its own, as a decoder that hands out images must.
      std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
      png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
}
BENCHMARK(BM_PngDecodeDeckImages)->Unit(benchmark::kMillisecond);

void PrintFigures(const FigureReporter& times) {
  std::printf("\n");
  const auto ms = [&](const char* name) { return times.Figure(name).value_or(0.0) / 1e6; };
  PrintTimeRatio(times, "battle scene frame against the story's reference frame", "BM_StoryFrame",
                 "BM_BattleSceneFrame", "goal: the battle frame under 3 ms");
  std::printf(
      "battle build frame (update 120): %.2f ms (goal under 16 ms; its CPU time in the "
      "table)\n",
      ms("BM_BattleBuildFrame/iterations:40"));
  std::printf("battle opening's slowest update (pictures decoded ahead): %.2f ms\n",
              ms("BM_BattleOpeningFrame/iterations:10"));
  PrintTimeRatio(times, "deck editor opening against libpng decoding its 40 card pictures",
                 "BM_PngDecodeDeckImages", "BM_DeckEditorOpen/iterations:20",
                 "goal: the opening under 100 ms");
}

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksThenPrint(argc, argv, PrintFigures);
}

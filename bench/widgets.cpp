// The adventure widgets at 1280 x 720, headless with pacing off, in one program: every widget over
// the story's reference scene, a page turn of the shop beside SDL_ttf, and a water-gun shot.
//
// The pictures are the sample game's (the tools' widget asset writers, drawn into the game's
// data folder), so every widget draws real pictures; the medal's jingle, the item panel's sounds
// and the sparkles' spark (under the game folder, which the program runs in) are made here. The
// widgets are opened by running script statements on the story's host, as a story opens them.
//
// The widgets frame: the reference scene of story_scene.h (the scene bench_frame measures) with
// the date panel, the month page (CALENDAR_OPEN), both money panels, four life bars, the
// smartphone holding 200 chat entries, the SSG item panel, the otokogi meter and a medal popup.
// It is a busy frame: every 60 frames, with the timing paused, the money and the small money
// panel take a new amount (their figures count and a score popup rises), the four bars take new
// values (their figures count and their fills sparkle), the meter a new level (its fill
// animates), and a medal popup that has ended is awarded again (it drops in spinning with its
// sparkles). The program prints what a frame holds ("busy frame: ...").
// BM_WidgetsFrame: whole frames of the main object, beside BM_StoryFrame, the bare reference
// scene. Goal: 3 ms a frame on one core (run it under `taskset -c N`).
// BM_WidgetsUpdate / BM_WidgetsDraw, BM_StoryUpdate / BM_StoryDraw: the task update and the draw
// apart, each timed while the other half of the frame runs untimed, so that every draw shows a
// changed scene. The draw half clears the main screen as the frame does, draws every task and
// reads the screen, which runs the kit's recorded draws (as the frame's present does).
//
// The shop: SHOPMODE_BUY on the story's host without the scene (its backdrop covers the screen)
// over an item table of 14 offered items with distinct Japanese names;
// the down and up keys pressed in turn (the kit's injected input) turn between the first two
// pages of six cards each. BM_ShopPageTurnFrame times the frame that turns the page: the six
// cards made anew, each rendered with its name, price and description (each text laid out and
// drawn with its edge, its font made for it), and the shop drawn; the frames that let the key
// go run untimed. BM_ShopStillFrame: a frame of the open shop with nothing pressed.
// BM_SdlTtfCardTexts, the peer: SDL_ttf (the face opened once, at the cards' size) renders the
// same eighteen texts of the page turned to with TTF_RenderUTF8_Blended, each to a surface that
// is freed, its glyph cache emptied before each text (TTF_SetFontSize), as each card text of
// ours starts from a new font; BM_SdlTtfCardTextsWarm keeps SDL_ttf's glyph cache.
// Goal: a page turn under 16 ms.
//
// The water gun: ten character layers (slots 1..10, "chara\..." pictures with work surfaces, the
// gun switched on in the options) over each other, the gun switched on by WATERGUN.ON() and
// armed by a click on its icon, the left button held over the bottom layer's red where the nine
// layers above have none, so a shot reads all ten work surfaces. BM_WaterGunShot times the gun's
// update that fires (one drop, its hit decided); the cooldown is reset untimed after each, and
// every 64 shots the drops are deleted and a frame runs, untimed, drawing the layers into their
// work surfaces again. Goal: under 1 ms.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "figure_reporter.h"
#include "headless_game.h"
#include "kit/draw.h"
#include "kit/font/face_lookup.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "script/interpreter/script_thread.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "story_scene.h"
#include "ogg_vorbis_writer.h"
#include "support/script_fixture.h"
#include "widget_calendar_assets.h"
#include "widget_click_assets.h"
#include "widget_gauges_assets.h"
#include "widget_medal_assets.h"
#include "widget_phone_assets.h"
#include "widget_shop_assets.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/star_effect.h"
#include "widgets/phone/smart_phone.h"
#include "widgets/phone/smart_phone_chat_log.h"
#include "widgets/phone/ssg_item_notice.h"
#include "widgets/popups/get_medal.h"
#include "widgets/shop/adv_item.h"
#include "widgets/shop/shop_window.h"
#include "widgets/watergun/water_gun.h"
#include "widgets/watergun/water_proof.h"

#ifdef KUV_HAVE_SDL2_TTF
#include <SDL.h>
#include <SDL_ttf.h>
#endif

namespace {

constexpr int32_t kRetargetFrames = 60;
constexpr int32_t kChatEntries = 200;
constexpr int32_t kLifeBars = 4;
constexpr int32_t kMedal = 1;
// The card texts' face and size, as the shop's cards ask for them.
constexpr const char* kCardFace = "源暎ラテミン";
constexpr int kCardTextSize = 16;
constexpr int32_t kGunLayers = 10;
constexpr int kAimX = 640;
constexpr int kAimY = 360;
constexpr int kGunIconX = 1150;
constexpr int kGunIconY = 600;
constexpr int64_t kShotsBetweenFrames = 64;

// The shop's table: every item offered (a price, and none of the kind that is only sold).
struct ShopItem {
  const char* name;
  const char* description;
  int32_t price;
  int32_t kind;
  int32_t marks;
};
constexpr ShopItem kShopItems[] = {
    {"焼きおにぎり", "香ばしい醤油の味で体力が戻ります", 320, 0, 1},
    {"英単語帳", "通学の電車で少しずつ覚えられます", 980, 1, 0},
    {"縄跳び", "毎朝続ければ足腰が鍛えられます", 1500, 2, 2},
    {"ひまわりの花束", "明るい色でお客様が笑顔になります", 3800, 3, 4},
    {"記念切手", "集めている人にはたまらない一枚です", 12000, 5, 7},
    {"屋上の合鍵", "夜の屋上へ続く扉を開けられます", 50, 6, 0},
    {"抹茶プリン", "ほろ苦さと甘さで元気が出ます", 450, 0, 3},
    {"数学の問題集", "解説が丁寧で苦手がなくなります", 1650, 1, 1},
    {"ヨガマット", "柔らかくて家でも運動ができます", 4200, 2, 0},
    {"手作りクッキー", "心を込めて焼いた贈り物です", 700, 3, 2},
    {"古い懐中時計", "星座の文字盤が美しい品です", 25000, 5, 5},
    {"自転車の鍵", "駅前に置いた自転車に乗れます", 120, 6, 0},
    {"温かい缶コーヒー", "寒い夜にほっと一息つけます", 130, 0, 0},
    {"星座早見盤", "今夜見える星がすぐわかります", 2200, 1, 6},
};
constexpr int32_t kShopItemCount = static_cast<int32_t>(std::size(kShopItems));

std::string ShopItemTable() {
  std::string xml = "<items>\n";
  for (const char* mark : {"0\" file=\"Parts\\item\\mark_a.png", "1\" file=\"Parts\\item\\mark_b.png",
                           "2\" file=\"Parts\\item\\mark_c.png"}) {
    xml += "  <mark bit=\"" + std::string(mark) + "\"/>\n";
  }
  for (int32_t i = 0; i < kShopItemCount; ++i) {
    const ShopItem& item = kShopItems[i];
    xml += "  <item id=\"" + std::to_string(101 + i) + "\" name=\"" + item.name +
           "\" description=\"" + item.description + "\" price=\"" + std::to_string(item.price) +
           "\" kind=\"" + std::to_string(item.kind) + "\" marks=\"" + std::to_string(item.marks) +
           "\"/>\n";
  }
  return xml + "</items>\n";
}

// The eighteen texts of a page's six cards as the buy mode shows them: name, price, description.
std::vector<std::string> CardTexts(int32_t page) {
  std::vector<std::string> texts;
  for (int32_t i = page * CShopWindow::kItemsPerPage;
       i < kShopItemCount && i < (page + 1) * CShopWindow::kItemsPerPage; ++i) {
    texts.push_back(kShopItems[i].name);
    texts.push_back(FormatYenPrice(ItemCardPrice(kShopItems[i].price, CShopWindow::kBuy, 1.0)));
    texts.push_back(kShopItems[i].description);
  }
  return texts;
}

// The adventure system file's gauge elements: the vibe button's and the meter's pictures, places
// and sounds.
constexpr char kSystemFile[] =
    "<dvs>\n"
    "  <base file=\"Parts\\gauge\\vibe_button.png\" effect=\"\" x=\"1100\" y=\"40\"/>\n"
    "  <button01 on=\"Parts\\gauge\\choice_left_on.png\" off=\"Parts\\gauge\\choice_left.png\""
    " x=\"0\" y=\"230\"/>\n"
    "  <button02 on=\"Parts\\gauge\\choice_right_on.png\" off=\"Parts\\gauge\\choice_right.png\""
    " x=\"70\" y=\"230\"/>\n"
    "</dvs>\n"
    "<otokogi>\n"
    "  <base file=\"Parts\\gauge\\otokogi_meter.png\"/>\n"
    "  <gauge file=\"Parts\\gauge\\otokogi_gauge.png\" x=\"1080\" y=\"260\"/>\n"
    "  <sound up=\"Parts\\lifebar\\po.wav\" down=\"Parts\\lifebar\\po.wav\"/>\n"
    "</otokogi>\n";

// The game, its data folder holding the sample's widget pictures, sounds and tables, the shop's
// table of 14 items and the adventure system file.
struct Game : HeadlessGame {
  Game() : HeadlessGame("widgets", kStoryWidth, kStoryHeight) {
    const std::filesystem::path data = folder / "data";
    std::filesystem::create_directories(data);
    if (!widget_calendar_assets::WriteCalendarAssets(data, error) ||
        !widget_gauges_assets::WriteGaugeAssets(data, error) ||
        !widget_phone_assets::WritePhoneAssets(data, error) ||
        !widget_shop_assets::WriteShopAssets(data, error) ||
        !widget_medal_assets::WriteWidgetMedalAssets(data, error) ||
        !widget_click_assets::WriteWidgetClickAssets(data, error)) {
      return;
    }
    std::ofstream(data / "Parts/item/item.xml", std::ios::binary) << ShopItemTable();
    std::ofstream(data / "system.xml", std::ios::binary) << kSystemFile;
    settings->systemFile = "system.xml";
    // The sounds the sample leaves out: the medal's jingle and the item panel's.
    const std::vector<float> chime = widget_gauges_assets::Chime({784.0, 1046.5, 1318.5}, 0.09, 6.0);
    const AssetFile jingle[] = {{"jingle03.ogg", EncodeOggVorbis(chime, 1, 44100)}};
    const std::vector<float> blip = widget_gauges_assets::Chime({880.0}, 0.0, 30.0);
    const AssetFile panel[] = {{"clothing 54.ogg", EncodeOggVorbis(blip, 1, 44100)},
                               {"clothing 55.ogg", EncodeOggVorbis(blip, 1, 44100)},
                               {"click.ogg", EncodeOggVorbis(blip, 1, 44100)}};
    if (!WriteAssetFiles(data / "bgm", jingle, error) ||
        !WriteAssetFiles(data / "Parts/ssg", panel, error)) {
      return;
    }
    // The sparkles' and flashes' picture lies under the game folder, which the game runs in: a
    // soft white spark of rings rising in opacity toward the centre, as the sample's.
    const int spark = BeginImage(32, 32);
    for (int ring = 0; ring < 8; ++ring) Circle(16, 16, 16.0f - ring * 2.0f, kWhite, 40);
    Circle(16, 16, 2.5f, kWhite, 255);
    std::filesystem::create_directories(folder / "kuv/materials");
    if (!WritePng(spark, folder / "kuv/materials/smallFlash1.png")) error = "cannot write the spark";
    DeleteGraph(spark);
    SetDrawScreen(screen);
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  ~Game() override {
    if (!previousFolder.empty()) std::filesystem::current_path(previousFolder);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  std::string error;  // why the files could not be written
  std::filesystem::path previousFolder;
};

Game& TheGame() {
  return SharedGame<Game>();
}

// Runs the statements on the host's own thread to their end at once, outside any frame; false
// when the script stopped on an error.
bool RunStatements(CAdvScript& host, const std::string& lines) {
  const size_t logFrom = g_pendingLogText.size();
  host.scriptsRunning = 1;
  host.DeleteThreads();
  host.scriptText = JoinScripts({{"widgets.txt", lines + "\nEND\n"}});
  PreprocessScript(host);
  CScriptThread* thread = host.CreateThread(0);
  // As a frame starts a thread: the first token is read once.
  if (thread->token == 0) thread->NextToken();
  thread->Run();
  host.DeleteThreads();
  if (host.scriptsRunning != 0) return true;
  std::fprintf(stderr, "widgets: the script stopped: %s\n", g_pendingLogText.substr(logFrom).c_str());
  return false;
}

// The pictures the widgets could not find since the log stood at `from` ("...が見つかりません").
std::string MissingPictures(size_t from) {
  std::string missing;
  const std::string marker = "が見つかりません";
  for (size_t at = g_pendingLogText.find(marker, from); at != std::string::npos;
       at = g_pendingLogText.find(marker, at + marker.size())) {
    const size_t start = g_pendingLogText.rfind('\n', at);
    missing += g_pendingLogText.substr(start == std::string::npos ? 0 : start + 1,
                                       at + marker.size() - (start == std::string::npos ? 0 : start + 1));
    missing += "; ";
  }
  return missing;
}

std::string g_busyFrame;  // what the widgets frame held, printed after the runs

// ---- Every widget over the reference scene ----

struct WidgetScene {
  explicit WidgetScene(Game& game) : game(game), story(game, false), host(story.host) {
    if (!game.error.empty()) {
      error = game.error;
      return;
    }
    tasksBefore = CountTasks();
    const size_t logFrom = g_pendingLogText.size();
    ModuleDesignSettings& design = game.settings->moduleDesign;
    design.base.file = "parts\\phone\\phone.png";
    design.base.position = {620, 80};
    design.base.area = {20, 70, 260, 420};
    design.chat.verticalMargin = 12;
    design.chat.leftFukidasi.file = "parts\\phone\\fukidasi_left.png";
    design.chat.leftFukidasi.position = {52, 0};
    design.chat.leftFukidasi.area = {22, 10, 164, 44};
    design.chat.rightFukidasi.file = "parts\\phone\\fukidasi_right.png";
    design.chat.rightFukidasi.position = {58, 0};
    design.chat.rightFukidasi.area = {14, 10, 164, 44};
    game.settings->messageDesign.nameData.push_back({"Mina", "parts\\phone\\face_mina.png", {}});
    MedalEntry& medal = host.medals[kMedal];
    medal.present = 1;
    medal.file = "Parts\\medal\\medal01.png";
    medal.title = "屋上の一番星";
    game.main->GetGlobalFlag().medals[kMedal].have = 0;

    std::string lines =
        "DATE_SET 2024, 4, 7\nDATE_OPEN\nCALENDAR_OPEN\n"
        "MONEY_SET 120000, 30000\nMONEY_OPEN\nMINIMONEY_OPEN\n";
    for (int32_t n = 0; n < kLifeBars; ++n) {
      const std::string bar = std::to_string(n);
      lines += "LIFEBAR_LOAD " + bar + ", \"Parts\\lifebar\\bar.png\"\nLIFEBAR_POSITION " + bar +
               ", 20, " + std::to_string(250 + 64 * n) + "\nLIFEBAR_SETMAX " + bar +
               ", 100\nLIFEBAR_SET " + bar + ", " + std::to_string(20 + 10 * n) +
               "\nLIFEBAR_OPEN " + bar + "\n";
    }
    lines +=
        "OTOKOGIOPEN\nOTOKOGILEVEL 80\n"
        "SSGITEMRESET\nSSGITEMADD \"屋上の合鍵\"\nSSGITEMADD \"風車\"\nSSGITEMADD \"古い懐中時計\"\n"
        "SSGITEMADD \"星座早見盤\"\nSSGITEMOPEN\n"
        "MEDAL " + std::to_string(kMedal);
    if (!RunStatements(host, lines)) {
      error = "the widgets' statements stopped on an error";
      return;
    }
    // The chat: Mina (with her chat face, on the left) and the player, turn about.
    static const char* const kLines[] = {
        "屋上の鍵、まだ持ってる？", "持ってるよ。今夜も行く？", "風車が回るか見に行きたいな",
        "じゃあ八時に駅の前で", "星座早見盤も持っていくね", "了解、温かい飲み物を買っておく"};
    for (int32_t i = 0; i < kChatEntries; ++i) {
      SmartPhonePostMessage(i % 2 == 0 ? "Mina" : "Sota",
                            std::string(kLines[i % 6]) + "（" + std::to_string(i + 1) + "）");
    }
    // Everything slid in, the chat scrolled to its end; the items' passing get notices go.
    for (int i = 0; i < 90; ++i) NextFrame();
    DeleteTasksOfKind(CSsgItemNotice::kKind);
    FlushDeletedTasks();
    const std::string missing = MissingPictures(logFrom);
    if (!missing.empty()) std::fprintf(stderr, "widgets: pictures not found: %s\n", missing.c_str());
    if (!host.date || !host.money || !host.miniMoney || !host.otokogiMeter || !host.ssgItem ||
        !game.main->smartPhone || !HasTaskOfKind(kGetMedalKind)) {
      error = "a widget did not open";
    }
    for (int32_t n = 0; n < kLifeBars; ++n) {
      if (!host.lifeBars[static_cast<size_t>(n)]) error = "a life bar did not open";
    }
  }
  ~WidgetScene() {
    host.ResetCalendarWidgets();
    host.DeleteMoneyAndGauges();
    host.ResetExtras();
    for (int32_t kind : {kGetMedalKind, kStarEffectKind, kAddScoreKind}) DeleteTasksOfKind(kind);
    FlushDeletedTasks();
    FlushDeletedTasks();
    game.settings->moduleDesign = ModuleDesignSettings{};
    game.settings->messageDesign.nameData.clear();
    if (error.empty() && CountTasks() != tasksBefore) {
      std::string kinds;
      WalkTasks([&kinds](Task* task) { kinds += " " + std::to_string(task->kind); });
      std::fprintf(stderr, "widgets: %d tasks outlived the widgets; kinds left:%s\n",
                   CountTasks() - tasksBefore, kinds.c_str());
    }
  }
  WidgetScene(const WidgetScene&) = delete;
  WidgetScene& operator=(const WidgetScene&) = delete;

  static int32_t CountTasks() {
    int32_t count = 0;
    WalkTasks([&count](Task*) { ++count; });
    return count;
  }

  // What the story does before each frame, and every 60 frames, untimed, new targets for the
  // money, the bars and the meter, and the medal awarded again once its popup has ended.
  void Prepare(benchmark::State* state) {
    story.Prepare(state);
    if (++frame % kRetargetFrames != 0) return;
    if (state) state->PauseTiming();
    Retarget();
    if (state) state->ResumeTiming();
  }
  void Retarget() {
    const bool up = (frame / kRetargetFrames) % 2 == 0;
    std::string lines = up ? "MONEY_ADD 12345\nMINIMONEY_ADD 2345\nOTOKOGILEVEL 150\n"
                           : "MONEY_SUB 12345\nMINIMONEY_SUB 2345\nOTOKOGILEVEL 60\n";
    for (int32_t n = 0; n < kLifeBars; ++n) {
      lines += "LIFEBAR_SET " + std::to_string(n) + ", " +
               std::to_string(up ? 70 + 7 * n : 15 + 5 * n) + "\n";
    }
    if (!HasTaskOfKind(kGetMedalKind)) {
      game.main->GetGlobalFlag().medals[kMedal].have = 0;
      lines += "MEDAL " + std::to_string(kMedal) + "\n";
    }
    if (!RunStatements(host, lines)) error = "the new targets stopped on an error";
  }
  void NextFrame() {
    Prepare(nullptr);
    game.main->Frame(true);
  }
  // What a frame of the scene holds, for the closing figures.
  std::string Census() const {
    const SmartPhoneChatLog* chat = host.backlogWindow ? &host.backlogWindow->chatLog : nullptr;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%d tasks (the bare scene %d), %d sparkles and flashes, %d score popups, "
                  "%zu chat entries",
                  CountTasks(), tasksBefore, CountTasksOfKind(kStarEffectKind),
                  CountTasksOfKind(kAddScoreKind), chat ? chat->entries.size() : size_t{0});
    return text;
  }

  Game& game;
  StoryScene story;
  CAdvScript& host;
  int64_t frame = 0;
  int32_t tasksBefore = 0;
  std::string error;
};

// The draw half of a frame: the main screen cleared as the frame clears it, every task drawn,
// and the recorded draws run by a read of the screen, as the frame's present runs them.
void DrawScreen(const Game& game) {
  SetDrawScreen(game.screen);
  SetBlendMode(0, 255);
  DrawBox(0, 0, kStoryWidth, kStoryHeight, game.main->backgroundColour, 1);
  DrawAllTasks();
  int r = 0, g = 0, b = 0, a = 0;
  GetPixelGraph(game.screen, 0, 0, &r, &g, &b, &a);
  benchmark::DoNotOptimize(r);
}

void BM_StoryFrame(benchmark::State& state) {
  StoryScene(TheGame(), false).RunFrames(state);
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

void BM_WidgetsFrame(benchmark::State& state) {
  Game& game = TheGame();
  WidgetScene scene(game);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  for (auto _ : state) {
    scene.Prepare(&state);
    game.main->Frame(true);
  }
  g_busyFrame = scene.Census();
  if (!scene.error.empty()) state.SkipWithError(scene.error.c_str());
}
BENCHMARK(BM_WidgetsFrame)->Unit(benchmark::kMicrosecond);

// The update timed, the draw and its run untimed.
template <typename Scene>
void TimeUpdate(benchmark::State& state, const Game& game, Scene& scene) {
  for (auto _ : state) {
    scene.Prepare(&state);
    UpdateAllTasks();
    FlushDeletedTasks();
    state.PauseTiming();
    DrawScreen(game);
    state.ResumeTiming();
  }
}

// The update untimed, the draw and its run timed.
template <typename Scene>
void TimeDraw(benchmark::State& state, const Game& game, Scene& scene) {
  for (auto _ : state) {
    state.PauseTiming();
    scene.Prepare(nullptr);
    UpdateAllTasks();
    FlushDeletedTasks();
    state.ResumeTiming();
    DrawScreen(game);
  }
}

void BM_StoryUpdate(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game, false);
  TimeUpdate(state, game, scene);
}
void BM_StoryDraw(benchmark::State& state) {
  Game& game = TheGame();
  StoryScene scene(game, false);
  TimeDraw(state, game, scene);
}
void BM_WidgetsUpdate(benchmark::State& state) {
  Game& game = TheGame();
  WidgetScene scene(game);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  TimeUpdate(state, game, scene);
}
void BM_WidgetsDraw(benchmark::State& state) {
  Game& game = TheGame();
  WidgetScene scene(game);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  TimeDraw(state, game, scene);
}
// Fixed counts: the untimed half of each frame would otherwise stretch the runs.
BENCHMARK(BM_StoryUpdate)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryDraw)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetsUpdate)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetsDraw)->Iterations(400)->Unit(benchmark::kMicrosecond);

// ---- The shop ----

struct ShopScene {
  explicit ShopScene(Game& game) : game(game), host(OpenLayerHost(game)) {
    if (!game.error.empty()) {
      error = game.error;
      return;
    }
    // The pointer rests away from every button; the shop opens on its first page.
    KitTestSetMousePoint(8, 8);
    if (g_gameData && g_gameData->gameSaveRecord) g_gameData->gameSaveRecord->shopBuyMode = 0;
    const size_t logFrom = g_pendingLogText.size();
    if (!RunStatements(host, "SHOPMODE_BUY")) error = "SHOPMODE_BUY stopped on an error";
    shop = host.shopWindow;
    if (!shop) {
      error = "the shop did not open";
      return;
    }
    for (int i = 0; i < CShopWindow::kSlideFrames + 5; ++i) game.main->Frame(true);
    const std::string missing = MissingPictures(logFrom);
    if (!missing.empty()) std::fprintf(stderr, "shop: pictures not found: %s\n", missing.c_str());
    if (shop->lastPage != (kShopItemCount - 1) / CShopWindow::kItemsPerPage ||
        shop->CardCount() != CShopWindow::kItemsPerPage) {
      error = "the shop does not offer the table's items";
    }
  }
  ~ShopScene() {
    KitTestReleaseAllInput();
    game.main->Frame(true);
    delete host.shopWindow;
    FlushDeletedTasks();
    FlushDeletedTasks();
    ClearFontCache();
    g_dataFolder.clear();
  }
  ShopScene(const ShopScene&) = delete;
  ShopScene& operator=(const ShopScene&) = delete;

  // Down from the first page, up from the second: the key is pressed for the next frame.
  int PressTurnKey() {
    const int key = shop->page == 0 ? kKeyDown : kKeyUp;
    KitTestKeyDown(key);
    return key;
  }
  // After a turn: the page changed and its cards are the table's items of that page.
  bool Turned(int32_t pageBefore) const {
    if (shop->page == pageBefore || shop->CardCount() != CShopWindow::kItemsPerPage) return false;
    for (int32_t place = 0; place < shop->CardCount(); ++place) {
      const int32_t index = shop->pageItems[static_cast<size_t>(place)];
      if (index != shop->page * CShopWindow::kItemsPerPage + place) return false;
    }
    return true;
  }

  Game& game;
  CAdvScript& host;
  CShopWindow* shop = nullptr;
  std::string error;
};

void BM_ShopPageTurnFrame(benchmark::State& state) {
  Game& game = TheGame();
  ShopScene scene(game);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  int64_t missed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t pageBefore = scene.shop->page;
    const int key = scene.PressTurnKey();
    state.ResumeTiming();
    game.main->Frame(true);
    state.PauseTiming();
    if (!scene.Turned(pageBefore)) ++missed;
    KitTestKeyUp(key);
    game.main->Frame(true);
    state.ResumeTiming();
  }
  if (missed > 0) state.SkipWithError("a press did not turn the page");
}
BENCHMARK(BM_ShopPageTurnFrame)->Unit(benchmark::kMicrosecond);

void BM_ShopStillFrame(benchmark::State& state) {
  Game& game = TheGame();
  ShopScene scene(game);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  for (auto _ : state) game.main->Frame(true);
}
BENCHMARK(BM_ShopStillFrame)->Unit(benchmark::kMicrosecond);

#ifdef KUV_HAVE_SDL2_TTF
// The face the kit takes for the cards' font name, opened once by SDL_ttf at the cards' size.
struct SdlTtfCards {
  SdlTtfCards() {
    FaceSource source;
    if (!ResolveFaceName(kCardFace, &source) || source.registered >= 0) {
      error = "no face file for the cards' font";
      return;
    }
    if (TTF_Init() != 0) {
      error = "SDL_ttf cannot start";
      return;
    }
    font = TTF_OpenFontIndex(source.file.c_str(), kCardTextSize, source.index);
    if (!font) error = "SDL_ttf cannot open the face";
    pages[0] = CardTexts(0);
    pages[1] = CardTexts(1);
  }
  ~SdlTtfCards() {
    if (font) TTF_CloseFont(font);
    TTF_Quit();
  }
  SdlTtfCards(const SdlTtfCards&) = delete;
  SdlTtfCards& operator=(const SdlTtfCards&) = delete;

  // The page's texts, each rendered to a surface and freed; false when one failed.
  bool Render(int page, bool cold) {
    const SDL_Color black{0, 0, 0, 255};
    for (const std::string& text : pages[page]) {
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
      if (cold) TTF_SetFontSize(font, kCardTextSize);  // empties the glyph cache
#endif
      SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), black);
      if (!surface) return false;
      SDL_FreeSurface(surface);
    }
    return true;
  }

  TTF_Font* font = nullptr;
  std::vector<std::string> pages[2];
  std::string error;
};

void SdlTtfCardTexts(benchmark::State& state, bool cold) {
  SdlTtfCards cards;
  if (!cards.error.empty()) {
    state.SkipWithError(cards.error.c_str());
    return;
  }
#if !SDL_TTF_VERSION_ATLEAST(2, 0, 18)
  if (cold) {
    state.SkipWithError("SDL_ttf before 2.0.18 cannot empty its glyph cache");
    return;
  }
#endif
  int page = 1;
  for (auto _ : state) {
    if (!cards.Render(page, cold)) {
      state.SkipWithError("SDL_ttf cannot render a card text");
      break;
    }
    page ^= 1;
  }
}
void BM_SdlTtfCardTexts(benchmark::State& state) { SdlTtfCardTexts(state, true); }
void BM_SdlTtfCardTextsWarm(benchmark::State& state) { SdlTtfCardTexts(state, false); }
BENCHMARK(BM_SdlTtfCardTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlTtfCardTextsWarm)->Unit(benchmark::kMicrosecond);
#endif

// ---- The water gun ----

struct GunScene {
  explicit GunScene(Game& game) : game(game), host(OpenLayerHost(game)) {
    if (!game.error.empty()) {
      error = game.error;
      return;
    }
    const std::filesystem::path data = game.folder / "data";
    // A figure: red at the bottom layer, pure blue (no red at all) at the nine above it.
    for (const bool red : {true, false}) {
      WritePicture(data / (red ? "chara/gun_red.png" : "chara/gun_blue.png"),
                   kStoryCharacterWidth, kStoryCharacterHeight, [red](int x, int y, png_byte* p) {
                     const float dx = (x - kStoryCharacterWidth / 2.0f) /
                                      (kStoryCharacterWidth / 2.0f);
                     const float dy = (y - kStoryCharacterHeight / 2.0f) /
                                      (kStoryCharacterHeight / 2.0f);
                     p[0] = red ? 230 : 0;
                     p[1] = red ? 90 : 60;
                     p[2] = red ? 80 : 255;
                     p[3] = dx * dx + dy * dy < 1.0f ? 255 : 0;
                   });
    }
    waterGunWasEnabled = g_globalConfig->waterGunEnabled;
    longPressSkip = g_globalConfig->enableLongPressSkip;
    g_globalConfig->waterGunEnabled = true;
    for (int32_t n = 1; n <= kGunLayers; ++n) {
      host.LoadLayer(n, false, false, n == 1 ? "chara\\gun_red.png" : "chara\\gun_blue.png");
      host.GetLayer(n)->SetPosition(0.0f, 20.0f);
    }
    const size_t logFrom = g_pendingLogText.size();
    if (!RunStatements(host, "WATERGUN.ON()") || !CWaterGun::Current()) {
      error = "WATERGUN.ON() made no gun";
      return;
    }
    game.main->Frame(true);
    // Armed by a click on its icon; its click blocks the input for 30 frames.
    KitTestSetMousePoint(kGunIconX, kGunIconY);
    KitTestSetMouseButtons(1);
    game.main->Frame(true);
    KitTestSetMouseButtons(0);
    for (int i = 0; i < 32; ++i) game.main->Frame(true);
    gun = CWaterGun::Current();
    if (gun->mode != CWaterGun::kArmed) {
      error = "the click on the icon did not arm the gun";
      return;
    }
    // Held over the bottom layer's red.
    KitTestSetMousePoint(kAimX, kAimY);
    KitTestSetMouseButtons(1);
    game.main->Frame(true);
    const std::string missing = MissingPictures(logFrom);
    if (!missing.empty()) std::fprintf(stderr, "water gun: pictures not found: %s\n", missing.c_str());
    DeleteDrops();
    gun->cooldown = 0;
    gun->Update();
    CWaterProof* drop = nullptr;
    WalkTasks([&drop](Task* task) {
      if (auto* d = dynamic_cast<CWaterProof*>(task)) drop = d;
    });
    if (!drop || !drop->hit || drop->layerIndex != 1) {
      error = "the shot did not hit the bottom layer";
    }
    DeleteDrops();
  }
  ~GunScene() {
    KitTestReleaseAllInput();
    delete CWaterGun::Current();
    DeleteDrops();
    CloseLayers(host, kGunLayers + 1);
    g_globalConfig->waterGunEnabled = waterGunWasEnabled;
    g_globalConfig->enableLongPressSkip = longPressSkip;
    ClearFontCache();
    g_dataFolder.clear();
  }
  GunScene(const GunScene&) = delete;
  GunScene& operator=(const GunScene&) = delete;

  static void DeleteDrops() {
    DeleteTasksOfKind(kWaterEffectKind);
    FlushDeletedTasks();
    FlushDeletedTasks();
  }

  Game& game;
  CAdvScript& host;
  CWaterGun* gun = nullptr;
  bool waterGunWasEnabled = false;
  bool longPressSkip = false;
  std::string error;
};

void BM_WaterGunShot(benchmark::State& state) {
  Game& game = TheGame();
  GunScene scene(game);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  int64_t shots = 0;
  for (auto _ : state) {
    scene.gun->Update();
    state.PauseTiming();
    scene.gun->cooldown = 0;
    if (++shots % kShotsBetweenFrames == 0) {
      GunScene::DeleteDrops();
      game.main->Frame(true);
      scene.gun->cooldown = 0;
    }
    state.ResumeTiming();
  }
  if (scene.gun->mode != CWaterGun::kArmed) state.SkipWithError("the gun was disarmed");
}
BENCHMARK(BM_WaterGunShot)->Unit(benchmark::kMicrosecond);

void PrintFigures(const FigureReporter& times) {
  const auto ms = [&](const char* name) { return times.Figure(name).value_or(0.0) / 1e6; };
  std::printf("\n");
  if (!g_busyFrame.empty()) std::printf("busy frame: %s\n", g_busyFrame.c_str());
  const double widgets = ms("BM_WidgetsFrame");
  const double bare = ms("BM_StoryFrame");
  if (widgets > 0 && bare > 0) {
    std::printf("widgets over the reference scene: %.2f ms a frame (goal 3 ms), the bare scene "
                "%.2f ms: the widgets add %.2f ms (%.2f times the bare frame)\n",
                widgets, bare, widgets - bare, widgets / bare);
  }
  const double wu = ms("BM_WidgetsUpdate/iterations:1000");
  const double wd = ms("BM_WidgetsDraw/iterations:400");
  const double su = ms("BM_StoryUpdate/iterations:1000");
  const double sd = ms("BM_StoryDraw/iterations:400");
  if (wu > 0 && wd > 0) {
    std::printf("  apart: update %.3f ms (bare %.3f), draw %.2f ms (bare %.2f)\n", wu, su, wd, sd);
  }
  const double turn = ms("BM_ShopPageTurnFrame");
  const double still = ms("BM_ShopStillFrame");
  if (turn > 0) {
    std::printf("shop page turn: %.2f ms a frame (goal under 16 ms); a still shop frame %.2f ms, "
                "so the turn costs %.2f ms\n",
                turn, still, turn - still);
  }
  PrintTimeRatio(times, "shop card texts, SDL_ttf cold against the page-turn frame",
                 "BM_SdlTtfCardTexts", "BM_ShopPageTurnFrame", "goal: the turn under 16 ms");
  PrintTimeRatio(times, "shop card texts, SDL_ttf warm against the page-turn frame",
                 "BM_SdlTtfCardTextsWarm", "BM_ShopPageTurnFrame", "figure");
  const double shot = ms("BM_WaterGunShot");
  if (shot > 0) std::printf("water-gun shot over 10 layers: %.1f us (goal under 1 ms)\n", shot * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksThenPrint(argc, argv, PrintFigures);
}

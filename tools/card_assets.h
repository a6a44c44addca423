// The sample's card game: its card table, decks, pictures and sounds, written under
// <data folder>/card:
//   data/card_trial.xml   the miracle card (96) and the furnace (645)
//   data/card.xml         fourteen cards of the rooftop: seven units, six spells and a counter
//   data/storycard.xml, data/collectcard.xml   a story card and a keepsake, never played
//   data/face.xml         the two faces, Mina (1001) and Sota (1002), with their deck names
//   deck/mina.json, deck/sota.json   their decks of thirty; deck/collection.json the cards a
//                         player starts with (four of each card Mina can play, two miracles)
//   cardimg/NNNN.png      one picture per card, 300 x 417, named after the card's id
//   card_back1.png, shadow.png, cost.png, attack.png, hitpoint.png, star_01..04.png,
//   card_figure*.png, cardDescWindow.png, icon/   the card's parts, figures and status badges
//   battlestart.png, battlewin.png, battlelose.png, button_fast*.png, deck/cardpick_*.png,
//   gauge/                the battle's banners, buttons, decks and stone row
//   table.png             the table the story lays under the card scenes
//   deck_spots.png        the light spots under the deck counts, laid over it for the battles
//   roulette/             the roulette's three kinds and its back
//   allopen*.png, button*.png   the card pack's and the deck editor's buttons
//   se/                   short synthesised sounds under the names the card game plays
//   effect/, get/         the effects and their pictures (card_effects.h)
// The texts of the card files are Shift_JIS (CP932): the source holds them as UTF-8 and they are
// converted when written. Ability phrases are the battle's own words and must match them byte
// for byte.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "asset_drawing.h"
#include "card_effects.h"
#include "kit/charset.h"
#include "kit/graph.h"
#include "ogg_vorbis_writer.h"
#include "system_sounds.h"
#include "widget_medal_assets.h"
#include "widget_shop_assets.h"

namespace card_assets {

inline constexpr int kCardWidth = 300, kCardHeight = 417;

// The faces and the decks the story's battles use.
inline constexpr int kMinaFace = 1001, kSotaFace = 1002;

// The card files' cards, as UTF-8 XML elements.
inline constexpr char kTrialCards[] = R"(
<card id="0096" cost="1"><name>小さな奇跡</name><rarity>rare</rarity><type>magia</type>
  <profession>initium</profession><activate>【サモンチャージ】</activate>
  <desc>相手フェイスに1ダメージ。</desc><desc>カードを1枚引く。</desc>
  <story>願えば、ほんの少しだけ叶う。</story>
  <abilities target="相手プレイヤー">1ダメージ</abilities>
  <abilities target="使用者プレイヤー">カードを1枚引く</abilities></card>
<card id="0645" toughness="2"><name>魔力炉</name><rarity>basic</rarity><type>alma</type>
  <profession>rose</profession><activate>【カウント】</activate>
  <desc>カウント10：</desc><desc>魔力炉のタフネス+1。</desc>
  <story>屋上の給水塔に眠っていた、</story><story>古い炉。</story>
  <abilities target="使用者の魔力炉" count="カウント10">タフネス+1</abilities></card>
)";

inline constexpr char kCards[] = R"(
<card id="0001" power="1" toughness="2" cost="1"><name>のらねこ</name><rarity>basic</rarity>
  <type>neuro</type><subtype>attacker</subtype>
  <profession>initium</profession><activate>【サモンチャージ】</activate>
  <desc>場に出たとき、</desc><desc>カードを1枚引く。</desc>
  <story>雨の日は、</story><story>給水塔の陰で丸くなっている。</story>
  <abilities target="使用者プレイヤー">カードを1枚引く</abilities></card>
<card id="0002" power="2" toughness="2" cost="2"><name>屋上のカラス</name><rarity>basic</rarity>
  <type>neuro</type><subtype>attacker</subtype>
  <profession>initium</profession><profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>場に出たとき【先制】。</desc>
  <abilities target="このカード">【先制】</abilities></card>
<card id="0003" power="1" toughness="5" cost="3"><name>給水塔の番人</name><rarity>basic</rarity>
  <type>neuro</type><subtype>defender</subtype>
  <profession>initium</profession><profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>場に出たとき、</desc><desc>カードを1枚引く。</desc>
  <story>誰も登らせない、と言いながら、</story><story>いつも眠そうだ。</story>
  <abilities target="使用者プレイヤー">カードを1枚引く</abilities></card>
<card id="0004" power="3" toughness="3" cost="3"><name>雨合羽の少年</name><rarity>basic</rarity>
  <type>neuro</type><subtype>attacker</subtype>
  <profession>initium</profession><profession>rose</profession><story>水たまりは、全部踏んで帰る。</story></card>
<card id="0005" power="2" toughness="1" cost="2"><name>風車の精</name><rarity>rare</rarity>
  <type>neuro</type><subtype>attacker</subtype>
  <profession>initium</profession><activate>【サモンチャージ】</activate>
  <desc>場に出たとき、10秒【軽快】。</desc><desc>カードを1枚引く。</desc>
  <abilities target="このカード" count="10秒">【軽快】</abilities>
  <abilities target="使用者プレイヤー">カードを1枚引く</abilities></card>
<card id="0006" power="2" toughness="6" cost="4"><name>夜行バス</name><rarity>basic</rarity>
  <type>neuro</type><subtype>defender</subtype>
  <profession>initium</profession><profession>rose</profession><story>終点まで、灯りを消さずに走る。</story></card>
<card id="0007" power="5" toughness="4" cost="5"><name>北風</name><rarity>originrare</rarity>
  <type>neuro</type><subtype>attacker</subtype>
  <profession>initium</profession><profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>場に出たとき、</desc><desc>相手ネウロ1体を5秒【停止】。</desc>
  <abilities target="相手ネウロ1体" count="5秒">【停止】</abilities></card>
<card id="0008" cost="2"><name>にわか雨</name><rarity>basic</rarity><type>magia</type>
  <profession>initium</profession><profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>相手ネウロ全体に1ダメージ。</desc>
  <abilities target="相手ネウロ全体">1ダメージ</abilities></card>
<card id="0009" cost="3"><name>稲妻</name><rarity>rare</rarity><type>magia</type>
  <profession>initium</profession><profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>相手フェイスに3ダメージ。</desc>
  <abilities target="相手プレイヤー">3ダメージ</abilities></card>
<card id="0010" cost="1"><name>あったかいココア</name><rarity>basic</rarity><type>magia</type>
  <profession>initium</profession><profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>自分フェイスのタフネスを</desc><desc>3回復し、カードを1枚引く。</desc>
  <abilities target="使用者プレイヤー">3回復</abilities>
  <abilities target="使用者プレイヤー">カードを1枚引く</abilities></card>
<card id="0011" cost="2"><name>踏切の音</name><rarity>basic</rarity><type>magia</type>
  <profession>initium</profession><profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>相手ネウロ全体を3秒【停止】。</desc>
  <abilities target="相手ネウロ全体" count="3秒">【停止】</abilities></card>
<card id="0012" cost="2"><name>流れ星</name><rarity>basic</rarity><type>magia</type>
  <profession>initium</profession><activate>【サモンチャージ】</activate>
  <desc>「小さな奇跡」を1枚</desc><desc>手札に加え、カードを1枚引く。</desc>
  <abilities target="使用者プレイヤー" id="96">カードを取得</abilities>
  <abilities target="使用者プレイヤー">カードを1枚引く</abilities></card>
<card id="0013" toughness="2" cost="2"><name>折りたたみ傘</name><rarity>rare</rarity>
  <type>alma</type><profession>initium</profession><activate>【カウンター】</activate>
  <desc>自分フェイスが攻撃されたとき、</desc><desc>攻撃してきた相手ネウロ1体に</desc><desc>2ダメージ。</desc>
  <abilities target="攻撃してきた相手ネウロ1体">2ダメージ</abilities></card>
<card id="0014" cost="2"><name>炉の火花</name><rarity>basic</rarity><type>magia</type>
  <profession>rose</profession><activate>【サモンチャージ】</activate>
  <desc>相手ネウロ1体に</desc><desc>「魔力炉のタフネスの数値」と</desc><desc>同じダメージ。</desc>
  <abilities target="相手ネウロ1体">「魔力炉のタフネスの数値」と同じダメージ</abilities></card>
)";

inline constexpr char kStoryCards[] = R"(
<card id="0900"><name>回る風車</name><rarity>specialrare</rarity><type>story</type>
  <story>何度目かの夜、</story><story>北風が羽根を回した。</story></card>
)";

inline constexpr char kCollectCards[] = R"(
<card id="0950"><name>雨の日の写真</name><rarity>originrare</rarity><type>collect</type>
  <story>フェンス越しに撮った、</story><story>にじんだ街の灯り。</story></card>
)";

inline constexpr char kFaceCards[] = R"(
<card id="1001" toughness="20" point="5"><name>ミナ</name><rarity>specialrare</rarity><type>face</type>
  <profession>initium</profession><deck>mina.json</deck>
  <story>毎晩、屋上で</story><story>風車が回るのを待っている。</story></card>
<card id="1002" toughness="20"><name>ソウタ</name><rarity>specialrare</rarity><type>face</type>
  <profession>rose</profession><deck>sota.json</deck>
  <story>ミナに付き合って、</story><story>今夜も屋上にいる。</story></card>
)";

struct CardFile {
  const char* name;
  const char* cards;
};
inline constexpr CardFile kCardFiles[] = {
    {"card_trial.xml", kTrialCards},    {"card.xml", kCards},     {"storycard.xml", kStoryCards},
    {"collectcard.xml", kCollectCards}, {"face.xml", kFaceCards},
};

// Ids with their number of copies.
//
// The battle is the sample's first lesson, so it is won by playing the hand as the stones allow:
// most of Mina's cards bring the next card when they are played (the cat, the guard, the spirit,
// the cocoa, the shooting star), so her hand does not run dry before Sota's face falls, and her
// face gives her five stones, so her five-stone north wind can be paid for. Sota's three stones
// pay for every card of his deck; a player who plays nothing still falls to his units.
using DeckList = std::initializer_list<std::pair<int, int>>;
inline constexpr DeckList kMinaDeck = {{1, 4}, {5, 4}, {12, 4}, {2, 3}, {3, 4}, {4, 3},
                                       {10, 2}, {8, 2}, {13, 2}, {6, 1}, {7, 1}};
inline constexpr DeckList kSotaDeck = {{2, 4}, {3, 4},  {4, 4},  {8, 3},
                                       {9, 3}, {11, 4}, {14, 4}, {10, 4}};
inline constexpr DeckList kCollection = {{1, 4},  {2, 4},  {3, 4},  {4, 4}, {5, 4},
                                         {6, 4},  {7, 4},  {8, 4},  {9, 4}, {10, 4},
                                         {11, 4}, {12, 4}, {13, 4}, {96, 2}};

inline std::vector<int> DeckIds(DeckList list) {
  std::vector<int> ids;
  for (const auto& [id, copies] : list) ids.insert(ids.end(), static_cast<size_t>(copies), id);
  return ids;
}

// A card list file as the game writes one: "root" with its four members, four-space indents.
inline std::string DeckJson(const char* title, DeckList list) {
  std::string text = "{\n    \"root\": {\n        \"title\": \"";
  text += title;
  text += "\",\n        \"version\": 1,\n        \"type\": 0,\n        \"deck\": [";
  const std::vector<int> ids = DeckIds(list);
  for (size_t i = 0; i < ids.size(); ++i) {
    text += (i ? ",\n            " : "\n            ") + std::to_string(ids[i]);
  }
  text += "\n        ]\n    }\n}\n";
  return text;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The five card files in CP932 and the three card lists.
inline bool WriteCardData(const std::filesystem::path& dataFolder, std::string& error) {
  std::vector<AssetFile> files;
  for (const CardFile& file : kCardFiles) {
    std::string bytes;
    const std::string utf8 = std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n") +
                             "<cardgame>" + file.cards + "</cardgame>\n";
    if (!Utf8ToCp932(utf8, bytes)) {
      error = std::string("the cards of ") + file.name + " have no Shift_JIS form";
      return false;
    }
    files.push_back({file.name, Bytes(bytes)});
  }
  if (!WriteAssetFiles(dataFolder / "card" / "data", files, error)) return false;
  const AssetFile decks[] = {
      {"mina.json", Bytes(DeckJson("mina", kMinaDeck))},
      {"sota.json", Bytes(DeckJson("sota", kSotaDeck))},
      {"collection.json", Bytes(DeckJson("collection", kCollection))},
  };
  return WriteAssetFiles(dataFolder / "card" / "deck", decks, error);
}

// ---- Pictures ----

inline constexpr unsigned kCream = 0xF6F0E0;
inline constexpr unsigned kNight = 0x1B2A3F;
inline constexpr unsigned kMagia = 0x7D55C7;
inline constexpr unsigned kAlma = 0x3C9A6B;
inline constexpr unsigned kFaceGold = 0xD6A13A;
inline constexpr unsigned kStoryRose = 0xC8587A;
inline constexpr unsigned kCollectSand = 0x9C8666;
inline constexpr unsigned kRed = 0xD8453B;
inline constexpr unsigned kGreen = 0x3FAE5A;
inline constexpr unsigned kSky = 0x6FC3F0;

// What a card's picture shows: its id, name, the kind line, the rim's colour and the large
// sign in its window.
struct CardLook {
  int id;
  const char* name;
  const char* kind;
  unsigned rim;
  const char* sign;
};
inline constexpr CardLook kLooks[] = {
    {1, "のらねこ", "ネウロ・アタッカー", kInk, "猫"},
    {2, "屋上のカラス", "ネウロ・アタッカー", kInk, "鴉"},
    {3, "給水塔の番人", "ネウロ・ディフェンダー", kInk, "塔"},
    {4, "雨合羽の少年", "ネウロ・アタッカー", kInk, "雨"},
    {5, "風車の精", "ネウロ・アタッカー", kInk, "精"},
    {6, "夜行バス", "ネウロ・ディフェンダー", kInk, "車"},
    {7, "北風", "ネウロ・アタッカー", kInk, "北"},
    {8, "にわか雨", "マギア", kMagia, "雫"},
    {9, "稲妻", "マギア", kMagia, "雷"},
    {10, "あったかいココア", "マギア", kMagia, "温"},
    {11, "踏切の音", "マギア", kMagia, "音"},
    {12, "流れ星", "マギア", kMagia, "星"},
    {13, "折りたたみ傘", "アルマ・カウンター", kAlma, "傘"},
    {14, "炉の火花", "マギア", kMagia, "火"},
    {96, "小さな奇跡", "マギア・奇跡", kMagia, "奇"},
    {645, "魔力炉", "アルマ", kAlma, "炉"},
    {900, "回る風車", "ストーリー", kStoryRose, "風"},
    {950, "雨の日の写真", "コレクト", kCollectSand, "写"},
    {1001, "ミナ", "フェイス", kFaceGold, "ミ"},
    {1002, "ソウタ", "フェイス", kFaceGold, "ソ"},
};

// The card's outline: a rim of `rim` round a cream face.
inline void CardShape(unsigned rim) {
  RoundBox(0, 0, kCardWidth, kCardHeight, 18, rim);
  RoundBox(6, 6, kCardWidth - 6, kCardHeight - 6, 14, kCream);
}

inline int DrawCardFace(const CardLook& look) {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  CardShape(look.rim);
  // The window: the night sky over the city, a moon, and the card's sign on it.
  RoundBox(14, 14, kCardWidth - 14, 300, 10, kNight);
  for (int i = 0; i < 6; ++i) {
    const int x = 24 + i * 46;
    Box(x, 250 - (i * 37 % 5) * 12, x + 34, 300, 0x2B3F5A);
  }
  for (int i = 0; i < 14; ++i) {
    Circle(30.0f + static_cast<float>(i * 53 % 240), 30.0f + static_cast<float>(i * 31 % 90), 1.5f,
           kWhite, 200);
  }
  Circle(150, 150, 86, look.rim, 255);
  Circle(150, 150, 78, kWhite, 40);
  CentredText(0, kCardWidth, 150 - 56, look.sign, 112, kWhite, true, kNight);
  // The name band and the kind line below it.
  RoundBox(14, 310, kCardWidth - 14, 356, 10, look.rim);
  CentredText(0, kCardWidth, 321, look.name, 24, kWhite, true, kNight);
  CentredText(0, kCardWidth, 366, look.kind, 16, kNight);
  return screen;
}

inline int DrawCardBack() {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  CardShape(kDeep);
  RoundBox(16, 16, kCardWidth - 16, kCardHeight - 16, 10, kNight);
  // A pinwheel of four blades round a pin.
  constexpr float kPi = 3.14159265f;
  for (int blade = 0; blade < 4; ++blade) {
    const float a = kPi / 2.0f * static_cast<float>(blade);
    for (int step = 0; step < 10; ++step) {
      const float r = 10.0f + static_cast<float>(step) * 8.0f;
      const float b = a + static_cast<float>(step) * 0.06f;
      Circle(150.0f + r * std::cos(b), 208.0f + r * std::sin(b), 14.0f - step, kInk, 255);
    }
  }
  Circle(150, 208, 10, kCream, 255);
  CentredText(0, kCardWidth, 360, "kuv", 28, kCream);
  return screen;
}

inline int DrawShadow() {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  RoundBox(0, 0, kCardWidth, kCardHeight, 18, 0x000000);
  return screen;
}

// A round badge with a sign: the cost, attack and hit point marks at the card's corners.
inline int DrawBadge(int size, unsigned colour) {
  const int screen = BeginImage(size, size);
  const float r = static_cast<float>(size) / 2.0f;
  Circle(r, r, r, kWhite, 255);
  Circle(r, r, r - 3.0f, colour, 255);
  return screen;
}

inline int DrawStar(unsigned colour) {
  const int screen = BeginImage(48, 48);
  widget_medal_assets::Star(24, 25, 21, 9, kWhite);
  widget_medal_assets::Star(24, 25, 17, 7, colour);
  return screen;
}

// A strip of `cells` cells: the digits 0 to 9, then (with 12) a plus and a minus sign.
inline int DrawDigits(int cells, int cellWidth, int cellHeight, unsigned colour, unsigned edge) {
  const int screen = BeginImage(cellWidth * cells, cellHeight);
  static const char* const kSigns[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-"};
  const int size = cellHeight - 4;
  for (int i = 0; i < cells && i < 12; ++i) {
    CentredText(i * cellWidth, cellWidth, 1, kSigns[i], size, colour, true, edge, 9);
  }
  return screen;
}

// A status badge over a card: a card-sized transparent picture with a labelled disc at (x, y).
inline int DrawStatus(int x, int y, unsigned colour, const char* sign) {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  Circle(static_cast<float>(x), static_cast<float>(y), 34, kWhite, 255);
  Circle(static_cast<float>(x), static_cast<float>(y), 30, colour, 255);
  CentredText(x - 34, 68, y - 19, sign, 36, kWhite);
  return screen;
}

// The words on the "ready" marks, for attack and for block; the story's lines name them.
inline constexpr const char* kAttackReadyLabel = "攻撃";
inline constexpr const char* kBlockReadyLabel = "防御";

// The "ready" marks over a card: a glowing half rim, left for attack, right for block.
inline int DrawReady(bool left, unsigned colour) {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  const int x1 = left ? 0 : kCardWidth / 2, x2 = left ? kCardWidth / 2 : kCardWidth;
  for (int ring = 0; ring < 4; ++ring) {
    const int y = 20 + ring * 3;
    Box(x1, y, x2, y + 3, colour, 200 - ring * 40);
    Box(x1, kCardHeight - y - 3, x2, kCardHeight - y, colour, 200 - ring * 40);
  }
  CentredText(x1, kCardWidth / 2, kCardHeight / 2 - 20, left ? kAttackReadyLabel : kBlockReadyLabel,
              36, kWhite, true, colour);
  return screen;
}

inline int DrawDescWindow() {
  const int screen = BeginImage(300, 460);
  RoundBox(0, 0, 300, 460, 18, kCream, 235);
  RoundBox(4, 4, 296, 456, 15, kNight, 235);
  Box(24, 86, 276, 88, kSky, 200);
  return screen;
}

// A banner across the middle of the screen: a band and a word. The band is opaque: the cards
// of the field must not show through the outcome while it is shown whole. The word and the line
// below it are written in `ink`, which must stand out from the band; the word has an edge.
struct Banner {
  const char* word;
  const char* sub;
  unsigned colour, ink, edge;
};
inline constexpr Banner kStartBanner = {"対戦", "カードバトル開始", kInk, kWhite, kNight};
inline constexpr Banner kWinBanner = {"勝利", "相手のフェイスを倒した", kFaceGold, kNight, kCream};
inline constexpr Banner kLoseBanner = {"敗北", "自分のフェイスが倒れた", 0x5A6470, kWhite, kNight};
inline int DrawBanner(const Banner& banner) {
  const int screen = BeginImage(640, 180);
  RoundBox(0, 30, 640, 150, 40, kNight);
  RoundBox(6, 36, 634, 144, 34, banner.colour);
  CentredText(0, 640, 50, banner.word, 60, banner.ink, true, banner.edge, 9);
  CentredText(0, 640, 119, banner.sub, 18, banner.ink);
  return screen;
}

// A deck standing at a board's side: three backs, offset, with a badge ring where the battle
// writes the number of cards left (24-dot black figures 32 dots in from the corner). The battle
// writes the number before the deck button is drawn, so the ring's middle is left open and the
// number shows through it on the table's light spot beneath. It stays narrower than 70 dots:
// the player's stone row stands 70 dots to the right of the deck.
inline constexpr int kDeckPileWidth = 66, kDeckPileHeight = 100;
inline constexpr float kDeckBadgeX = 44, kDeckBadgeY = 45, kDeckBadgeRadius = 18,
                       kDeckWindowRadius = 15;
// The top-left corners of the two boards' deck buttons on the 1280 x 720 screen.
inline constexpr int kDeckPlaces[2][2] = {{1130, 360}, {150, 360}};
inline int DrawDeckPile(bool over) {
  const int screen = BeginImage(kDeckPileWidth, kDeckPileHeight);
  for (int i = 2; i >= 0; --i) {
    const int o = i * 4;
    RoundBox(o, o, 58 + o, 92 + o, 8, over ? kSky : kCream);
    RoundBox(o + 3, o + 3, 55 + o, 89 + o, 6, over ? kInk : kDeep);
  }
  Circle(kDeckBadgeX, kDeckBadgeY, kDeckBadgeRadius, kCream, 255);
  Circle(kDeckBadgeX, kDeckBadgeY, kDeckBadgeRadius, over ? kSky : kFaceGold, 90);
  // Subtracting white takes colour and cover away alike: the window turns transparent.
  SetDrawBlendMode(kBlendPremulSub, 255);
  DrawCircleAA(kDeckBadgeX, kDeckBadgeY, kDeckWindowRadius, 64, kWhite, 1);
  CentredText(0, 58, 72, "ドロー", 14, kCream, true, kNight);
  return screen;
}

// The table the card scenes are played on, laid over the story's scene: felt in the night's
// blue, darker towards the edges.
inline int DrawCardTable() {
  const int screen = BeginImage(1280, 720);
  Box(0, 0, 1280, 720, 0x142235);
  for (int ring = 0; ring < 12; ++ring) {
    const int inset = 40 + ring * 14;
    RoundBox(inset, inset * 9 / 16, 1280 - inset, 720 - inset * 9 / 16, 60, 0x1E3550, 40);
  }
  RoundBox(24, 24, 1256, 696, 40, kFaceGold, 60);
  RoundBox(28, 28, 1252, 692, 36, 0x142235, 255);
  for (int ring = 0; ring < 10; ++ring) {
    const int inset = 60 + ring * 16;
    RoundBox(inset, inset * 9 / 16 + 20, 1280 - inset, 700 - inset * 9 / 16, 50, 0x22405E, 36);
  }
  return screen;
}

// The light spots under the deck piles' badge windows, for the deck counts' black figures: a
// layer of their own, which the story lays over the table for the battles only, so that no spot
// is left on the table once the decks are gone (the roulette, the reward, the deck editor).
inline int DrawDeckSpots() {
  const int screen = BeginImage(1280, 720);
  for (const auto& place : kDeckPlaces) {
    Circle(static_cast<float>(place[0]) + kDeckBadgeX, static_cast<float>(place[1]) + kDeckBadgeY,
           kDeckWindowRadius + 1, kCream, 255);
  }
  return screen;
}

inline int DrawStone(unsigned colour, int alpha) {
  const int screen = BeginImage(24, 24);
  Circle(12, 12, 11, colour, alpha);
  if (alpha == 255 && colour != kWhite) Circle(9, 8, 3.5f, kWhite, 150);
  return screen;
}

// The stone row's bar: the stones stand 8 dots in from its left, 26 apart upward from 246; the
// counts of ready stones and of slots below them, around 280 and 302.
inline int DrawStoneBar() {
  const int screen = BeginImage(40, 318);
  RoundBox(0, 0, 40, 318, 14, kNight, 220);
  RoundBox(3, 3, 37, 315, 11, kDeep, 220);
  Box(6, 290, 34, 292, kSky, 200);
  return screen;
}

inline int DrawTile(int width, int height, const char* label, int size, bool over,
                    unsigned colour) {
  return DrawLabelButton(width, height, label, size, over ? kWhite : colour, over ? colour : kNight,
                         kWhite);
}

// The roulette's faces: one colour and word a kind.
inline int DrawRouletteFace(unsigned colour, const char* sign, const char* word) {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  CardShape(colour);
  RoundBox(14, 14, kCardWidth - 14, kCardHeight - 14, 10, kNight);
  Circle(150, 180, 96, colour, 255);
  CentredText(0, kCardWidth, 180 - 60, sign, 120, kWhite, true, kNight);
  CentredText(0, kCardWidth, 320, word, 34, kWhite, true, kNight);
  return screen;
}

inline int DrawRouletteBack() {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  CardShape(kFaceGold);
  RoundBox(14, 14, kCardWidth - 14, kCardHeight - 14, 10, kNight);
  CentredText(0, kCardWidth, 150, "？", 120, kFaceGold, true, kNight);
  return screen;
}

inline std::string CardImageName(int id) {
  char name[16];
  std::snprintf(name, sizeof(name), "%04d.png", id);
  return name;
}

inline bool WriteCardPictures(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path card = dataFolder / "card";
  std::vector<DrawnPicture> faces;
  for (const CardLook& look : kLooks) {
    faces.push_back({CardImageName(look.id), [look] { return DrawCardFace(look); }});
  }
  if (!WritePictures(card / "cardimg", faces, error)) return false;

  const std::vector<DrawnPicture> parts = {
      {"card_back1.png", DrawCardBack},
      {"shadow.png", DrawShadow},
      {"cost.png", [] { return DrawBadge(48, kInk); }},
      {"attack.png", [] { return DrawBadge(48, kRed); }},
      {"hitpoint.png", [] { return DrawBadge(48, kGreen); }},
      {"star_01.png", [] { return DrawStar(0xB0B8C0); }},
      {"star_02.png", [] { return DrawStar(kSky); }},
      {"star_03.png", [] { return DrawStar(kMagia); }},
      {"star_04.png", [] { return DrawStar(kFaceGold); }},
      {"card_figure.png", [] { return DrawDigits(12, 24, 34, kWhite, kNight); }},
      {"card_figure02.png", [] { return DrawDigits(12, 36, 50, kRed, kWhite); }},
      {"card_figure03.png", [] { return DrawDigits(12, 36, 50, kMagia, kWhite); }},
      {"card_figure04.png", [] { return DrawDigits(12, 36, 50, kGreen, kWhite); }},
      {"card_figure06.png", [] { return DrawDigits(12, 36, 50, kFaceGold, kNight); }},
      {"cardDescWindow.png", DrawDescWindow},
      {"table.png", DrawCardTable},
      {"deck_spots.png", DrawDeckSpots},
      {"battlestart.png", [] { return DrawBanner(kStartBanner); }},
      {"battlewin.png", [] { return DrawBanner(kWinBanner); }},
      {"battlelose.png", [] { return DrawBanner(kLoseBanner); }},
      {"button_fast.png", [] { return DrawTile(120, 28, "早送り ▶▶", 16, false, kInk); }},
      {"button_fast_over.png", [] { return DrawTile(120, 28, "早送り ▶▶", 16, true, kInk); }},
      {"allopen.png", [] { return DrawTile(236, 48, "すべてめくる", 24, false, kFaceGold); }},
      {"allopen_over.png", [] { return DrawTile(236, 48, "すべてめくる", 24, true, kFaceGold); }},
  };
  if (!WritePictures(card, parts, error)) return false;

  // The deck editor's buttons: back, the professions and the types, each with its "_over".
  struct Button {
    const char* stem;
    const char* label;
    unsigned colour;
    int width, height;
  };
  static const Button kButtons[] = {
      {"button_back", "もどる", kRed, 100, 40},
      {"button01_magia", "マギア", kMagia, 112, 28},
      {"button02_neuro", "ネウロ", kInk, 112, 28},
      {"button03_alma", "アルマ", kAlma, 112, 28},
      {"button04_mana", "マナ", kSky, 112, 28},
      {"button05_deadly", "必殺技", kRed, 112, 28},
      {"button06_story", "ストーリー", kStoryRose, 112, 28},
      {"button07_collect", "コレクト", kCollectSand, 112, 28},
      {"button08_initium", "イニティウム", kDeep, 112, 32},
      {"button09_dolphino", "ドルフィーノ", kDeep, 112, 32},
      {"button10_rose", "ローズ", kDeep, 112, 32},
      {"button11_passer", "パッセル", kDeep, 112, 32},
      {"button12_-lupus", "ループス", kDeep, 112, 32},
      {"button13_aranea", "アラネア", kDeep, 112, 32},
      {"button14_finis", "フィーニス", kDeep, 112, 32},
      {"button15_sentai", "センタイ", kDeep, 112, 32},
      {"button16_mors", "死喰", kDeep, 112, 32},
      {"button17_all", "すべて", kFaceGold, 112, 28},
  };
  std::vector<DrawnPicture> buttons;
  for (const Button& b : kButtons) {
    for (const bool over : {false, true}) {
      buttons.push_back({std::string(b.stem) + (over ? "_over.png" : ".png"), [b, over] {
                           return DrawTile(b.width, b.height, b.label, b.height <= 28 ? 15 : 16,
                                           over, b.colour);
                         }});
    }
  }
  if (!WritePictures(card, buttons, error)) return false;

  const std::vector<DrawnPicture> deck = {
      {"cardpick_R.png", [] { return DrawDeckPile(false); }},
      {"cardpick_R_over.png", [] { return DrawDeckPile(true); }},
      {"cardpick_L.png", [] { return DrawDeckPile(false); }},
      {"cardpick_L_over.png", [] { return DrawDeckPile(true); }},
  };
  if (!WritePictures(card / "deck", deck, error)) return false;

  const std::vector<DrawnPicture> gauge = {
      {"stonebar.png", DrawStoneBar},
      {"stone.png", [] { return DrawStone(0x3A4A5A, 255); }},
      {"stone_on.png", [] { return DrawStone(kSky, 255); }},
      {"stone_white.png", [] { return DrawStone(kWhite, 200); }},
      {"stone_figure.png", [] { return DrawDigits(10, 16, 22, kWhite, kNight); }},
  };
  if (!WritePictures(card / "gauge", gauge, error)) return false;

  const std::vector<DrawnPicture> icons = {
      {"cardicon_0001_donjyu.png", [] { return DrawStatus(70, 80, 0x5A6470, "鈍"); }},
      {"cardicon_0002_keikai.png", [] { return DrawStatus(70, 80, kGreen, "軽"); }},
      {"cardicon_0003_teishi.png", [] { return DrawStatus(230, 80, kRed, "停"); }},
      {"cardicon_0004_sensei.png", [] { return DrawStatus(230, 160, kFaceGold, "先"); }},
      {"cardicon_0005_Sassault01.png", [] { return DrawStatus(70, 160, kMagia, "影"); }},
      {"cardicon_0005_Sassault02.png", [] { return DrawStatus(70, 160, kMagia, "影"); }},
      {"cardicon_0006_absorb.png", [] { return DrawStatus(150, 240, kAlma, "吸"); }},
      {"cardicon_003_attackOK.png", [] { return DrawReady(true, kRed); }},
      {"cardicon_004_defenseOK.png", [] { return DrawReady(false, kInk); }},
  };
  if (!WritePictures(card / "icon", icons, error)) return false;

  const std::vector<DrawnPicture> roulette = {
      {"01.png", [] { return DrawRouletteFace(kInk, "ネ", "ネウロ"); }},
      {"02.png", [] { return DrawRouletteFace(kMagia, "マ", "マギア"); }},
      {"03.png", [] { return DrawRouletteFace(kCollectSand, "写", "きねん"); }},
      {"back.png", DrawRouletteBack},
  };
  return WritePictures(card / "roulette", roulette, error);
}

// ---- Sounds ----

// A short noise burst shaped by `decay`, for hits, shuffles and blasts; mono.
inline std::vector<float> Burst(double seconds, double decay, double level, uint32_t seed) {
  const int frames = static_cast<int>(seconds * system_sounds::kRate);
  std::vector<float> mono(static_cast<size_t>(frames));
  uint32_t state = seed;
  float low = 0.0f;
  for (int i = 0; i < frames; ++i) {
    state = state * 1664525u + 1013904223u;
    const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    low += 0.25f * (white - low);
    const double s = static_cast<double>(i) / system_sounds::kRate;
    const double env = std::min(1.0, s / 0.002) * std::exp(-s * decay);
    mono[static_cast<size_t>(i)] = static_cast<float>(level * env * low);
  }
  return mono;
}

// Several bursts one after another, `gap` seconds apart: cards riffled.
inline std::vector<float> Riffle(int count, double gap, double level) {
  const int step = static_cast<int>(gap * system_sounds::kRate);
  std::vector<float> one = Burst(0.05, 60.0, level, 7);
  std::vector<float> mono(static_cast<size_t>(step * (count - 1)) + one.size(), 0.0f);
  for (int n = 0; n < count; ++n) {
    for (size_t i = 0; i < one.size(); ++i) mono[static_cast<size_t>(n * step) + i] += one[i];
  }
  return mono;
}

inline std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The battle's sounds at the level they are written: a battle starts several of them in one
// frame (a hit, a fall, the outcome), and they sound over the story's music and rain, which
// leave about 0.43 of full scale between them. Together they must stay below full scale.
inline constexpr float kBattleSoundLevel = 0.38f;

inline std::vector<float> AtBattleLevel(std::vector<float> mono) {
  for (float& s : mono) s *= kBattleSoundLevel;
  return mono;
}

inline bool WriteCardSounds(const std::filesystem::path& dataFolder, std::string& error) {
  using system_sounds::Notes;
  using system_sounds::Sweep;
  const std::filesystem::path folder = dataFolder / "card" / "se";
  if (!MakeAssetFolder(folder, error)) return false;
  const std::pair<const char*, std::vector<float>> waves[] = {
      {"Sortie.wav", Notes({523.3, 784.0}, 0.06, 0.3)},
      {"attackok.wav", Notes({1318.5}, 0.05, 0.18)},
      {"drop.wav", Notes({392.0, 261.6}, 0.05, 0.3)},
      {"disable.wav", Notes({220.0, 207.7}, 0.08, 0.3)},
      {"move.wav", Sweep(300.0, 900.0, 0.18, 0.2)},
      {"damage.WAV", Burst(0.18, 22.0, 0.7, 3)},
      {"fast.wav", Sweep(600.0, 1600.0, 0.2, 0.18)},
      {"power.WAV", Notes({523.3, 659.3, 784.0}, 0.05, 0.25)},
      {"powerPlayer.WAV", Notes({659.3, 784.0, 1046.5}, 0.05, 0.25)},
      {"Toughness.WAV", Notes({392.0, 523.3}, 0.07, 0.25)},
      {"ToughnessPlayer.WAV", Notes({523.3, 659.3}, 0.07, 0.25)},
      {"pointPlayer.WAV", Notes({880.0, 1174.7}, 0.05, 0.22)},
      {"Extinction.WAV", Join(Sweep(900.0, 200.0, 0.3, 0.2), Burst(0.2, 18.0, 0.4, 5))},
      {"bosscrash.wav", Burst(0.8, 5.0, 0.8, 11)},
      {"lose.wav", Notes({392.0, 349.2, 311.1, 261.6}, 0.22, 0.3)},
      {"get.wav", Notes({784.0, 987.8, 1174.7, 1568.0}, 0.07, 0.28)},
  };
  for (const auto& [name, samples] : waves) {
    if (!widget_shop_assets::WriteWav(folder / name, AtBattleLevel(samples), error)) return false;
  }
  const AssetFile oggs[] = {
      {"トランプ切る音.ogg",
       EncodeOggVorbis(AtBattleLevel(Riffle(8, 0.035, 0.5)), 1, system_sounds::kRate, 0.4f)},
      {"ズバッと斬る１.ogg", EncodeOggVorbis(AtBattleLevel(Join(Sweep(1800.0, 500.0, 0.12, 0.25),
                                                                Burst(0.15, 30.0, 0.5, 9))),
                                             1, system_sounds::kRate, 0.4f)},
      {"中国っぽい剣１.ogg", EncodeOggVorbis(AtBattleLevel(Notes({1568.0, 2093.0}, 0.03, 0.2)), 1,
                                             system_sounds::kRate, 0.4f)},
      {"小爆発１.ogg",
       EncodeOggVorbis(AtBattleLevel(Burst(0.35, 10.0, 0.8, 13)), 1, system_sounds::kRate, 0.4f)},
      {"魔法の波動１.ogg", EncodeOggVorbis(AtBattleLevel(Sweep(300.0, 1200.0, 0.4, 0.2)), 1,
                                           system_sounds::kRate, 0.4f)},
      {"ページめくる～早１.ogg",
       EncodeOggVorbis(AtBattleLevel(Burst(0.09, 40.0, 0.4, 17)), 1, system_sounds::kRate, 0.4f)},
      {"モンスター出現.ogg", EncodeOggVorbis(AtBattleLevel(Join(Sweep(200.0, 600.0, 0.35, 0.25),
                                                                Notes({784.0}, 0.05, 0.2))),
                                             1, system_sounds::kRate, 0.4f)},
  };
  return WriteAssetFiles(folder, oggs, error);
}

inline bool WriteCardAssets(const std::filesystem::path& dataFolder, std::string& error) {
  return WriteCardData(dataFolder, error) && WriteCardPictures(dataFolder, error) &&
         WriteCardSounds(dataFolder, error) && card_effects::WriteCardEffects(dataFolder, error);
}

}  // namespace card_assets

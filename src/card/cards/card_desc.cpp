/*
 * Turns a card record into two UTF-8 texts and shows them over a window picture. The constructor
 * does all the text work once: it sets the font up, builds the title and body from the record and
 * hands them to the two text members. Draw then only places the finished texts, so a later change
 * to the record would not appear in an open window. The window is entered in the table of live
 * objects for exactly as long as it exists.
 */
#include "card/cards/card_desc.h"

#include "card/card_live_handle.h"
#include "card/card_master.h"
#include "card/cards/card_image_path.h"
#include "display/sprite.h"
#include "settings/default_settings.h"

namespace {

// Both tables are indexed by rarity and run in parallel, so a new rarity needs an entry in each
// and a wider range check in BuildCardDescTitle.
constexpr const char* kRarityNames[] = {"ベーシック", "レア", "オリジンレア", "スペシャルレア"};
constexpr const char* kRarityStars[] = {"(★)", "(★★)", "(★★★)", "(★★★★)"};

struct FlagLabel {
  uint32_t flag;
  const char* label;
};
// Each label ends in a full-width space, so several set flags can be appended in a row with no
// separator logic.
constexpr FlagLabel kTypeLabels[] = {
    {kCardTypeMagia, "マギア　"}, {kCardTypeNeuro, "ネウロ　"}, {kCardTypeAlma, "アルマ　"},
    {kCardTypeMana, "マナ　"},   {kCardTypeDeadly, "必殺技　"},
};
constexpr FlagLabel kProfessionLabels[] = {
    {0x1, "イニティウム　"}, {0x2, "ドルフィーノ　"}, {0x4, "ローズ　"},
    {0x8, "パッセル　"},     {0x10, "ループス　"},    {0x20, "アラネア　"},
    {0x40, "フィーニス　"},  {0x80, "センタイアース　"}, {0x100, "死喰　"},
};

// Without settings the text keeps the font name it already has. Callers run SetupFont afterwards,
// once the size and edge are filled in.
void SetUpText(CText& text, int32_t size) {
  if (g_defaultSettings) text.fontName = g_defaultSettings->GetFontName();
  text.size = size;
  text.edge = true;
}

}  // namespace

std::string BuildCardDescTitle(const CardData& record) {
  std::string title = CardTextToUtf8(record.name) + "\n";
  // The check guards the table lookups. Rarity 2 gives "オリジンレア(★★★)"; a value outside 0 to 3
  // leaves the second line empty.
  if (record.rarity >= 0 && record.rarity <= 3) {
    title += kRarityNames[record.rarity];
    title += kRarityStars[record.rarity];
  }
  return title + "\n";
}

std::string BuildCardDescBody(const CardData& record) {
  std::string body;
  if (!record.story.empty()) body += CardTextToUtf8(record.story) + "--\n";
  if (!record.desc.empty()) body += CardTextToUtf8(record.desc) + "--\n";
  body += "タイプ／";
  for (const FlagLabel& type : kTypeLabels) {
    if (record.typeFlags & type.flag) body += type.label;
  }
  if (record.typeFlags & kCardTypeCollect) {
    body += "コレクトカード\n";
    body += "（コレクトカードは戦闘には使用できません）";
  }
  if (record.typeFlags & kCardTypeStory) {
    body += "ストーリーカード\n";
    body += "（ストーリーカードは戦闘には使用できません）";
  }
  if (!record.subtypeWord.empty()) body += "(" + CardTextToUtf8(record.subtypeWord) + ")";
  body += "\n";
  body += "フォーム／";
  for (const FlagLabel& profession : kProfessionLabels) {
    if (record.professionFlags & profession.flag) body += profession.label;
  }
  return body + "\n";
}

CCardDesc::CCardDesc(float atX, float atY, const CardData& card)
    : Task(kPriority),
      window("card\\cardDescWindow.png", true),
      x(atX),
      y(atY),
      record(&card),
      liveSerial(RegisterLiveObject(this)) {
  kind = kKind;
  SetUpText(title, 20);
  title.SetupFont();
  title.SetText(BuildCardDescTitle(card));
  SetUpText(body, 16);
  body.lineGap = 8;  // a line pitch of 24
  body.areaWidth = 230;
  body.areaHeight = 800;
  body.SetupFont();
  body.SetText(BuildCardDescBody(card));
}

CCardDesc::~CCardDesc() {
  ForgetLiveObject(liveSerial);
}

void CCardDesc::Draw() {
  if (CSprite* sprite = window.Get()) {
    sprite->Draw(0, static_cast<int32_t>(x), static_cast<int32_t>(y), 1.0f, 1.0f, 1.0f, 0.0f, 0);
  }
  // Both texts start 32 in from the window's left; the body begins 64 below the title, which
  // leaves room for the name and rarity lines.
  title.Draw(x + 32.0f, y + 32.0f, 999, 1.0f);
  body.Draw(x + 32.0f, y + 96.0f, 999, 1.0f);
}

/*
 * Builds a card picture by painting layers into an off-screen canvas and reading the pixels back
 * into a PNG. GenerateCardImage checks the name and the art before it touches the draw target,
 * then paints art, frame, icons, text area, name, star and role icon in that order, later layers
 * covering earlier ones. It puts the previous draw target back before WriteScreenAsPng reads the
 * canvas by its handle. A layer whose file does not load is left out and the picture is still
 * written.
 */
#include "card/cards/card_image_generator.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/os_helpers.h"
#include "base/log.h"
#include "card/card_master.h"
#include "card/cards/card_image_path.h"
#include "display/blend_mode.h"
#include "display/surface.h"
#include "display/text/text.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "settings/default_settings.h"

namespace {

constexpr int32_t kImageWidth = 300;
constexpr int32_t kImageHeight = 417;

// Entry i belongs to bit i of professionFlags, so the order is part of the data: flags of 0x5 draw
// entries 0 and 2.
constexpr const char* kProfessionIcons[] = {
    "card\\icon\\cardicon_01_initium.png", "card\\icon\\cardicon_02_dolphino.png",
    "card\\icon\\cardicon_03_rose.png",    "card\\icon\\cardicon_04_passer.png",
    "card\\icon\\cardicon_05_lupus.png",   "card\\icon\\cardicon_06_aranea.png",
    "card\\icon\\cardicon_07_finis.png",   "card\\icon\\cardicon_08_sentai.png",
    "card\\icon\\cardicon_09_mors.png",
};

struct TypeIcon {
  uint32_t flag;
  const char* file;
};
constexpr TypeIcon kTypeIcons[] = {
    {kCardTypeMagia, "card\\icon\\cardicon_A_magia.png"},
    {kCardTypeNeuro, "card\\icon\\cardicon_B_neuro.png"},
    {kCardTypeAlma, "card\\icon\\cardicon_C_alma.png"},
    {kCardTypeMana, "card\\icon\\cardicon_D_mana.png"},
    {kCardTypeDeadly, "card\\icon\\cardicon_E_deadly.png"},
    {kCardTypeStory, "card\\icon\\cardicon_F_story.png"},
    {kCardTypeCollect, "card\\icon\\cardicon_G_collect.png"},
};

constexpr const char* kStars[] = {"card\\star_01.png", "card\\star_02.png", "card\\star_03.png",
                                  "card\\star_04.png"};

// One picture of the data folder at (x, y), at full size and opacity; a missing one draws nothing.
void Put(const std::string& file, int32_t x, int32_t y) {
  CSurface image;
  if (!image.Load(false, false, true, file)) return;
  SetBlendMode(0, 255);
  DrawGraph(x, y, image.graph, 1);
}

bool WriteScreenAsPng(int screen, const std::string& path) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kImageWidth) * kImageHeight * 4);
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      GetPixelGraph(screen, x, y, &r, &g, &b, &a);
      // Rows are packed without padding, four bytes a pixel: x = 2, y = 1 starts at byte (300 + 2)
      // * 4 = 1208.
      uint8_t* dot = &pixels[(static_cast<size_t>(y) * kImageWidth + x) * 4];
      dot[0] = static_cast<uint8_t>(r);
      dot[1] = static_cast<uint8_t>(g);
      dot[2] = static_cast<uint8_t>(b);
      dot[3] = static_cast<uint8_t>(a);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kImageWidth;
  image.height = kImageHeight;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer the first call only works out the encoded size; the second call below fills a
  // buffer of that size. The row stride of 0 tells libpng that the rows are tightly packed.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    LogError("%s 書き込みに失敗しました", path.c_str());
    return false;
  }
  std::vector<uint8_t> file(size);
  if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr)) {
    LogError("%s 書き込みに失敗しました", path.c_str());
    return false;
  }
  // The result is inverted: a zero from WriteWholeFile counts as success.
  return !WriteWholeFile(path, file.data(), size);
}

}  // namespace

bool IsSafeCardImageName(const std::string& idText) {
  const bool safe = !idText.empty() && idText.find('/') == std::string::npos &&
                    idText.find('\\') == std::string::npos &&
                    idText.find("..") == std::string::npos;
  if (!safe) LogError("カード画像の名前が不正です[%s]", idText.c_str());
  return safe;
}

bool GenerateCardImage(const CardData& record) {
  if (!IsSafeCardImageName(record.idText)) return false;
  const std::string art = "card\\loadimg\\" + record.idText + ".png";
  // Both checks return before the draw target changes, so a skipped card leaves the drawing state
  // alone.
  if (!FileExists(WithDataFolder(art), true)) return false;

  const int previousTarget = GetDrawScreen();
  CSurface canvas;
  canvas.CreateScreen(kImageWidth, kImageHeight);
  SetDrawScreen(canvas.graph);

  Put(art, 4, 4);
  const uint32_t subtype = record.subtypeFlags;
  // Attacker is tested first, so a card with both flags gets the attack frame; the icon choice
  // near the end keeps the same order.
  if (subtype & kCardSubtypeAttacker) {
    Put("card\\frame\\frame_attack.png", 0, 0);
  } else if (subtype & kCardSubtypeDefender) {
    Put("card\\frame\\frame_defense.png", 0, 0);
  } else {
    Put("card\\frame\\frame_default.png", 0, 0);
  }
  for (size_t i = 0; i < std::size(kProfessionIcons); ++i) {
    if (record.professionFlags & (1u << i)) Put(kProfessionIcons[i], 0, 0);
  }
  for (const TypeIcon& icon : kTypeIcons) {
    if (record.typeFlags & icon.flag) Put(icon.file, 0, 0);
  }
  Put("card\\card_textarea.png", 0, 300);

  CText name;
  if (g_defaultSettings) name.fontName = g_defaultSettings->GetFontName();
  name.size = 16;
  name.color = 0xFFFFFF;
  name.edge = true;
  name.edgeColor = 0x000000;
  name.SetupFont();
  name.SetText(CardTextToUtf8(record.name));
  // Centred on x = 150, half the canvas width: a name 100 wide starts at 100. The width is read
  // after SetText because it depends on the text.
  name.DrawString(static_cast<float>(150 - name.GetWidth() / 2), 333.0f, 1.0f);

  // The range test guards the index into the four stars; another rarity draws none.
  if (record.rarity >= 0 && record.rarity <= 3) Put(kStars[record.rarity], 100, 8);
  if (subtype & kCardSubtypeAttacker) {
    Put("card\\icon\\cardicon_001_attacker.png", 0, 0);
  } else if (subtype & kCardSubtypeDefender) {
    Put("card\\icon\\cardicon_002_defender.png", 0, 0);
  }

  SetDrawScreen(previousTarget);
  CreateFolders(WithDataFolder("card\\cardimg").c_str());
  return WriteScreenAsPng(canvas.graph,
                          WithDataFolder("card\\cardimg\\" + record.idText + ".png"));
}

// Draws the sample game's images with the kit and writes them as PNG files:
//   make_sample_assets <game folder>
// writes <game folder>/kuv/materials/{smallFlash1,kuv,start,download,update,icon,otokogi2}.png
// (start.png the title card, title_card.h; otokogi2.png the meter's second unit,
// widget_medal_assets.h), the story's message window, name box, plates and prompt
// (story_window.h, name_plates.h), the backlog's pictures into <game folder>/data/kuv/backlog
// (backlog_design.h), the quick menus' bars, buttons and emergency cover into
// <game folder>/data/kuv/menu (menu_design.h), the choice bars (choice_bars.h), its background
// and Mina's and Sota's pictures into <game folder>/data/bg and <game folder>/data/chara
// (rooftop_background.h, mina_figure.h, sota_figure.h), the design settings and default options
// (story_settings.h), the title theme and the click and hover sounds the story uses into
// <game folder>/data/title (title_sounds.h), the title picture and the pinwheel's skeleton beside
// them (title_skeleton.h), the opening movie into <game folder>/data/movie (opening_movie.h), the
// rain and Mina's voice (story_sounds.h), the dialogs' and system screens' sounds into
// <game folder>/data/system (system_sounds.h), the drawn exit dialog into
// <game folder>/data/kuv/dialog (dialog_design.h), the drawn configuration screen and the ImGui
// screens' backdrop into <game folder>/data/kuv/config (config_design.h), the drawn save and load
// screen into <game folder>/data/kuv/bookmark (bookmark_design.h), the ImGui configuration
// screen's icons into <game folder>/kuv/systemConfig/image (config_icons.h), the money panels',
// life bars' and score popups' pictures and sounds into <game folder>/data/Parts
// (widget_gauges_assets.h), the sounds of the widget chapter that no widget's assets make
// (widget_chapter_sounds.h), the extras' pictures, tracks and files (extras_assets.h), the card
// game's files and effects (card_assets.h, card_effects.h), the pinwheel's effect into
// <game folder>/data/effect (story_effect.h), and links the system's Japanese face as the game's
// ImGui font when the game has none (the repository holds no font files).
#include <cstdio>
#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "backlog_design.h"
#include "bookmark_design.h"
#include "card_assets.h"
#include "choice_bars.h"
#include "config_design.h"
#include "config_icons.h"
#include "dialog_design.h"
#include "extras_assets.h"
#include "kit/system_fonts.h"
#include "menu_design.h"
#include "mina_figure.h"
#include "name_plates.h"
#include "opening_movie.h"
#include "rooftop_background.h"
#include "sota_figure.h"
#include "story_effect.h"
#include "story_settings.h"
#include "story_sounds.h"
#include "story_window.h"
#include "system_sounds.h"
#include "title_card.h"
#include "title_skeleton.h"
#include "title_sounds.h"
#include "widget_calendar_assets.h"
#include "widget_chapter_sounds.h"
#include "widget_click_assets.h"
#include "widget_gauges_assets.h"
#include "widget_medal_assets.h"
#include "widget_phone_assets.h"
#include "widget_shop_assets.h"

namespace {

// A white twinkle: a thin four-pointed star with a small glow at its heart. The click effect
// plays it at double size, so it stays a glint, never a disc over the picture (an automatic
// save at a choice shrinks the screen of the click into its thumbnail).
int DrawSmallFlash() {
  const int screen = BeginImage(32, 32);
  Stroke(16, 2, 16, 30, 1.5f, kWhite);
  Stroke(2, 16, 30, 16, 1.5f, kWhite);
  Stroke(10, 10, 22, 22, 1.0f, kWhite);
  Stroke(10, 22, 22, 10, 1.0f, kWhite);
  Circle(16, 16, 5.0f, kWhite, 60);
  Circle(16, 16, 2.5f, kWhite, 255);
  return screen;
}

// The logo: three dots and a bar in the progress screen's colours.
int DrawLogo() {
  const int screen = BeginImage(192, 48);
  for (int i = 0; i < 3; ++i) Circle(24.0f + i * 36.0f, 24.0f, 14.0f, i == 1 ? kInk : kDeep, 255);
  Box(124, 18, 184, 30, kInk);
  return screen;
}

// A round badge with a mark inside: a down arrow, or a circular arrow when `circular`.
int DrawBadge(bool circular) {
  const int screen = BeginImage(96, 96);
  Circle(48, 48, 44, kDeep, 255);
  Circle(48, 48, 38, kInk, 255);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  if (!circular) {
    DrawBox(42, 24, 54, 52, kWhite, 1);
    for (int y = 0; y < 16; ++y) DrawBox(30 + y, 52 + y, 66 - y, 53 + y, kWhite, 1);
  } else {
    DrawCircleAA(48, 48, 22, 64, kWhite, 1);
    Circle(48, 48, 14, kInk, 255);
    Box(48, 20, 72, 48, kInk);
    Box(44, 22, 58, 32, kWhite);
  }
  return screen;
}

int DrawIcon() {
  const int screen = BeginImage(64, 64);
  Circle(32, 32, 30, kDeep, 255);
  Circle(32, 32, 18, kInk, 255);
  Circle(32, 32, 6, kWhite, 255);
  return screen;
}

// A link, not a copy: the face stays the system's.
bool LinkSystemFont(const std::filesystem::path& gameFolder) {
  const std::filesystem::path font = gameFolder / "kuv" / "fonts" / "font.ja_jp.ttf";
  std::error_code error;
  if (std::filesystem::exists(font, error)) return true;
  const std::string face = FindSystemFontFile("Noto Sans CJK JP");
  if (face.empty()) return false;
  std::filesystem::create_directories(font.parent_path(), error);
  std::filesystem::remove(font, error);  // a dangling link
  std::filesystem::create_symlink(face, font, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_assets <game folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "kuv" / "materials";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make_sample_assets: cannot make %s\n", folder.c_str());
    return 1;
  }
  SetBackBufferSize(16, 16);
  struct Image {
    const char* name;
    int screen;
  };
  const Image images[] = {
      {"smallFlash1.png", DrawSmallFlash()},
      {"kuv.png", DrawLogo()},
      {"start.png", title_card::DrawTitleCard()},
      {"download.png", DrawBadge(false)},
      {"update.png", DrawBadge(true)},
      {"icon.png", DrawIcon()},
      {"otokogi2.png", widget_medal_assets::DrawMeterUnit()},
  };
  int failures = 0;
  for (const Image& image : images) {
    if (!WritePng(image.screen, folder / image.name)) {
      std::fprintf(stderr, "make_sample_assets: cannot write %s\n", (folder / image.name).c_str());
      ++failures;
    }
  }
  std::string titleError;
  if (!title_sounds::WriteTitleSounds(std::filesystem::path(argv[1]) / "data", titleError)) {
    std::fprintf(stderr, "make_sample_assets: %s\n", titleError.c_str());
    ++failures;
  }
  const std::filesystem::path data = std::filesystem::path(argv[1]) / "data";
  if (!story_window::WriteStoryWindow(data, titleError) ||
      !name_plates::WriteNamePlates(data, titleError) ||
      !backlog_design::WriteBacklog(data, titleError) ||
      !rooftop_background::WritePictures(data, titleError) ||
      !mina_figure::WriteFigure(data, titleError) || !sota_figure::WriteFigure(data, titleError) ||
      !choice_bars::WriteChoiceBars(data, titleError) ||
      !story_sounds::WriteStorySounds(data, titleError) ||
      !story_effect::WriteStoryEffect(data, titleError) ||
      !menu_design::WriteMenus(data, titleError) ||
      !system_sounds::WriteSystemSounds(data, titleError) ||
      !dialog_design::WriteDialog(data, titleError) ||
      !config_design::WriteConfig(data, titleError) ||
      !bookmark_design::WriteBookmark(data, titleError) ||
      !config_icons::WriteConfigIcons(argv[1], titleError) ||
      !title_skeleton::WriteTitle(data, titleError) ||
      !opening_movie::WriteOpeningMovie(data, titleError) ||
      !widget_medal_assets::WriteWidgetMedalAssets(data, titleError) ||
      !widget_shop_assets::WriteShopAssets(data, titleError) ||
      !widget_phone_assets::WritePhoneAssets(data, titleError) ||
      !widget_gauges_assets::WriteGaugeAssets(data, titleError) ||
      !widget_click_assets::WriteWidgetClickAssets(data, titleError) ||
      !widget_calendar_assets::WriteCalendarAssets(data, titleError) ||
      !widget_chapter_sounds::WriteChapterSounds(data, titleError) ||
      !extras_assets::WriteExtrasAssets(data, titleError) ||
      !card_assets::WriteCardAssets(data, titleError)) {
    std::fprintf(stderr, "make_sample_assets: %s\n", titleError.c_str());
    ++failures;
  }
  if (!story_settings::WriteStorySettings(argv[1], titleError)) {
    std::fprintf(stderr, "make_sample_assets: %s\n", titleError.c_str());
    ++failures;
  }
  InitGraph();
  if (!LinkSystemFont(argv[1])) {
    std::fprintf(stderr, "make_sample_assets: no system face to link as the ImGui font\n");
  }
  return failures == 0 ? 0 : 1;
}

// Text through the text object against FreeType and SDL_ttf, in one program.
//
// The work: a 4,000-byte Japanese message (about 1,330 characters in seven paragraphs) in the
// default face at 28 dots, laid out by CText with an area 1200 dots wide and drawn at alpha 1.0
// onto a 1280 x 720 screen. The laid-out message is about twice the screen's height, so it is
// drawn as pages: the text object draws once per page, moved up by the page's height, and every
// line lands whole on the screen in exactly one of the draws (the others clip it).
//
// The message has 1,329 glyphs of 285 distinct characters, so a cold glyph cache renders 285.
//
// BM_TextCold: every iteration starts from an empty glyph cache (the text objects' font cache
// is cleared, which deletes the kit font), then SetupFont, SetText and the page draws.
// BM_GlyphsCold: the rendering alone: a new font of the text's face and size, and each distinct
// character rendered once into its empty glyph cache.
// BM_FreeTypeDistinct, the peer of both: FT_Load_Char and FT_Render_Glyph for each distinct
// character once (same face file, same pixel size, same load flags as the kit, normal
// anti-aliasing), with no cache and nothing drawn.
// BM_FreeTypeText, the peer of BM_TextCold, which also draws: each distinct character rendered
// once as above and its bitmap kept, then the glyph of every character the layout placed blended
// in white onto a cleared 1280 x 720 ARGB buffer at its page place by a plain loop (the clear
// untimed, as the kit's).
// BM_TextWarm: SetText and the page draws with the glyphs cached; BM_TextDrawOnly: the draws.
// The kit records draws on a screen and runs them when the screen is read, so every kit
// iteration is a frame: the screen is cleared untimed, and the recorded draws are run timed.
// BM_SdlTtfGlyphs, their peer: SDL_ttf renders each distinct character once, untimed
// (TTF_RenderGlyph32_Blended, as the kit's warm cache holds them), then every iteration blits
// the glyph of each character the layout placed onto a 1280 x 720 ARGB surface with alpha
// blending, at its page place.
// Items are glyphs: the characters of the message less its line feeds.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/blend_mode.h"
#include "display/text/text.h"
#include "figure_reporter.h"
#include "kit/draw.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/font.h"
#include "kit/font/face_lookup.h"
#include "kit/font/freetype_raster.h"
#include "kit/font/kit_font.h"
#include "kit/font/utf8_text.h"
#include "kit/graph.h"
#include "kit/window.h"

#ifdef KUV_HAVE_SDL2_TTF
#include <SDL.h>
#include <SDL_ttf.h>
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFontSize = 28;
constexpr int kAreaWidth = 1200;
constexpr int kTextX = 40;
constexpr int kTextY = 10;
constexpr uint32_t kClearColour = 0x000000;
constexpr const char* kFaceName = "ＭＳ ゴシック";
// The kit loads outline glyphs with these flags; the FreeType peer uses the same.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

// Original prose: a clockmaker of a harbour town and a clock that shows the way home.
constexpr const char* kMessage =
    "港町の外れに、小さな時計屋があった。店主の老人は毎朝六時に目を覚まし、窓"
    "を開けて潮の匂いを確かめてから、古い作業台の前に座る。棚には修理を待つ懐"
    "中時計が並び、どれも少しずつ違う音で時を刻んでいた。町の人々は、壊れた時"
    "計だけでなく、言葉にしにくい悩みも一緒に持ち込んだ。老人は黙って話を聞き"
    "、ねじを締め、油を差し、最後に「まだ動きますよ」とだけ言って時計を返すの"
    "だった。\n"
    "ある雨の日、見慣れない少女が店の戸を叩いた。肩まで濡れた髪から水が滴り、"
    "両手には布に包まれた何かを大事そうに抱えている。少女が布をほどくと、中か"
    "ら現れたのは、針が一本しかない不思議な置き時計だった。文字盤には数字の代"
    "わりに星座の絵が描かれ、裏蓋には見たことのない文字が刻まれている。「祖母"
    "の形見なんです。止まってしまって、誰にも直せないと言われました」と、少女"
    "は小さな声で言った。\n"
    "老人は眼鏡をかけ直し、時計をそっと手に取った。重さは見た目よりずっと軽く"
    "、耳を近づけると、奥のほうでかすかに何かが震えている。止まっているのでは"
    "ない、と老人は思った。この時計は、何かを待っているのだ。彼は少女に椅子を"
    "勧め、湯を沸かして温かい麦茶を出した。窓の外では雨脚が強くなり、港に停ま"
    "った漁船の帆柱が、灰色の空の下でゆっくりと揺れていた。\n"
    "それから三日間、老人は店を閉めて時計と向き合った。歯車は一つ残らず磨かれ"
    "、ばねには新しい油が差された。それでも針は動かない。四日目の夜明け前、老"
    "人はふと思い立って、時計を窓辺に置いてみた。雲の切れ間から最後の星が覗い"
    "たその瞬間、一本きりの針が、音もなく北を指して回り始めた。星の光を受けて"
    "、文字盤の星座が一つずつ淡く光っていく。老人は思わず息をのみ、しばらくの"
    "間、身じろぎもせずにそれを見つめていた。\n"
    "約束の日、少女は晴れ着姿で店にやって来た。老人が窓辺の時計を指さすと、少"
    "女は目を丸くし、それから泣き出しそうな顔で笑った。「祖母がよく言っていま"
    "した。この時計は時間ではなく、帰り道を教えてくれるのだと」。老人は頷き、"
    "裏蓋の文字の意味を尋ねた。少女は少し考えてから、「遠くへ行っても、星を見"
    "れば迷わない」という意味だと教えてくれた。代金を払おうとする少女に、老人"
    "は首を振った。「いいものを見せてもらった。それで十分です」。\n"
    "少女が去ったあと、店はいつもの静けさを取り戻した。けれども老人は、以前と"
    "は少しだけ違う気持ちで作業台に向かうようになった。壊れた時計の一つ一つが"
    "、誰かの帰り道を覚えているのかもしれない。そう思うと、小さなねじ一本にも"
    "、不思議な重みが感じられるのだった。夕暮れになると、老人は店の前に椅子を"
    "出し、海の向こうに最初の星が灯るのを待つ。港では漁から戻った船が次々と岸"
    "に着く。\n"
    "季節は巡り、町には新しい店がいくつもできた。駅前の大きな店では、電池で動"
    "く安い時計が山のように売られている。それでも時計屋の戸を叩く人は絶えなか"
    "った。祖父の腕時計を直してほしいという青年、結婚式の日に止まった柱時計を"
    "持ってきた夫婦、そして毎週のように同じ目覚まし時計を抱えてくる近所の男の"
    "子。老人は誰に対しても同じように丁寧に仕事をし、同じ言葉で時計を返した。"
    "「まだ動きますよ」。";

// One glyph as the layout placed it: its character, and its top-left in the text object.
struct Placed {
  uint32_t code = 0;
  int x = 0;
  int y = 0;
  int page = 0;  // the page draw that shows it
};

// One line as the layout made it: its text, and its top-left on the screen in page terms.
struct Line {
  std::string text;
  int x = 0;
  int y = 0;     // top of the line in the text object
  int page = 0;  // the page draw that shows it
};

struct Scene {
  Scene() {
    setenv("KUV_HEADLESS", "1", 1);
    SetGraphMode(kWidth, kHeight, 32);
    KitInit();
    screen = MakeScreen(kWidth, kHeight, false);
    SetupText();
    if (error.empty()) FindFaceFile();
    if (error.empty()) OpenFreeType();
#ifdef KUV_HAVE_SDL2_TTF
    if (error.empty()) OpenSdlTtf();
#endif
  }
  ~Scene() {
#ifdef KUV_HAVE_SDL2_TTF
    for (auto& [code, surface] : ttfGlyphs) SDL_FreeSurface(surface);
    if (ttfFont) TTF_CloseFont(ttfFont);
    if (sdlScreen) SDL_FreeSurface(sdlScreen);
    TTF_Quit();
#endif
    if (ftFace) FT_Done_Face(ftFace);
    if (ftLibrary) FT_Done_FreeType(ftLibrary);
    text.ReleaseFont();
    ClearFontCache();
    KitEnd();
  }

  void SetupText() {
    text.x = kTextX;
    text.y = kTextY;
    text.areaWidth = kAreaWidth;
    text.size = kFontSize;
    text.SetupFont();
    if (text.fontHandle == -1) {
      error = "the default face did not load";
      return;
    }
    text.SetText(kMessage);
    for (const TextSegment& s : text.segments) {
      if (s.kind == kSegmentGlyph) ++glyphs;
    }
    // The lines, in order of their tops; a character pulled back to the end of a line has that
    // line's top and follows its characters in the segments.
    std::map<int, size_t> lineOfTop;
    for (const TextSegment& s : text.segments) {
      if (s.kind != kSegmentGlyph) continue;
      auto [at, added] = lineOfTop.emplace(s.y, lines.size());
      if (added) lines.push_back(Line{"", s.x, s.y, 0});
      lines[at->second].text += s.text;
      placed.push_back(Placed{Utf8Run(s.text.c_str(), -1).Next(), s.x, s.y, 0});
    }
    if (lines.size() < 2) {
      error = "the message did not wrap into lines";
      return;
    }
    // As many lines to a page as fit whole below the text's top.
    const int pitch = lines[1].y - lines[0].y;
    const int linesPerPage = (kHeight - kTextY - kFontSize) / pitch + 1;
    pageHeight = pitch * linesPerPage;
    for (Line& line : lines) line.page = (line.y - lines[0].y) / pageHeight;
    for (Placed& glyph : placed) glyph.page = (glyph.y - lines[0].y) / pageHeight;
    pages = lines.back().page + 1;
    for (Utf8Run run(kMessage, -1); !run.Done();) {
      const uint32_t code = run.Next();
      if (code != '\n') codes.push_back(code);
    }
    const std::set<uint32_t> distinct(codes.begin(), codes.end());
    distinctList.assign(distinct.begin(), distinct.end());
    distinctCodes = distinctList.size();
    for (uint32_t code : distinctList) AppendUtf8(code, distinctText);
  }

  void FindFaceFile() {
    FaceSource source;
    if (!ResolveFaceName(kFaceName, &source) || source.registered >= 0) {
      error = "no face file for the default face";
      return;
    }
    faceFile = source.file;
    faceIndex = source.index;
  }

  void OpenFreeType() {
    if (FT_Init_FreeType(&ftLibrary) != 0 ||
        FT_New_Face(ftLibrary, faceFile.c_str(), faceIndex, &ftFace) != 0 ||
        FT_Set_Pixel_Sizes(ftFace, 0, kFontSize) != 0) {
      error = "FreeType cannot open the face";
    }
  }

  // A rendered glyph of the FreeType peer, kept for the draws.
  struct FtGlyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
  };

  // Each distinct character rendered once and kept; false when FreeType failed on one.
  bool RenderFtGlyphs() {
    ftGlyphs.clear();
    for (uint32_t code : distinctList) {
      if (FT_Load_Char(ftFace, code, kLoadFlags) != 0 ||
          FT_Render_Glyph(ftFace->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
      }
      const FT_GlyphSlot slot = ftFace->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      FtGlyph& glyph = ftGlyphs[code];
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(bitmap.width);
      glyph.rows = static_cast<int>(bitmap.rows);
      glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
      for (int row = 0; row < glyph.rows; ++row) {
        std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, glyph.width,
                    glyph.coverage.data() + static_cast<size_t>(row) * glyph.width);
      }
    }
    return true;
  }

  void ClearFtScreen() { ftScreen.assign(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u); }

  // Every placed glyph blended in white at its coverage, clipped to the screen.
  void DrawFtGlyphs() {
    const KitFont* font = FindKitFont(text.fontHandle);
    const int baseline = font && font->outline ? font->outline->baseline : kFontSize;
    for (const Placed& placedGlyph : placed) {
      const auto found = ftGlyphs.find(placedGlyph.code);
      if (found == ftGlyphs.end()) continue;
      const FtGlyph& glyph = found->second;
      const int left = kTextX + placedGlyph.x + glyph.left;
      const int top = kTextY + placedGlyph.y - placedGlyph.page * pageHeight + baseline - glyph.top;
      for (int row = std::max(0, -top); row < glyph.rows && top + row < kHeight; ++row) {
        const uint8_t* cover = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
        uint32_t* out = ftScreen.data() + static_cast<size_t>(top + row) * kWidth;
        for (int column = std::max(0, -left); column < glyph.width && left + column < kWidth;
             ++column) {
          const uint32_t a = cover[column];
          if (a == 0) continue;
          uint32_t& pixel = out[left + column];
          uint32_t blended = 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (pixel >> shift) & 255;
            blended |= (c + ((255 - c) * a + 127) / 255) << shift;
          }
          pixel = blended;
        }
      }
    }
  }

  // The screen cleared and the clear run: a frame's draws are recorded after it.
  void ClearKitScreen() const {
    SetDrawScreen(screen);
    ForgetBlendCache();
    SetBlendMode(0, 255);
    DrawBox(0, 0, kWidth, kHeight, kClearColour, 1);
    FindGraphToRead(screen);
  }

  // The draws recorded since the clear run, as when the frame is shown.
  const Graph* RunKitDraws() const { return FindGraphToRead(screen); }

  // The whole message, page by page, the text's time past its last character.
  void DrawPages() {
    for (int page = 0; page < pages; ++page) {
      text.Draw(0.0f, static_cast<float>(-page * pageHeight), INT32_MAX, 1.0f);
    }
  }

  // Every cached glyph gone: the text objects' fonts are deleted, their glyph caches with them.
  void DropFonts() {
    ClearFontCache();
    text.fontHandle = -1;
  }

  // Sum of the green channel over the screen: how much text colour was drawn.
  static int64_t Ink(const uint32_t* pixels, int stride) {
    int64_t sum = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        sum += (pixels[static_cast<size_t>(y) * stride + x] >> 8) & 255;
    }
    return sum;
  }

  int64_t KitInk() const {
    const Graph* g = RunKitDraws();
    return Ink(g->Row(0), g->Stride());
  }

#ifdef KUV_HAVE_SDL2_TTF
  void OpenSdlTtf() {
    if (TTF_Init() != 0) {
      error = "SDL_ttf cannot start";
      return;
    }
    ttfFont = TTF_OpenFontIndex(faceFile.c_str(), kFontSize, faceIndex);
    sdlScreen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!ttfFont || !sdlScreen) {
      error = "SDL_ttf cannot open the face";
      return;
    }
    // Each distinct character once, as the kit's warm cache holds it.
    const SDL_Color white{255, 255, 255, 255};
    for (uint32_t code : distinctList) {
      SDL_Surface* glyph = TTF_RenderGlyph32_Blended(ttfFont, code, white);
      if (!glyph) {
        error = "SDL_ttf cannot render a glyph";
        return;
      }
      SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_BLEND);
      ttfGlyphs.emplace(code, glyph);
    }
    // SDL_ttf puts a glyph's top at its ascent above the baseline; the kit's cell puts the
    // baseline at the font's own share of the cell. Both baselines are made to meet.
    const KitFont* font = FindKitFont(text.fontHandle);
    ttfShift = (font && font->outline ? font->outline->baseline : 0) - TTF_FontAscent(ttfFont);
  }

  void ClearSdlScreen() const {
    SDL_FillRect(sdlScreen, nullptr, 0xFF000000u | kClearColour);
  }

  void DrawSdlGlyphs() const {
    for (const Placed& glyph : placed) {
      const auto surface = ttfGlyphs.find(glyph.code);
      if (surface == ttfGlyphs.end()) continue;
      SDL_Rect at{kTextX + glyph.x, kTextY + glyph.y - glyph.page * pageHeight + ttfShift, 0, 0};
      SDL_BlitSurface(surface->second, nullptr, sdlScreen, &at);
    }
  }

  int64_t SdlInk() const {
    return Ink(static_cast<const uint32_t*>(sdlScreen->pixels), sdlScreen->pitch / 4);
  }

  TTF_Font* ttfFont = nullptr;
  std::map<uint32_t, SDL_Surface*> ttfGlyphs;
  SDL_Surface* sdlScreen = nullptr;
  int ttfShift = 0;
#endif

  int screen = -1;
  CText text;
  std::vector<Line> lines;
  std::vector<Placed> placed;
  std::vector<uint32_t> codes;  // the message's characters, line feeds left out
  std::vector<uint32_t> distinctList;
  std::string distinctText;  // each distinct character once, in UTF-8
  size_t distinctCodes = 0;
  int64_t glyphs = 0;
  int pageHeight = kHeight;
  int pages = 1;
  std::string faceFile;
  int faceIndex = 0;
  FT_Library ftLibrary = nullptr;
  FT_Face ftFace = nullptr;
  std::map<uint32_t, FtGlyph> ftGlyphs;
  std::vector<uint32_t> ftScreen;
  std::string error;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

Scene* ReadyScene(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return nullptr;
  }
  return &scene;
}

void CountGlyphs(benchmark::State& state, const Scene& scene) {
  state.SetItemsProcessed(state.iterations() * scene.glyphs);
  state.counters["glyphs"] = static_cast<double>(scene.glyphs);
  state.counters["distinct"] = static_cast<double>(scene.distinctCodes);
  state.counters["lines"] = static_cast<double>(scene.lines.size());
}

// The text object with its font ready and every glyph of the message cached.
void WarmUp(Scene& scene) {
  if (scene.text.fontHandle == -1) scene.text.SetupFont();
  scene.ClearKitScreen();
  scene.text.SetText(kMessage);
  scene.DrawPages();
  scene.RunKitDraws();
}

// Each iteration is a frame: the screen cleared, untimed (the peers clear nothing), then the
// text's draws recorded and run, timed. Without the clear the screen's record would only grow.
void NewKitFrame(benchmark::State& state, Scene& scene) {
  state.PauseTiming();
  scene.ClearKitScreen();
  state.ResumeTiming();
}

void BM_TextCold(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    NewKitFrame(state, *scene);
    scene->DropFonts();
    scene->text.SetupFont();
    scene->text.SetText(kMessage);
    scene->DrawPages();
    scene->RunKitDraws();
    benchmark::ClobberMemory();
  }
  CountGlyphs(state, *scene);
  if (scene->text.fontHandle == -1) state.SkipWithError("the font was not made again");
}
BENCHMARK(BM_TextCold)->Unit(benchmark::kMicrosecond);

// The peer of the cold cases: each distinct character rendered once, nothing kept.
void BM_FreeTypeDistinct(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  FT_Face face = scene->ftFace;
  for (auto _ : state) {
    for (uint32_t code : scene->distinctList) {
      if (FT_Load_Char(face, code, kLoadFlags) != 0 ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        state.SkipWithError("FreeType failed on a glyph");
        return;
      }
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  CountGlyphs(state, *scene);
}
BENCHMARK(BM_FreeTypeDistinct)->Unit(benchmark::kMicrosecond);

// The peer of the cold text: the same rendering, kept, and the same pixels drawn.
void BM_FreeTypeText(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    state.PauseTiming();
    scene->ClearFtScreen();
    state.ResumeTiming();
    if (!scene->RenderFtGlyphs()) {
      state.SkipWithError("FreeType failed on a glyph");
      return;
    }
    scene->DrawFtGlyphs();
    benchmark::ClobberMemory();
  }
  CountGlyphs(state, *scene);
  // Both sides draw the message once more onto a cleared screen: the text colour they put down
  // should come to about the same amount, or they did not draw the same thing.
  WarmUp(*scene);
  const double ratio = static_cast<double>(Scene::Ink(scene->ftScreen.data(), kWidth)) /
                       static_cast<double>(std::max<int64_t>(scene->KitInk(), 1));
  state.counters["ink/kit"] = ratio;
  if (ratio < 0.8 || ratio > 1.25) state.SkipWithError("FreeType and the kit drew different text");
}
BENCHMARK(BM_FreeTypeText)->Unit(benchmark::kMicrosecond);

void BM_GlyphsCold(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  for (auto _ : state) {
    scene->DropFonts();
    scene->text.SetupFont();
    // The width of the distinct characters renders each into the new font's cache.
    benchmark::DoNotOptimize(GetDrawStringWidthToHandle(
        scene->distinctText.c_str(), static_cast<int>(scene->distinctText.size()),
        scene->text.fontHandle, 0));
  }
  CountGlyphs(state, *scene);
  const KitFont* font = FindKitFont(scene->text.fontHandle);
  if (!font || font->cache.Count() != scene->distinctCodes) {
    state.SkipWithError("the kit did not render each character once");
  }
}
BENCHMARK(BM_GlyphsCold)->Unit(benchmark::kMicrosecond);

void BM_TextWarm(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  WarmUp(*scene);
  for (auto _ : state) {
    NewKitFrame(state, *scene);
    scene->text.SetText(kMessage);
    scene->DrawPages();
    scene->RunKitDraws();
    benchmark::ClobberMemory();
  }
  CountGlyphs(state, *scene);
}
BENCHMARK(BM_TextWarm)->Unit(benchmark::kMicrosecond);

void BM_TextDrawOnly(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  WarmUp(*scene);
  for (auto _ : state) {
    NewKitFrame(state, *scene);
    scene->DrawPages();
    scene->RunKitDraws();
    benchmark::ClobberMemory();
  }
  CountGlyphs(state, *scene);
}
BENCHMARK(BM_TextDrawOnly)->Unit(benchmark::kMicrosecond);

#ifdef KUV_HAVE_SDL2_TTF
void BM_SdlTtfGlyphs(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (!scene) return;
  scene->ClearSdlScreen();
  for (auto _ : state) {
    scene->DrawSdlGlyphs();
    benchmark::ClobberMemory();
  }
  CountGlyphs(state, *scene);
  // Both sides draw the message once more onto a cleared screen: the text colour they put down
  // should come to about the same amount, or they did not draw the same thing.
  WarmUp(*scene);
  scene->ClearKitScreen();
  scene->DrawPages();
  scene->ClearSdlScreen();
  scene->DrawSdlGlyphs();
  const double ratio = static_cast<double>(scene->SdlInk()) /
                       static_cast<double>(std::max<int64_t>(scene->KitInk(), 1));
  state.counters["ink/kit"] = ratio;
  if (ratio < 0.8 || ratio > 1.25) state.SkipWithError("SDL_ttf and the kit drew different text");
}
BENCHMARK(BM_SdlTtfGlyphs)->Unit(benchmark::kMicrosecond);
#endif

void PrintFigure(const FigureReporter& reporter, const char* name) {
  if (const auto f = reporter.Figure(name)) std::printf("%-32s %10.0f glyphs/s\n", name, *f);
}

// The peer's time over ours (above 1: ours is faster; 0.83 is ours taking 1.2 times as long).
void PrintRatio(const FigureReporter& reporter, const char* what, const char* ours,
                const char* peer, const char* goal) {
  const auto o = reporter.Figure(ours), p = reporter.Figure(peer);
  if (!o || !p || *p <= 0) return;
  std::printf("%s: %s / %s = %.2f, %s takes %.2f times as long (%s)\n", what, ours, peer, *o / *p,
              ours, *p / *o, goal);
}

void PrintFigures(const FigureReporter& reporter) {
  for (const char* name : {"BM_TextCold", "BM_FreeTypeText", "BM_GlyphsCold",
                           "BM_FreeTypeDistinct", "BM_TextWarm",
                           "BM_TextDrawOnly", "BM_SdlTtfGlyphs"}) {
    PrintFigure(reporter, name);
  }
  PrintRatio(reporter, "glyphs cold", "BM_GlyphsCold", "BM_FreeTypeDistinct",
             "goal: at most 1.2 times as long");
  PrintRatio(reporter, "text cold (with layout and the draws)", "BM_TextCold",
             "BM_FreeTypeText", "goal: at most 1.2 times as long");
  PrintRatio(reporter, "text cold against the rendering alone", "BM_TextCold",
             "BM_FreeTypeDistinct", "what the layout and the draws add");
  PrintRatio(reporter, "warm", "BM_TextWarm", "BM_SdlTtfGlyphs", "goal >= 1.0");
  PrintRatio(reporter, "draw only", "BM_TextDrawOnly", "BM_SdlTtfGlyphs", "the draws alone");
}

}  // namespace

int main(int argc, char** argv) {
  return RunAndPrintFigures(argc, argv, PrintFigures, ItemsPerSecond);
}

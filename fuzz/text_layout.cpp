// Arbitrary bytes as a message text of a text object on the solid-block test font in a small
// area: the layout must end with at most one segment per byte of text and every position held
// inside the pen's bounds; the draws at a few times (firing the actions on stand-in channels)
// and the typewriter reveal must end too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/fntf_writer.h"
#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/story_hosts.h"
#include "base/archive/archive_lz.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "display/screen_host.h"
#include "display/text/text.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/font.h"
#include "kit/graph.h"
#include "settings/save/game_data.h"

namespace {

struct Stage {
  std::string fontPath;
  CGameData gameData;
  CSE se;
  CHSE hse;
  CBGM bgm;
  CBackgroundSE backgroundSe;
  CBackgroundHSE backgroundHse;
  int32_t quakeFrames = 0;
  int32_t quakeAmplitude = 0;
  CAdvScript script;
  CAdvScript* scriptPointer = &script;

  Stage() {
    SetFontDataDecoder(ArchiveLzDecode);
    const char* folder = std::getenv("TMPDIR");
    fontPath = std::string(folder && *folder ? folder : "/tmp") + "/kuv_fuzz_text_" +
               std::to_string(::getpid()) + ".fntf";
    const std::vector<uint8_t> font = WriteTestFont(StandardTestFont());
    std::ofstream(fontPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()),
               static_cast<std::streamsize>(font.size()));
    InitGraph();
    SetDrawScreen(MakeScreen(64, 64, true));
    g_gameData = &gameData;
    g_soundHost.se = &se;
    g_soundHost.hse = &hse;
    g_soundHost.seCount = 1;
    g_soundHost.bgm = &bgm;
    g_soundHost.backgroundSe = &backgroundSe;
    g_soundHost.backgroundHse = &backgroundHse;
    g_screenHost.quakeFrames = &quakeFrames;
    g_screenHost.quakeAmplitude = &quakeAmplitude;
    g_advMain.script = &scriptPointer;
    InstallStoryHosts();
  }
};

bool InBounds(int32_t v) {
  return v >= -kDrawLimit && v <= kDrawLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  CText text;
  text.fontFile = stage->fontPath;
  text.size = 16;
  text.SetupFont();
  if (text.fontHandle == -1) std::abort();
  text.areaWidth = 60;
  text.areaHeight = 40;
  text.charWait = size % 4 == 0 ? 0 : 3;
  text.SetText(std::string(reinterpret_cast<const char*>(data), size));

  if (text.text.size() > CText::kMaxTextBytes || text.segments.size() > text.text.size()) {
    std::abort();
  }
  for (const TextSegment& s : text.segments) {
    if (!InBounds(s.x) || !InBounds(s.y) || !InBounds(s.yOffset)) std::abort();
  }
  if (!InBounds(text.textHeight)) std::abort();

  for (const int32_t time : {0, 7, 100, 100, INT32_MAX}) text.Draw(3.0f, 4.0f, time, 0.8f);
  text.DrawLines(0, 0, 50, 1.0f, false);
  text.DrawLines(0, 0, INT32_MAX, 1.0f, false);
  text.DrawString(0, 0, 1.0f);
  text.GetWidth();
  if (text.lineIndex > CText::kLineStrings) std::abort();
  g_pendingLogText.clear();
  return 0;
}

/*
 * The constructor does all the slow work once: it checks permission, fetches, cleans the text and
 * measures it in the chosen font. Each frame then only shifts two x positions and draws the same
 * rendered line at both. The measured width links these steps, since it sets both the copies'
 * spacing and the point where one wraps.
 */
#include "system/news/network_news.h"

#include <algorithm>

#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "kit/utf8_repair.h"
#include "net/bounded_http_stream_factory.h"
#include "net/network.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "system/system_host.h"

const char kNetworkNewsOfflineMessage[] =
    "現在ネットワークに接続していないため最新情報を取得できません　"
    "コンフィグでネットワーク設定をオンにするか、ネットワーク接続可能な環境でご利用ください";

namespace {

// The band: black at this opacity (of 255).
constexpr int32_t kBandAlpha = 100;
constexpr int32_t kBandPadding = 8;
constexpr int32_t kTextInset = 4;
constexpr int32_t kThickness = 4;

int32_t Bounded(int32_t value) {
  return std::clamp(value, -CNetworkNews::kPlaceBound, CNetworkNews::kPlaceBound);
}

}  // namespace

// Missing default settings forbid fetching, while a missing player configuration counts as
// networking left on.
bool NetworkNewsAllowed() {
  if (!g_defaultSettings || !g_defaultSettings->configDesign.enableNetworkConfig) return false;
  return g_globalConfig == nullptr || g_globalConfig->enableNetwork;
}

std::string NetworkNewsLine(const std::string& fetched) {
  std::string line = RepairUtf8(fetched);
  // Only ASCII control bytes are replaced, so multi-byte characters stay whole: "\r\n News\tA \n"
  // ends as "News A".
  for (char& c : line) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  line.erase(line.find_last_not_of(' ') + 1);
  line.erase(0, first);
  return line;
}

CNetworkNews::CNetworkNews(int32_t x, int32_t y, int32_t fontSize, const std::string& url)
    : Task(kPriority), size(Bounded(fontSize)) {
  kind = kKind;
  if (NetworkNewsAllowed()) {
    BoundedHttpStreamFactory::RegisterOnce();
    CNetwork network;
    text = NetworkNewsLine(network.FetchText(url));
  }
  // Refused permission, a failed fetch and an all-blank reply all arrive here as an empty string.
  if (text.empty()) text = kNetworkNewsOfflineMessage;

  if (size >= 1 && size <= 255) renderer.SetFontSize(size);
  renderer.thickness = kThickness;
  if (g_systemHost) {
    const std::string font = g_systemHost->MessageFontName();
    if (!font.empty()) renderer.fontName = font;
  }
  renderer.edgeColor = GetColor(1, 1, 1);
  renderer.edge = true;
  renderer.SetText(text);
  renderer.SetupFont();
  // Measured only after font, edge and text are set, because Update relies on this width.
  width = renderer.GetWidth();

  left = firstX = static_cast<float>(Bounded(x));
  top = static_cast<float>(Bounded(y));
  secondX = firstX + static_cast<float>(width + kGap);
}

CNetworkNews::~CNetworkNews() = default;

void CNetworkNews::Update() {
  // Each copy that has scrolled out on the left goes in behind the other.
  const float span = static_cast<float>(width + kGap);
  for (float* copyX : {&firstX, &secondX}) {
    *copyX -= kStep;
    // Two spans keep the order and gap: with width 400, a copy at -402 moves to 462, which is 32
    // past the other's end at 430.
    if (*copyX < -static_cast<float>(width)) *copyX += 2.0f * span;
  }
}

void CNetworkNews::Draw() {
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  const int32_t x0 = static_cast<int32_t>(left) + ox;
  const int32_t y0 = static_cast<int32_t>(top) + oy;
  SetBlendMode(0, kBandAlpha);
  DrawBox(x0, y0, x0 + screenWidth, y0 + size + kBandPadding, GetColor(0, 0, 0), 1);
  renderer.DrawString(firstX, top + static_cast<float>(kTextInset), 1.0f);
  renderer.DrawString(secondX, top + static_cast<float>(kTextInset), 1.0f);
}

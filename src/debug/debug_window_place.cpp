#include "debug/debug_window_place.h"

#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr float kLeft = 16.0f;
constexpr float kGap = 8.0f;
constexpr size_t kWindows = DebugWindowPlacer::kWindows;

// First sizes, by slot; the VOICE window's follows the display.
const std::array<ImVec2, kWindows> kSizes = {{
    {500.0f, 400.0f},  // LOG WINDOW
    {600.0f, 440.0f},  // LAYER INFORMAION
    {800.0f, 600.0f},  // Script View
    {400.0f, 440.0f},  // VARIABLE INFORMAION
    {400.0f, 440.0f},  // SYSTEM INFORMAION
    {800.0f, 440.0f},  // 基本設定
    {800.0f, 440.0f},  // 初期値設定
    {800.0f, 440.0f},  // FILEPACK
    {500.0f, 400.0f},  // GALLERY INFO WINDOW
    {500.0f, 400.0f},  // SCENE INFO WINDOW
    {500.0f, 400.0f},  // FILE CHECK INFO WINDOW
    {500.0f, 400.0f},  // FILE COPY WINDOW
    {0.0f, 0.0f},      // VOICE INFORMAION
}};

DebugWindowBox VoiceFirstBox(ImVec2 display) {
  return {ImVec2(128.0f, 128.0f), ImVec2(display.x * 0.5f, 120.0f)};
}

struct Box {
  float left, top, right, bottom;
  bool Meets(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

Box BodyOf(ImVec2 place, ImVec2 size) {
  return {place.x, place.y, place.x + size.x, place.y + size.y};
}

// The lines at the top of a window that must stay in sight: its title bar, and for the Script View
// also its menu bar and status line (with the window's padding before the status line).
Box HeadOf(DebugWindowSlot slot, ImVec2 place, ImVec2 size, float bar) {
  const float head = slot == DebugWindowSlot::kScriptView ? 3.0f * bar + kGap : bar;
  return {place.x, place.y, place.x + size.x, place.y + std::min(size.y, head)};
}

// From `start`, as far as the window still fits before `end`; at 0 when it cannot fit at all.
float Fit(float start, float size, float end) {
  return std::max(0.0f, std::min(start, end - size));
}

}  // namespace

DebugWindowBox DebugWindowOpenPlace(DebugWindowSlot slot, const DebugWindowBox* remembered,
                                    std::span<const ShownDebugWindow> shown, ImVec2 display,
                                    float bar) {
  if (slot == DebugWindowSlot::kVoice) return remembered ? *remembered : VoiceFirstBox(display);
  const DebugWindowBox voiceFirst = VoiceFirstBox(display);
  const Box voice = BodyOf(voiceFirst.place, voiceFirst.size);
  std::vector<Box> bodies;
  std::vector<Box> heads;
  for (const ShownDebugWindow& window : shown) {
    bodies.push_back(BodyOf(window.box.place, window.box.size));
    heads.push_back(HeadOf(window.slot, window.box.place, window.box.size, bar));
  }
  const auto meetsAny = [](const std::vector<Box>& boxes, const Box& box) {
    return std::ranges::any_of(boxes, [&](const Box& other) { return other.Meets(box); });
  };
  const auto hidesNoHead = [&](ImVec2 at, ImVec2 size) {
    return !meetsAny(heads, BodyOf(at, size));
  };
  if (remembered && hidesNoHead(remembered->place, remembered->size)) return *remembered;

  const float step = bar + kGap;
  const auto walk = [&](ImVec2 size, auto&& accepts) -> std::optional<ImVec2> {
    for (int row = 0; bar + kGap + static_cast<float>(row) * step + size.y <= display.y; ++row) {
      for (int column = 0; kLeft + static_cast<float>(column) * step + size.x <= display.x;
           ++column) {
        const ImVec2 at(kLeft + static_cast<float>(column) * step,
                        bar + kGap + static_cast<float>(row) * step);
        if (!HeadOf(slot, at, size, bar).Meets(voice) && accepts(at, size)) return at;
      }
    }
    return std::nullopt;
  };
  const auto meetsNoWindow = [&](ImVec2 at, ImVec2 size) {
    return !meetsAny(bodies, BodyOf(at, size));
  };
  const auto hidesNoHeadNorHidden = [&](ImVec2 at, ImVec2 size) {
    return hidesNoHead(at, size) && !meetsAny(bodies, HeadOf(slot, at, size, bar));
  };
  const auto best = [&](ImVec2 size) {
    std::optional<ImVec2> at = walk(size, meetsNoWindow);
    if (!at) at = walk(size, hidesNoHeadNorHidden);
    if (!at) at = walk(size, hidesNoHead);
    return at;
  };

  ImVec2 size = remembered ? remembered->size : kSizes[static_cast<size_t>(slot)];
  std::optional<ImVec2> at = best(size);
  if (!at && !remembered) {
    // Under the VOICE window with the height cut to what is left there (to half the first
    // height at least).
    const float left = display.y - voice.bottom - kGap;
    if (left < size.y && left >= size.y * 0.5f) {
      const ImVec2 cut(size.x, left);
      at = best(cut);
      if (at) size = cut;
    }
  }
  // On a crowded or small display: a head that meets no head, else a place no window has, else
  // a step down from the last held inside the display.
  if (!at) {
    at = walk(size, [&](ImVec2 p, ImVec2 s) { return !meetsAny(heads, HeadOf(slot, p, s, bar)); });
  }
  if (!at) {
    at = walk(size, [&](ImVec2 p, ImVec2) {
      return std::ranges::none_of(shown, [&](const ShownDebugWindow& window) {
        return window.box.place.x == p.x && window.box.place.y == p.y;
      });
    });
  }
  if (!at) {
    const float n = static_cast<float>(shown.size());
    at = ImVec2(Fit(kLeft + n * step, size.x, display.x),
                Fit(bar + kGap + n * step, size.y, display.y));
  }
  return {*at, size};
}

void DebugWindowPlacer::BeginDraw() {
  drawnBefore_ = drawnNow_;
  drawnNow_.fill(false);
}

bool DebugWindowPlacer::Begin(DebugWindowSlot slot, const char* title, bool* open,
                              ImGuiWindowFlags flags) {
  PlaceNext(slot, title);
  return ImGui::Begin(title, open, flags);
}

void DebugWindowPlacer::PlaceNext(DebugWindowSlot slot, const char* title) {
  const size_t k = static_cast<size_t>(slot);
  if (titles_[k] != title) titles_[k] = title;
  drawnNow_[k] = true;
  if (drawnBefore_[k]) return;
  // Shown: drawn before it in this frame, or in the last one.
  std::vector<ShownDebugWindow> shown;
  for (size_t j = 0; j < kWindows; ++j) {
    if (j == k || !(drawnNow_[j] || drawnBefore_[j])) continue;
    const ImGuiWindow* window = ImGui::FindWindowByName(titles_[j].c_str());
    if (window) shown.push_back({static_cast<DebugWindowSlot>(j), {window->Pos, window->Size}});
  }
  const ImGuiWindow* self = ImGui::FindWindowByName(title);
  const DebugWindowBox remembered =
      self ? DebugWindowBox{self->Pos, self->SizeFull} : DebugWindowBox{};
  // The menu bar and the title bars are one frame high.
  const DebugWindowBox box =
      DebugWindowOpenPlace(slot, self ? &remembered : nullptr, shown, ImGui::GetIO().DisplaySize,
                           ImGui::GetFrameHeight());
  ImGui::SetNextWindowPos(box.place);
  if (!self) ImGui::SetNextWindowSize(box.size);
}

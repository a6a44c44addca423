#include "debug/debug_window_place.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr float kLeft = 16.0f;
constexpr float kGap = 8.0f;
constexpr int kSlots = static_cast<int>(DebugWindowSlot::kFileCopy) + 1;

// First sizes, by slot.
const std::array<ImVec2, kSlots> kSizes = {{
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
}};

// The lines at the top of a window that must stay in sight: its title bar, and for the Script View
// also its menu bar and status line (with the window's padding before the status line).
float HeadHeight(int slot, float bar) {
  return slot == static_cast<int>(DebugWindowSlot::kScriptView) ? 3.0f * bar + kGap : bar;
}

struct Box {
  float left, top, right, bottom;
  bool Meets(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// From `start`, as far as the window still fits before `end`; at 0 when it cannot fit at all.
float Fit(float start, float size, float end) {
  return std::max(0.0f, std::min(start, end - size));
}

}  // namespace

DebugWindowFirstUse VoiceWindowFirstPlace(ImVec2 display) {
  return {ImVec2(128.0f, 128.0f), ImVec2(display.x * 0.5f, 120.0f)};
}

namespace {

using Places = std::array<DebugWindowFirstUse, kSlots>;

Places PlaceAll(ImVec2 display, float bar) {
  const float step = bar + kGap;
  const DebugWindowFirstUse voice = VoiceWindowFirstPlace(display);
  const Box voiceBox{voice.place.x, voice.place.y, voice.place.x + voice.size.x,
                     voice.place.y + voice.size.y};
  Places places{};
  std::array<Box, kSlots> heads{};
  for (int k = 0; k < kSlots; ++k) {
    ImVec2 size = kSizes[static_cast<size_t>(k)];
    const float head = HeadHeight(k, bar);
    const auto headAt = [&](ImVec2 at) { return Box{at.x, at.y, at.x + size.x, at.y + head}; };
    const auto walk = [&](auto&& accepts) {
      for (int row = 0; bar + kGap + static_cast<float>(row) * step + size.y <= display.y; ++row) {
        for (int column = 0; kLeft + static_cast<float>(column) * step + size.x <= display.x;
             ++column) {
          const ImVec2 at(kLeft + static_cast<float>(column) * step,
                          bar + kGap + static_cast<float>(row) * step);
          if (!headAt(at).Meets(voiceBox) && accepts(at)) return at;
        }
      }
      return ImVec2(-1.0f, -1.0f);
    };
    const auto before = [&](const auto& list) { return std::span(list.data(), k); };
    const auto hidesNoHead = [&](ImVec2 p) {
      const Box body{p.x, p.y, p.x + size.x, p.y + size.y};
      return std::ranges::none_of(before(heads), [&](const Box& h) { return h.Meets(body); });
    };
    // A place that hides no head placed before; failing that, the same under the VOICE window
    // with the height cut to what is left there (to half the first height at least); on a smaller
    // display one whose head meets none of them, else one no window before has taken, else the
    // old diagonal held inside the display.
    ImVec2 at = walk(hidesNoHead);
    if (at.x < 0.0f) {
      const float left = display.y - voiceBox.bottom - kGap;
      if (left < size.y && left >= size.y * 0.5f) {
        const ImVec2 first = size;
        size.y = left;
        at = walk(hidesNoHead);
        if (at.x < 0.0f) size = first;
      }
    }
    if (at.x < 0.0f) {
      at = walk([&](ImVec2 p) {
        return std::ranges::none_of(before(heads),
                                    [&](const Box& h) { return h.Meets(headAt(p)); });
      });
    }
    if (at.x < 0.0f) {
      at = walk([&](ImVec2 p) {
        return std::ranges::none_of(before(places), [&](const DebugWindowFirstUse& q) {
          return q.place.x == p.x && q.place.y == p.y;
        });
      });
    }
    if (at.x < 0.0f) {
      at = ImVec2(Fit(kLeft + static_cast<float>(k) * step, size.x, display.x),
                  Fit(bar + kGap + static_cast<float>(k) * step, size.y, display.y));
    }
    places[static_cast<size_t>(k)] = {at, size};
    heads[static_cast<size_t>(k)] = headAt(at);
  }
  return places;
}

}  // namespace

DebugWindowFirstUse DebugWindowFirstPlace(DebugWindowSlot slot, ImVec2 display, float bar) {
  // Worked out once for each display size and font.
  static ImVec2 lastDisplay(-1.0f, -1.0f);
  static float lastBar = -1.0f;
  static Places places;
  if (display.x != lastDisplay.x || display.y != lastDisplay.y || bar != lastBar) {
    places = PlaceAll(display, bar);
    lastDisplay = display;
    lastBar = bar;
  }
  return places[static_cast<size_t>(slot)];
}

void SetNextDebugWindowFirstUse(DebugWindowSlot slot) {
  // The menu bars and the title bars are one frame high.
  const DebugWindowFirstUse first =
      DebugWindowFirstPlace(slot, ImGui::GetIO().DisplaySize, ImGui::GetFrameHeight());
  ImGui::SetNextWindowPos(first.place, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(first.size, ImGuiCond_FirstUseEver);
}

void SetNextVoiceWindowFirstUse() {
  const DebugWindowFirstUse first = VoiceWindowFirstPlace(ImGui::GetIO().DisplaySize);
  ImGui::SetNextWindowPos(first.place, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(first.size, ImGuiCond_FirstUseEver);
}

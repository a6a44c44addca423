// SYSTEM INFORMAION: processor load, memory and frame rate over the last samples, and counts of
// the running game.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "base/task.h"
#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "display/screen_host.h"
#include "io/button_host.h"
#include "io/input.h"
#include "kit/process_sampler.h"
#include "kit/system.h"

namespace {

// The test against this is strict, so with whole milliseconds a sample is taken after 100 ms at
// the earliest.
constexpr int32_t kSampleIntervalMs = 99;
constexpr float kPlotHeight = 60.0f;
constexpr int kPlottedSamples = 100;
// The kinds counted for the BUTTON and LAYER rows.
constexpr int32_t kButtonKind = 1;
constexpr int32_t kLayerKind = 53;

// Drops one value for each one added, so a history keeps the length it was given elsewhere. It
// must not be empty: pop_front on an empty deque is undefined.
template <typename T>
void Push(std::deque<T>& history, T value) {
  history.pop_front();
  history.push_back(value);
}

// Copies from the front, the end Push drops from, and stops after kPlottedSamples values or at the
// end of a shorter history. ImGui's plots take a float array, hence the conversion.
template <typename T>
std::vector<float> Oldest(const std::deque<T>& history, float divisor = 1.0f) {
  std::vector<float> values;
  values.reserve(kPlottedSamples);
  for (size_t i = 0; i < history.size() && values.size() < kPlottedSamples; ++i) {
    values.push_back(static_cast<float>(history[i]) / divisor);
  }
  return values;
}

// Moves on two columns, so it belongs between Columns(2) and Columns(1) and leaves the next row at
// the first column. The values go through a variadic call: their types must match the format
// exactly, which is why callers cast.
void Row(const char* label, const char* format, auto... values) {
  ImGui::TextUnformatted(label);
  ImGui::NextColumn();
  ImGui::Text(format, values...);
  ImGui::NextColumn();
}

}  // namespace

// Sampling happens here, before the window is drawn, so the histories move on while the window is
// collapsed but stand still while it is closed.
void CDebugSystem::DrawSystemInfo() {
  if (!systemWindowOpen) return;
  const int32_t now = GetNowCount();
  if (!loadSampler) {
    loadSampler = std::make_unique<PdhSampler>();
    // Elapsed time is 0 on this first call, so the first sample waits for a full interval.
    lastSampleTime = now;
  }
  ++framesSinceSample;
  const int32_t elapsed = now - lastSampleTime;
  if (elapsed > kSampleIntervalMs) {
    PdhSampler& sampler = *loadSampler;
    // After a failure nothing more is collected, yet the histories still advance with the values
    // the sampler holds.
    if (!sampler.failed) sampler.Collect();
    // 6 frames in 100 ms give 6 * 1000 / 100 = 60. The interval test also keeps the divisor above
    // 0.
    Push(fpsHistory, static_cast<double>(framesSinceSample) * 1000.0 / elapsed);
    // The load is spread over the processors: 200 with 8 of them is stored as 25. The lower bound
    // of 1 avoids dividing by a count of 0.
    Push(cpuHistory, sampler.cpuPercent / std::max(1, sampler.processorCount));
    // Kept in KB so that the number fits 32 bits; the drawing below divides by 1024 once more for
    // MB.
    Push(memoryHistory, static_cast<int32_t>(sampler.memoryBytes / 1024));
    framesSinceSample = 0;
    lastSampleTime = now;
  }

  if (windowPlacer.Begin(DebugWindowSlot::kSystem, "SYSTEM INFORMAION", &systemWindowOpen)) {
    ImGui::PushItemWidth(-1.0f);
    char overlay[64];
    const std::vector<float> cpu = Oldest(cpuHistory);
    std::snprintf(overlay, sizeof overlay, "CPU %.2f %%", cpuHistory.back());
    ImGui::PlotHistogram("##CPU", cpu.data(), static_cast<int>(cpu.size()), 0, overlay, 0.0f,
                         100.0f, ImVec2(0.0f, kPlotHeight));
    // 524288 KB becomes 512 MB. A negative entry is raised to 0 before the cast, which would
    // otherwise turn it into a huge unsigned number.
    const uint32_t newestMb = static_cast<uint32_t>(std::max(0, memoryHistory.back() / 1024));
    // Only ever raised here, and used as the top of the plot, so the bars shrink when a new
    // maximum is reached.
    memoryMaximum = std::max(memoryMaximum, newestMb);
    const std::vector<float> memory = Oldest(memoryHistory, 1024.0f);
    std::snprintf(overlay, sizeof overlay, "MEMORY %d MB (MAX %dMB)", static_cast<int>(newestMb),
                  static_cast<int>(memoryMaximum));
    ImGui::PlotHistogram("##MEMORY", memory.data(), static_cast<int>(memory.size()), 0, overlay,
                         0.0f, static_cast<float>(memoryMaximum), ImVec2(0.0f, kPlotHeight));
    const std::vector<float> fps = Oldest(fpsHistory);
    // Adding 0.5 before the cast rounds to the nearest whole number: 59.7 shows as 60.
    std::snprintf(overlay, sizeof overlay, "FPS %d", static_cast<int>(fpsHistory.back() + 0.5));
    ImGui::PlotLines("##FPS", fps.data(), static_cast<int>(fps.size()), 0, overlay, 0.0f, 60.0f,
                     ImVec2(0.0f, kPlotHeight));
    ImGui::PopItemWidth();

    ImGui::Columns(2, nullptr, true);
    Row("CPU CORE", "%d", loadSampler->processorCount);
    Row("MEMORY", "%d MB", static_cast<int>(loadSampler->totalMemory / 1024 / 1024));
    const CAdvScript* host = g_advMain.script ? *g_advMain.script : nullptr;
    const double backlogBytes = host && host->backlogWindow
                                    ? static_cast<double>(host->backlogWindow->KeptSnapshotBytes())
                                    : 0.0;
    Row("BACKLOG JUMP", "%.2f MB", backlogBytes / 1048576.0);
    Row("TASK", "%d", static_cast<int>(g_taskCount));
    Row("", "%.2fMB/%.2f MB", static_cast<double>(g_taskSizeTotal) / 1048576.0,
        static_cast<double>(kTaskHeapCapacity) / 1048576.0);
    Row("BUTTON", "%d", static_cast<int>(CountTasksOfKind(kButtonKind)));
    Row("LAYER", "%d", static_cast<int>(CountTasksOfKind(kLayerKind)));
    // The camera comes from a callback that may be unset; a default ScreenCamera stands in then.
    // The mouse is shown relative to it: mouse 700 with camera x 100 reads 600.
    const ScreenCamera camera = g_screenHost.camera ? g_screenHost.camera() : ScreenCamera{};
    const CInput* input = g_buttonHost.input;
    Row("MOUSE", "%d,%d", input ? input->mouseX - static_cast<int>(camera.x) : 0,
        input ? input->mouseY - static_cast<int>(camera.y) : 0);
    ImGui::Columns(1);
  }
  ImGui::End();
}

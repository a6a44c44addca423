// LAYER INFORMAION: each layer of the story as a small picture of its work surface with its
// placement beside it.
#include <imgui.h>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "display/surface.h"
#include "io/imgui_backend.h"

// Draws nothing while the window's flag is off, and can itself turn a layer without a surface into
// one that has one.
void CDebugSystem::DrawLayerInfo() {
  if (!layerWindowOpen) return;
  if (windowPlacer.Begin(DebugWindowSlot::kLayer, "LAYER INFORMAION", &layerWindowOpen)) {
    // The link and the pointer it leads to may each be null; the loop then ends before its first
    // slot and the window stays empty.
    const CAdvScript* host = g_advMain.script ? *g_advMain.script : nullptr;
    for (int32_t slot = 0; host && slot < static_cast<int32_t>(kLayerSlots); ++slot) {
      CAdvLayer* layer = host->GetLayer(slot);
      if (!layer) continue;
      if (!layer->workSurface) {
        // Shown from the next frame, once the layer has drawn into it.
        layer->EnsureScreenSurface();
        continue;
      }
      const CSurface& surface = *layer->workSurface;
      // The picture is a sixth of the surface in both directions, so its shape is kept: 1280 by
      // 720 is shown at about 213 by 120.
      ImGui::Image(ImGuiTextureIdFromGraph(surface.graph),
                   ImVec2(static_cast<float>(surface.width) / 6.0f,
                          static_cast<float>(surface.height) / 6.0f),
                   ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1), ImVec4(1, 1, 1, 1));
      ImGui::SameLine();
      ImGui::Text(
          "LAYER:%d \nFILENAME:%s\nX:%d Y:%d Z:%d SX:%.02f SY:%.02f CX:%d,CY:%d\nPRIORITY:%.02f",
          slot, layer->GetFileName().c_str(),
          static_cast<int>(layer->baseX + layer->positionX + layer->moveOffsetX),
          static_cast<int>(layer->baseY + layer->positionY + layer->moveOffsetY),
          static_cast<int>(layer->baseZ + layer->depthZ),
          static_cast<double>(layer->scaleX + layer->scaleOffsetX),
          static_cast<double>(layer->scaleY + layer->scaleOffsetY), static_cast<int>(layer->pivotX),
          static_cast<int>(layer->pivotY), static_cast<double>(layer->GetPriority()));
      ImGui::Separator();
    }
  }
  // Runs whether or not Begin returned true, as ImGui wants an End for a collapsed window too.
  ImGui::End();
}

// The music room and the extra menu draw their ImGui windows into a screen of their own and show
// that picture, faded and zoomed while they open or close.
#pragma once

#include <cstdint>

class CSurface;

// Renders this frame's ImGui output into the screen: only inside an ImGui frame that has not been
// rendered yet. False when nothing was rendered (the screen keeps its last picture).
bool RenderImGuiFrameInto(CSurface& screen);
// Unscaled at the draw offset when `settled`, else scaled by `zoom` about the screen centre at
// `alpha` (0..1).
void DrawImGuiScreenPicture(CSurface& screen, bool settled, float zoom, float alpha);
// ImGui's navigation highlight, pulsing black with the counter (about 31 frames a beat).
void PulseImGuiNavHighlight(int32_t counter);

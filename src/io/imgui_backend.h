// Dear ImGui on the kit: feeds it the frame's input (and takes that input from the game while
// ImGui uses it), starts its frames and draws what it produced with indexed 2D primitives.
// ImGui texture ids are kit graph handles plus 1, so id 0 stands for "no graph".
#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "kit/draw.h"

class CInput;

// Vertex and index blocks, grown on demand with slack and never shrunk.
extern VERTEX2D* imguiVertexBuffer;
extern int32_t imguiVertexCapacity;
extern uint16_t* imguiIndexBuffer;
extern int32_t imguiIndexCapacity;
// The font atlas as a graph; -1 until made.
extern int32_t imguiFontGraph;
// Microsecond count at the previous frame start; 0 before the first frame.
extern int64_t imguiLastCount;
// Wheel movement still to be handed to ImGui over the next frames.
extern float imguiWheelCarry;

inline ImTextureID ImGuiTextureIdFromGraph(int graph) {
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(graph) + 1);
}
inline int ImGuiGraphFromTextureId(ImTextureID id) {
  return static_cast<int>(reinterpret_cast<intptr_t>(id) - 1);
}

// Points ImGui's named keys at the kit's key codes (Page Up, Page Down, Insert unmapped).
void ImGuiBackendSetKeyMap();
// True while ImGui has a window under the mouse or an active item, as its last frame left it.
// Game controls ignore the mouse then.
bool ImGuiBackendHoldsMouse();
// Hands ImGui this frame's input.
void ImGuiBackendUpdateInput(const CInput& input);
// Makes the texture of ImGui's font atlas, unless it has one; a failure is tried again at the
// next frame. The atlas is a large picture (tens of milliseconds to convert), so the program
// makes it where it loads the fonts rather than in a frame.
void ImGuiBackendMakeFontTexture();
// Makes the font texture when it has none yet, sets the display size from the kit's draw area, the
// frame time and the modifier keys, then starts the ImGui frame.
void ImGuiBackendNewFrame();
// A window ImGui draws in its current frame (or drew in its last one, between frames) lies under
// the point; tooltips and other windows that take no mouse input do not count.
bool ImGuiBackendWindowAt(int32_t x, int32_t y);
// After ImGuiBackendNewFrame, and again once this frame's windows are drawn: while ImGui wants
// the mouse (or a window lies under the pointer) or the keyboard (or a window types), the game's
// own input of the frame loses it (the pointer position and Home stay); under an ImGui screen the
// game gets nothing.
void ImGuiBackendTakeInput(CInput& input, bool imguiScreenOpen);
// Draws one frame of ImGui output onto the current draw screen, one indexed draw per command
// clipped to its rectangle. The blend mode is the caller's (plain alpha).
void ImGuiBackendRender(const ImDrawData* drawData);
// ImGui::Render followed by ImGuiBackendRender of its draw data.
void ImGuiBackendRenderFrame();
// Whether an ImGui frame has begun and not yet ended: widgets may be submitted only then, and the
// main object begins one on updating frames alone.
bool ImGuiBackendInFrame();
// Frees the blocks and the font texture; run before the ImGui context is destroyed.
void ImGuiBackendRelease();
// Deletes the texture made of the current font atlas; the next frame makes one of the atlas
// then in place.
void ImGuiBackendReleaseFontTexture();

// An animated on/off switch, one layout item at the cursor; a click flips *value. The label is
// only the id: callers draw their caption beside it.
void ImGuiToggleSwitch(const char* labelId, bool* value);

// Makes the atlas rasterise with FreeType, which refuses what it cannot read in a damaged font;
// ImGui's own reader (stb_truetype) trusts every offset in the file, CFF data above all.
void ImGuiBackendUseFreeTypeBuilder(ImFontAtlas& atlas);
// Reads a game-data file whole into memory from ImGui's allocator (IM_FREE releases it). Null
// on failure; *outSize is 0 then.
void* ImGuiBackendLoadFile(const char* name, size_t* outSize);
// Adds a font read with ImGuiBackendLoadFile to ImGui's atlas, which it makes rasterise with
// FreeType; the atlas owns (and frees) the bytes. Null when the file cannot be read or is not a
// font.
ImFont* ImGuiBackendAddFontFile(const char* name, float sizePixels,
                                const ImFontConfig* config = nullptr,
                                const ImWchar* glyphRanges = nullptr);
// The same for an atlas that is not (yet) ImGui's.
ImFont* ImGuiBackendAddFontFile(ImFontAtlas& atlas, const char* name, float sizePixels,
                                const ImFontConfig* config, const ImWchar* glyphRanges);

#include "io/imgui_backend.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

#include "io/input.h"
#include "kit/file.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/soft_image.h"
#include "kit/system.h"

static_assert(sizeof(ImDrawIdx) == sizeof(uint16_t), "the kit draws with 16-bit indices");

VERTEX2D* imguiVertexBuffer = nullptr;
int32_t imguiVertexCapacity = 5000;
uint16_t* imguiIndexBuffer = nullptr;
int32_t imguiIndexCapacity = 10000;
int32_t imguiFontGraph = -1;
int64_t imguiLastCount = 0;
float imguiWheelCarry = 0.0f;

namespace {

constexpr int32_t kVertexSlack = 5000;
constexpr int32_t kIndexSlack = 10000;
// One wheel notch moves ImGui by this much in its frame; the rest follows, shrinking by
// kWheelDecay each frame.
constexpr float kWheelStep = 0.125f;
constexpr float kWheelDecay = 1.1f;
constexpr float kFirstFrameSeconds = 1.0f / 60.0f;
// ImGui refuses a frame time of 0 (two frames in the same microsecond, or a stopped clock).
constexpr float kShortestFrameSeconds = 1.0f / 1000000.0f;

// Makes sure the block holds `needed` items: kept when large enough, else replaced by a fresh
// block with slack (old contents are not kept). False when the allocation failed.
template <typename T>
bool EnsureBlock(T*& block, int32_t& capacity, int64_t needed, int32_t slack) {
  if (block && capacity >= needed) return true;
  if (block) DxFree(block);
  block = nullptr;
  const int64_t wanted = needed + slack;
  if (wanted > INT32_MAX) return false;
  block = static_cast<T*>(DxAlloc(static_cast<size_t>(wanted) * sizeof(T)));
  if (!block) return false;
  capacity = static_cast<int32_t>(wanted);
  return true;
}

VERTEX2D ToKitVertex(const ImDrawVert& v) {
  VERTEX2D out;
  out.x = v.pos.x;
  out.y = v.pos.y;
  out.z = 0.0f;
  out.rhw = 1.0f;
  // ImGui packs red in the lowest byte.
  out.r = static_cast<uint8_t>(v.col >> IM_COL32_R_SHIFT);
  out.g = static_cast<uint8_t>(v.col >> IM_COL32_G_SHIFT);
  out.b = static_cast<uint8_t>(v.col >> IM_COL32_B_SHIFT);
  out.a = static_cast<uint8_t>(v.col >> IM_COL32_A_SHIFT);
  out.u = v.uv.x;
  out.v = v.uv.y;
  return out;
}

// Clip rectangles are floats; far-off values must not overflow the int conversion.
int ClipCoordinate(float v) {
  return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
}

}  // namespace

void ImGuiBackendMakeFontTexture() {
  if (!ImGui::GetCurrentContext() || imguiFontGraph != -1) return;
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* alpha = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsAlpha8(&alpha, &width, &height);
  if (!alpha) return;
  const int softImage = MakeARGB8ColorSoftImage(width, height);
  if (softImage < 0) return;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      DrawPixelSoftImage(softImage, x, y, 255, 255, 255, alpha[static_cast<size_t>(y) * width + x]);
    }
  }
  const int graph = CreateGraphFromSoftImage(softImage);
  DeleteSoftImage(softImage);
  if (graph < 0) return;  // tried again next frame
  GraphFilter(graph, kGraphFilterPremulAlpha);
  imguiFontGraph = graph;
  io.Fonts->SetTexID(ImGuiTextureIdFromGraph(graph));
  // The glyphs live on in the texture: the atlas's own copy of them and the font files it was
  // rasterised from (a CJK collection is tens of megabytes) are let go.
  if (!io.Fonts->Locked) {
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
  }
}

namespace {

bool KeyDown(int key1, int key2) {
  return CheckHitKey(key1) || CheckHitKey(key2);
}

}  // namespace

void ImGuiBackendSetKeyMap() {
  int* map = ImGui::GetIO().KeyMap;
  map[ImGuiKey_Tab] = kKeyTab;
  map[ImGuiKey_LeftArrow] = kKeyLeft;
  map[ImGuiKey_RightArrow] = kKeyRight;
  map[ImGuiKey_UpArrow] = kKeyUp;
  map[ImGuiKey_DownArrow] = kKeyDown;
  map[ImGuiKey_Home] = kKeyHome;
  map[ImGuiKey_End] = kKeyEnd;
  map[ImGuiKey_Delete] = kKeyDelete;
  map[ImGuiKey_Backspace] = kKeyBack;
  map[ImGuiKey_Space] = kKeySpace;
  map[ImGuiKey_Enter] = kKeyReturn;
  map[ImGuiKey_Escape] = kKeyEscape;
  map[ImGuiKey_A] = kKeyA;
  map[ImGuiKey_C] = kKeyC;
  map[ImGuiKey_V] = kKeyV;
  map[ImGuiKey_X] = kKeyX;
  map[ImGuiKey_Y] = kKeyY;
  map[ImGuiKey_Z] = kKeyZ;
}

bool ImGuiBackendHoldsMouse() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  if (!context) return false;
  return ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) || context->ActiveId != 0;
}

void ImGuiBackendUpdateInput(const CInput& input) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(static_cast<float>(input.mouseX), static_cast<float>(input.mouseY));
  const uint32_t mouseButtons = input.UnblockedMouseButtons();
  io.MouseDown[0] = (mouseButtons & InputMouseLeft) != 0;
  io.MouseDown[1] = (mouseButtons & InputMouseRight) != 0;
  io.MouseDown[2] = (mouseButtons & InputMouseMiddle) != 0;

  const float step = input.wheel * kWheelStep + imguiWheelCarry;
  io.MouseWheel += step;
  imguiWheelCarry = step / kWheelDecay;

  const char* keys = input.UnblockedKeys();
  for (int k = 0; k < 256; ++k) io.KeysDown[k] = keys[k] != 0;

  // Navigation follows the keyboard and the pad only: the decide and cancel that a mouse click
  // makes reach ImGui as the click itself, and read as navigation they would also validate (and
  // so leave) a text field the click has just entered.
  auto nav = [&](ImGuiNavInput_ which, uint32_t bit) {
    io.NavInputs[which] = (input.padBits & bit) ? 1.0f : 0.0f;
  };
  nav(ImGuiNavInput_Activate, InputDecide);
  nav(ImGuiNavInput_Cancel, InputCancel);
  nav(ImGuiNavInput_DpadLeft, InputLeft);
  nav(ImGuiNavInput_DpadRight, InputRight);
  nav(ImGuiNavInput_DpadUp, InputUp);
  nav(ImGuiNavInput_DpadDown, InputDown);
}

bool ImGuiBackendWindowAt(int32_t x, int32_t y) {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  if (!context) return false;
  const ImVec2 point(static_cast<float>(x), static_cast<float>(y));
  for (const ImGuiWindow* window : context->Windows) {
    if (!window->Active || window->Hidden || window->IsFallbackWindow ||
        (window->Flags & ImGuiWindowFlags_NoMouseInputs) != 0) {
      continue;
    }
    if (window->Rect().Contains(point)) return true;
  }
  return false;
}

void ImGuiBackendTakeInput(CInput& input, bool imguiScreenOpen) {
  // NewFrame judged its wishes on the windows of the frame before; a window drawn for the first
  // time this frame (the overlay shown again, a menu bar that was hidden) holds what lies under
  // it from this frame on, and keys a window took for typing stay its own.
  const ImGuiIO& io = ImGui::GetIO();
  const bool overWindow = ImGuiBackendWindowAt(input.mouseX, input.mouseY);
  // A click gives the window under it the keyboard as the frame ends: keys that come with the
  // click are the window's too.
  const bool clicked = io.MouseClicked[0] || io.MouseClicked[1] || io.MouseClicked[2];
  const bool mouse = io.WantCaptureMouse || imguiScreenOpen || overWindow;
  const bool keys = io.WantCaptureKeyboard || io.WantTextInput || imguiScreenOpen ||
                    input.keysSuspended || (overWindow && clicked);
  input.TakeForImGui(mouse, keys);
  // Under an ImGui screen every key and button is the screen's, Home and the pad too.
  if (imguiScreenOpen) input.ClearDeviceInput();
}

void ImGuiBackendNewFrame() {
  ImGuiIO& io = ImGui::GetIO();
  ImGuiBackendMakeFontTexture();

  KitRect area{0, 0, 0, 0};
  GetDrawArea(&area);
  io.DisplaySize = ImVec2(static_cast<float>(area.right - area.left),
                          static_cast<float>(area.bottom - area.top));

  const int64_t now = GetNowHiPerformanceCount();
  if (imguiLastCount == 0) {
    io.DeltaTime = kFirstFrameSeconds;
  } else {
    const float seconds = static_cast<float>(now - imguiLastCount) / 1000000.0f;
    io.DeltaTime = std::max(seconds, kShortestFrameSeconds);
  }
  imguiLastCount = now;

  io.KeyCtrl = KeyDown(kKeyLeftControl, kKeyRightControl);
  io.KeyShift = KeyDown(kKeyLeftShift, kKeyRightShift);
  io.KeyAlt = KeyDown(kKeyLeftAlt, kKeyRightAlt);

  ImGui::NewFrame();
}

void ImGuiBackendRender(const ImDrawData* drawData) {
  if (!drawData || drawData->DisplaySize.x <= 0.0f || drawData->DisplaySize.y <= 0.0f) return;

  // Sized from the lists themselves, so the copy below can never pass the blocks' ends.
  int64_t totalVertices = 0, totalIndices = 0;
  for (int n = 0; n < drawData->CmdListsCount; ++n) {
    totalVertices += drawData->CmdLists[n]->VtxBuffer.Size;
    totalIndices += drawData->CmdLists[n]->IdxBuffer.Size;
  }
  if (!EnsureBlock(imguiVertexBuffer, imguiVertexCapacity, totalVertices, kVertexSlack)) return;
  if (!EnsureBlock(imguiIndexBuffer, imguiIndexCapacity, totalIndices, kIndexSlack)) return;

  VERTEX2D* vertexOut = imguiVertexBuffer;
  uint16_t* indexOut = imguiIndexBuffer;
  for (int n = 0; n < drawData->CmdListsCount; ++n) {
    const ImDrawList* list = drawData->CmdLists[n];
    for (const ImDrawVert& v : list->VtxBuffer) *vertexOut++ = ToKitVertex(v);
    if (list->IdxBuffer.Size > 0) {
      std::memcpy(indexOut, list->IdxBuffer.Data, list->IdxBuffer.Size * sizeof(uint16_t));
      indexOut += list->IdxBuffer.Size;
    }
  }

  KitRect saved{0, 0, 0, 0};
  GetDrawArea(&saved);
  int64_t vertexStart = 0, indexStart = 0;
  for (int n = 0; n < drawData->CmdListsCount; ++n) {
    const ImDrawList* list = drawData->CmdLists[n];
    // A list's indices count from its own first vertex.
    const int64_t listIndexEnd = indexStart + list->IdxBuffer.Size;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker, not a function.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
      } else if (indexStart + cmd.ElemCount <= listIndexEnd) {
        SetDrawArea(ClipCoordinate(cmd.ClipRect.x), ClipCoordinate(cmd.ClipRect.y),
                    ClipCoordinate(cmd.ClipRect.z), ClipCoordinate(cmd.ClipRect.w));
        uint16_t* indices = imguiIndexBuffer + indexStart;
        const int count = static_cast<int>(cmd.ElemCount);
        // Only the vertices the command's indices reach are handed over (a deferred draw
        // copies them), its indices counted from the first of them.
        int lowest = list->VtxBuffer.Size, highest = -1;
        for (int i = 0; i < count; ++i) {
          lowest = std::min<int>(lowest, indices[i]);
          highest = std::max<int>(highest, indices[i]);
        }
        const int first = std::min(lowest, list->VtxBuffer.Size);
        const int end = std::clamp(highest + 1, first, list->VtxBuffer.Size);
        if (first > 0) {
          for (int i = 0; i < count; ++i) indices[i] = static_cast<uint16_t>(indices[i] - first);
        }
        DrawPrimitiveIndexed2D(imguiVertexBuffer + vertexStart + first, end - first, indices, count,
                               kPrimTriangleList, ImGuiGraphFromTextureId(cmd.TextureId), 1);
      }
      indexStart += cmd.ElemCount;
    }
    // Commands that claimed more indices than the list holds must not shift the next list.
    indexStart = listIndexEnd;
    vertexStart += list->VtxBuffer.Size;
  }
  SetDrawArea(saved.left, saved.top, saved.right, saved.bottom);
}

void ImGuiBackendRenderFrame() {
  ImGui::Render();
  ImGuiBackendRender(ImGui::GetDrawData());
}

bool ImGuiBackendInFrame() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  return context && context->WithinFrameScope;
}

void ImGuiBackendRelease() {
  if (imguiVertexBuffer) DxFree(imguiVertexBuffer);
  if (imguiIndexBuffer) DxFree(imguiIndexBuffer);
  imguiVertexBuffer = nullptr;
  imguiIndexBuffer = nullptr;
  ImGuiBackendReleaseFontTexture();
}

void ImGuiBackendReleaseFontTexture() {
  if (ImGui::GetCurrentContext()) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas->TexID) {
      DeleteGraph(ImGuiGraphFromTextureId(atlas->TexID));
      atlas->SetTexID(nullptr);
    }
  }
  imguiFontGraph = -1;
}

// The ImGui back end: frames drawn through the kit, the vertex and index blocks, texture ids,
// frame time, wheel smoothing and taking the game's input while ImGui wants the mouse or the keys.
#include "io/imgui_backend.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "io/input.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/imgui_items.h"
#include "kit/soft_image.h"
#include "kit/testing.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 200, kHeight = 150;
// Opaque and unlike the colours the tests look for, so a changed pixel stands out.
constexpr KitPixel kBackground{10, 20, 30, 255};

// Gives each test a fresh ImGui context, a stopped clock and a target filled with one colour. The
// back end keeps its state in globals that outlive a test, so SetUp resets the frame clock and the
// wheel remainder by hand.
class ImGuiBackendTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    InitGraph();
    KitTestStartClock(1000000);
    screen = MakeScreen(kWidth, kHeight, true);
    SetDrawScreen(screen);
    // Without blending the box writes its colour and alpha straight into the new screen. Alpha
    // blending is then switched on for what ImGui draws.
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, kWidth, kHeight, GetColor(kBackground.r, kBackground.g, kBackground.b), 1);
    SetDrawBlendMode(kBlendAlpha, 255);
    // A single white dot as a texture: whatever the coordinates, a sample leaves the vertex colour
    // unchanged.
    white = MakeScreen(1, 1, true);
    KitTestWritePixel(white, 0, 0, {255, 255, 255, 255});

    // The context has to exist before GetIO and the key map, which write into it.
    ImGui::CreateContext();
    // Stops ImGui from reading or writing its settings file, so no window layout passes from one
    // run to another.
    ImGui::GetIO().IniFilename = nullptr;
    ImGuiBackendSetKeyMap();
    // Zero marks that no frame has been timed yet, which makes the next frame take the fixed first
    // step of 1/60 s.
    imguiLastCount = 0;
    imguiWheelCarry = 0.0f;
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    // Release clears the texture id in the context's font atlas, so it has to run before
    // DestroyContext.
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    KitTestStopClock();
    InitGraph();
    InitSoftImage();
    InputFixture::TearDown();
  }

  // One frame as the frame loop runs it.
  void RunFrame(CInput& input, const std::function<void()>& ui, bool imguiScreenOpen = false) {
    input.Update();
    // ImGui gets the input here, before ImGuiBackendTakeInput empties it for the game. In the
    // other order ImGui would lose the clicks and keys it asked for.
    ImGuiBackendUpdateInput(input);
    ImGuiBackendNewFrame();
    // NewFrame works out whether ImGui wants the mouse or the keys, so the input can be taken only
    // after it.
    ImGuiBackendTakeInput(input, imguiScreenOpen);
    ui();
    ImGuiBackendRenderFrame();
    ImGui::EndFrame();
    // 16 ms a frame, so the timing of animations is the same on every run.
    KitTestAdvanceClock(16);
  }

  // Position and size are set again on each frame, so the window covers exactly the given
  // rectangle wherever ImGui would have put it.
  static void Window(float x, float y, float w, float h) {
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    ImGui::Begin("window", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("kuv");
    ImGui::End();
  }

  int screen = -1;
  int white = -1;
};

// Texture coordinates in the middle keep the sample away from the texture's border.
ImDrawVert Vert(float x, float y) {
  return {ImVec2(x, y), ImVec2(0.5f, 0.5f), IM_COL32_WHITE};
}

// A quad [x0, x1) x [y0, y1) as four vertices and six indices appended to the list.
void AddQuad(ImDrawList& list, float x0, float y0, float x1, float y1) {
  // Indices count from the start of the list's vertex buffer, so a second quad has to begin after
  // the vertices already there.
  const auto base = static_cast<ImDrawIdx>(list.VtxBuffer.Size);
  for (const ImDrawVert& v : {Vert(x0, y0), Vert(x1, y0), Vert(x1, y1), Vert(x0, y1)}) {
    list.VtxBuffer.push_back(v);
  }
  // Two triangles that share the diagonal from the first corner to the third.
  for (int i : {0, 1, 2, 0, 2, 3}) list.IdxBuffer.push_back(static_cast<ImDrawIdx>(base + i));
}

// No index offset is set: a command takes the ElemCount indices that follow those of the command
// before it.
ImDrawCmd Command(ImTextureID texture, unsigned elements, ImVec4 clip) {
  ImDrawCmd cmd;
  cmd.ClipRect = clip;
  cmd.TextureId = texture;
  cmd.ElemCount = elements;
  return cmd;
}

// Hand-made draw data for calling the renderer without a running frame. data.CmdLists points into
// the lists member, so a copy of this struct would still point at the original's vector. The draw
// lists are not owned and have to outlive it.
struct DrawData {
  std::vector<ImDrawList*> lists;
  ImDrawData data;
  explicit DrawData(std::vector<ImDrawList*> l, float w = kWidth, float h = kHeight) : lists(l) {
    data.Valid = true;
    data.CmdLists = lists.data();
    data.CmdListsCount = static_cast<int>(lists.size());
    for (ImDrawList* list : lists) {
      // The totals are taken once, at construction, so a list has to be filled before it is
      // wrapped.
      data.TotalVtxCount += list->VtxBuffer.Size;
      data.TotalIdxCount += list->IdxBuffer.Size;
    }
    data.DisplaySize = ImVec2(w, h);
  }
};

TEST_F(ImGuiBackendTest, WindowDrawnThroughTheKitChangesOnlyItsPixels) {
  CInput input;
  RunFrame(input, [] { Window(20, 20, 120, 80); });

  EXPECT_GE(imguiFontGraph, 0);
  EXPECT_EQ(ImGui::GetIO().Fonts->TexID, ImGuiTextureIdFromGraph(imguiFontGraph));
  // The window covers x 20 to 140 and y 20 to 100: (80, 70) lies inside, while (10, 10) and (180,
  // 130) lie outside.
  EXPECT_NE(KitTestReadPixel(screen, 80, 70), kBackground);
  EXPECT_EQ(KitTestReadPixel(screen, 10, 10), kBackground);
  EXPECT_EQ(KitTestReadPixel(screen, 180, 130), kBackground);
  // The draw area is the caller's again.
  KitRect area{};
  // Drawing narrows the draw area to each command's clip rectangle; left that way, it would cut
  // off whatever the game draws next.
  GetDrawArea(&area);
  EXPECT_EQ(area.right, kWidth);
  EXPECT_EQ(area.bottom, kHeight);

  // TearDown calls Release again, so it has to accept a second call with nothing left to free.
  ImGuiBackendRelease();
  EXPECT_EQ(imguiFontGraph, -1);
  EXPECT_EQ(ImGui::GetIO().Fonts->TexID, nullptr);
  EXPECT_EQ(imguiVertexBuffer, nullptr);
}

// The first frame has no earlier time to measure from and takes 1/60 s. After that the step is the
// clock's advance, 20000 microseconds giving 0.02 s. A clock that has not moved gives one
// microsecond, because ImGui asserts that later frames have a positive DeltaTime.
TEST_F(ImGuiBackendTest, FrameTimeIsASixtiethFirstThenTheClockAndNeverZero) {
  const struct {
    int advanceMicroseconds;
    float seconds;
  } frames[] = {{0, 1.0f / 60.0f}, {20000, 0.02f}, {1000, 0.001f}, {0, 0.000001f}};
  for (const auto& f : frames) {
    // The clock moves before NewFrame, which measures the time since the previous NewFrame.
    KitTestAdvanceClockMicroseconds(f.advanceMicroseconds);
    ImGuiBackendNewFrame();
    EXPECT_GT(ImGui::GetIO().DeltaTime, 0.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, f.seconds);
    ImGui::EndFrame();
  }
}

// One list runs through the rows in order, so each row starts from the block the row before it
// left behind. A new block holds the needed count plus 5000: 6000 gives 11000, and 11001 gives
// 16001.
TEST_F(ImGuiBackendTest, BlocksGrowOnlyPastTheirCapacity) {
  ImDrawList list(ImGui::GetDrawListSharedData());
  const struct {
    int vertices;
    float displayWidth;
    int capacity;
  } frames[] = {
      {6000, kWidth, 11000},   // no block yet: the count plus 5000
      {11000, kWidth, 11000},  // exactly the capacity: kept
      {11001, 0, 11000},       // nothing drawn on an empty display, blocks untouched
      {11001, kWidth, 16001},  // one more: a new block with slack
      {100, kWidth, 16001},    // never shrunk
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.vertices);
    // Only the vertex count matters here; the list has no commands and nothing is drawn.
    list.VtxBuffer.resize(f.vertices, Vert(0, 0));
    DrawData d({&list}, f.displayWidth);
    ImGuiBackendRender(&d.data);
    ASSERT_NE(imguiVertexBuffer, nullptr);
    EXPECT_EQ(imguiVertexCapacity, f.capacity);
    // The list has no indices, so the index block is made once and keeps its first size.
    EXPECT_EQ(imguiIndexCapacity, 10000);
  }
}

TEST_F(ImGuiBackendTest, TextureIdsAreGraphsPlusOneAndCallbacksKeepTheirIndices) {
  const ImVec4 all(0, 0, kWidth, kHeight);
  struct Case {
    const char* name;
    ImTextureID texture;
    bool drawn;
  };
  // ImGui uses a null texture id for "no texture", so ids are shifted by one to keep graph 0
  // usable. Id 0 then maps back to -1, which is no graph.
  const Case cases[] = {
      {"id 0 is graph -1", nullptr, false},
      {"graph + 1", ImGuiTextureIdFromGraph(white), true},
      {"the graph itself is off by one", ImGuiTextureIdFromGraph(white - 1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImDrawList list(ImGui::GetDrawListSharedData());
    AddQuad(list, 10, 10, 30, 30);
    list.CmdBuffer.push_back(Command(c.texture, 6, all));
    DrawData d({&list});
    ImGuiBackendRender(&d.data);
    EXPECT_EQ(KitTestReadPixel(screen, 20, 20) != kBackground, c.drawn);
  }

  // The callback takes the first quad's six indices; the next command draws the second quad,
  // clipped to the left half of it.
  int calls = 0;
  ImDrawList list(ImGui::GetDrawListSharedData());
  AddQuad(list, 50, 50, 70, 70);
  AddQuad(list, 100, 50, 120, 70);
  ImDrawCmd callback = Command(nullptr, 6, all);
  // ImGui takes a plain function pointer, so the lambda cannot capture; the counter travels
  // through UserCallbackData.
  callback.UserCallback = [](const ImDrawList*, const ImDrawCmd* cmd) {
    ++*static_cast<int*>(cmd->UserCallbackData);
  };
  callback.UserCallbackData = &calls;
  list.CmdBuffer.push_back(callback);
  // The right clip edge of 110.9 falls inside the quad from 100 to 120: x 105 is painted and x 111
  // is not.
  list.CmdBuffer.push_back(Command(ImGuiTextureIdFromGraph(white), 6, ImVec4(0, 0, 110.9f, 150)));
  DrawData d({&list});
  ImGuiBackendRender(&d.data);
  EXPECT_EQ(calls, 1);
  // The first quad belonged to the callback, so its area stays untouched. Had the callback's six
  // indices not been skipped, the next command would have drawn this quad instead of its own.
  EXPECT_EQ(KitTestReadPixel(screen, 60, 60), kBackground);
  EXPECT_EQ(KitTestReadPixel(screen, 105, 60), (KitPixel{255, 255, 255, 255}));
  EXPECT_EQ(KitTestReadPixel(screen, 111, 60), kBackground);
}

// A frame of rounded, bordered, tinted and clipped widgets over pictures, in two windows: drawn by
// the back end (one draw per command, its filled shapes as polygons, only the vertices each
// command reaches) it gives exactly the pixels of every triangle drawn on its own.
TEST_F(ImGuiBackendTest, FrameMatchesItsTrianglesDrawnOneByOne) {
  std::vector<KitPixel> texels;
  for (int i = 0; i < 12; ++i) {
    // Alpha runs through 255, 0 and 128, and no colour channel exceeds it, as premultiplied pixels
    // require. Texel 5 has alpha 128 and red 100 * 128 / 255 = 50.
    const uint8_t a = static_cast<uint8_t>(i % 3 == 0 ? 255 : (i % 3 == 1 ? 0 : 128));
    texels.push_back({static_cast<uint8_t>(20 * i * a / 255), static_cast<uint8_t>(a / 2), a, a});
  }
  const int picture = MakeGraph(4, 3);
  for (int i = 0; i < 12; ++i) KitTestWritePixel(picture, i % 4, i / 4, texels[i]);
  // Rounded corners and borders give the filled shapes curved outlines made of many thin
  // triangles, where a polygon and its single triangles could most easily differ.
  ImGuiStyle& style = ImGui::GetStyle();
  style.FrameRounding = 8.0f;
  style.WindowRounding = 8.0f;
  style.FrameBorderSize = 1.0f;
  auto ui = [&] {
    ImGui::SetNextWindowPos(ImVec2(6.5f, 4.25f));
    ImGui::SetNextWindowSize(ImVec2(150.0f, 120.0f));
    ImGui::Begin("pictures", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Button("rounded", ImVec2(70.0f, 24.0f));
    ImGui::SameLine();
    ImGui::ImageButton(ImGuiTextureIdFromGraph(picture), ImVec2(24.0f, 18.0f), ImVec2(0, 0),
                       ImVec2(1, 1), 3, ImVec4(0, 0, 0, 0), ImVec4(1.0f, 0.6f, 0.3f, 0.7f));
    // The fractional position and the sizes below ask for picture corners that fall between
    // pixels.
    ImGui::SetCursorPos(ImVec2(12.5f, 60.25f));
    ImGui::Image(ImGuiTextureIdFromGraph(picture), ImVec2(8.0f, 6.0f));
    ImGui::SameLine();
    ImGui::Image(ImGuiTextureIdFromGraph(picture), ImVec2(13.0f, 9.5f), ImVec2(0.25f, 0.0f),
                 ImVec2(1.0f, 1.0f), ImVec4(1, 1, 1, 0.5f));
    ImGui::BeginChild("list", ImVec2(0.0f, 30.0f), true);
    // Six buttons of 14 dots are far taller than the 30-dot child, so with the scroll of 11 some
    // of them are cut by its clip rectangle.
    for (int i = 0; i < 6; ++i) ImGui::Button("item", ImVec2(90.0f, 14.0f));
    ImGui::SetScrollY(11.0f);
    ImGui::EndChild();
    ImGui::End();
    // This window overlaps the lower right corner of the first one and is translucent, so the
    // order in which the lists are drawn shows in the pixels.
    ImGui::SetNextWindowPos(ImVec2(120.0f, 90.0f));
    ImGui::SetNextWindowSize(ImVec2(70.0f, 50.0f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("over", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Button("x", ImVec2(40.0f, 20.0f));
    ImGui::End();
  };
  CInput input;
  for (int frame = 0; frame < 3; ++frame) RunFrame(input, ui);  // the layout settles

  // The last frame is spelled out instead of using RunFrame, because its draw data has to be kept
  // and drawn twice. ImGui keeps it valid until the next NewFrame.
  input.Update();
  ImGuiBackendUpdateInput(input);
  ImGuiBackendNewFrame();
  ui();
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  ASSERT_GE(data->CmdListsCount, 2);
  // Makes a new background screen and leaves it selected as the target, so the drawing that
  // follows each call lands on that screen.
  auto fresh = [&] {
    const int target = MakeScreen(kWidth, kHeight, true);
    SetDrawScreen(target);
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, kWidth, kHeight, GetColor(kBackground.r, kBackground.g, kBackground.b), 1);
    SetDrawBlendMode(kBlendAlpha, 255);
    return target;
  };
  const int backEnd = fresh();
  ImGuiBackendRender(data);
  const int oneByOne = fresh();
  int triangles = 0;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    // Running start of the current command's indices in the list, moved on by ElemCount after each
    // command.
    unsigned at = 0;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      SetDrawArea(static_cast<int>(cmd.ClipRect.x), static_cast<int>(cmd.ClipRect.y),
                  static_cast<int>(cmd.ClipRect.z), static_cast<int>(cmd.ClipRect.w));
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        VERTEX2D tri[3];
        for (int k = 0; k < 3; ++k) {
          const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[at + i + k]];
          // The vertex takes its colour as blue, green, red, alpha, while ImGui packs the channels
          // into one integer. After the shift, the cast to eight bits drops the other channels.
          tri[k] = {v.pos.x, v.pos.y, 0, 1,
                    static_cast<uint8_t>(v.col >> IM_COL32_B_SHIFT),
                    static_cast<uint8_t>(v.col >> IM_COL32_G_SHIFT),
                    static_cast<uint8_t>(v.col >> IM_COL32_R_SHIFT),
                    static_cast<uint8_t>(v.col >> IM_COL32_A_SHIFT), v.uv.x, v.uv.y};
        }
        ASSERT_EQ(DrawPrimitive2D(tri, 3, kPrimTriangleList,
                                  ImGuiGraphFromTextureId(cmd.TextureId), 1),
                  0);
        ++triangles;
      }
      at += cmd.ElemCount;
    }
  }
  // The last command's clip rectangle is still in force here and must not carry over to later
  // drawing.
  SetDrawArea(0, 0, kWidth, kHeight);
  // Makes sure the comparison covers a real frame and not a handful of shapes.
  EXPECT_GT(triangles, 100);
  const std::vector<KitPixel> got = KitTestReadGraph(backEnd), want = KitTestReadGraph(oneByOne);
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    // Every differing pixel is counted, but only the first five are printed.
    if (got[i] != want[i] && ++differing <= 5) {
      ADD_FAILURE() << "at " << i % kWidth << ", " << i / kWidth << ": "
                    << testing::PrintToString(got[i]) << " against "
                    << testing::PrintToString(want[i]);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_NE(got, KitTestReadGraph(fresh()));  // something was drawn
  // Render has already ended the frame, so this call finds nothing more to do.
  ImGui::EndFrame();
}

// A notch is spread out: it adds 0.125 on the first frame, and each later frame adds the previous
// amount divided by 1.1, so about 0.114, 0.103 and 0.094 follow although the wheel is still.
TEST_F(ImGuiBackendTest, OneWheelNotchReachesImGuiOverTheFollowingFrames) {
  CInput input;
  ImGuiIO& io = ImGui::GetIO();
  const float wheel[] = {1, 0, 0, 0};
  float expected = 0.125f;
  for (float w : wheel) {
    // Set directly and without input.Update(), which would read the wheel afresh.
    input.wheel = w;
    // No ImGui frame runs here to consume the wheel, so it is cleared by hand to see each call's
    // share alone.
    io.MouseWheel = 0;
    ImGuiBackendUpdateInput(input);
    EXPECT_FLOAT_EQ(io.MouseWheel, expected);
    expected /= 1.1f;
  }
}

// Over a window the mouse alone is taken: the right button's cancel goes, while Z still decides.
// With an ImGui screen open both go, wherever the pointer is.
TEST_F(ImGuiBackendTest, GameInputIsTakenWhileImGuiWantsTheMouseOrTheKeys) {
  CInput input;
  auto ui = [] { Window(0, 0, 120, 100); };
  struct Case {
    const char* name;
    int x, y;
    bool screenOpen;
    bool mouseTaken;
    bool keysTaken;
  };
  // Z is the keyboard's decide, the right button the mouse's cancel.
  const Case cases[] = {{"pointer over the window", 50, 50, false, true, false},
                        {"pointer beside the window", 170, 120, false, false, false},
                        {"an ImGui screen is open", 170, 120, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lets go of the key and button of the previous case, so the frames below begin with nothing
    // held.
    KitTestReleaseAllInput();
    KitTestSetMousePoint(c.x, c.y);
    // ImGui finds the hovered window in the frame after the pointer arrives.
    for (int i = 0; i < 3; ++i) RunFrame(input, ui, c.screenOpen);
    KitTestKeyDown(kKeyZ);
    KitTestSetMouseButtons(kMouseRight);
    KitTestTurnWheel(-1);
    // The frame is spelled out and stopped right after the input is taken, so the checks see what
    // the game would see.
    input.Update();
    ImGuiBackendUpdateInput(input);
    ImGuiBackendNewFrame();
    ImGuiBackendTakeInput(input, c.screenOpen);
    EXPECT_EQ((input.buttons & InputCancel) == 0, c.mouseTaken);
    EXPECT_EQ(input.mouseButtons == 0, c.mouseTaken);
    EXPECT_EQ(input.wheel == 0, c.mouseTaken);
    EXPECT_EQ((input.buttons & InputDecide) == 0, c.keysTaken);
    EXPECT_EQ(input.keyState[kKeyZ] == 0, c.keysTaken);
    // The pointer still moves, and ImGui gets what the game lost.
    EXPECT_EQ(input.mouseX, c.x);
    EXPECT_TRUE(ImGui::GetIO().KeysDown[kKeyZ]);
    // ImGui numbers the right mouse button 1. It was copied before the game's input was emptied,
    // so ImGui still has it.
    EXPECT_TRUE(ImGui::GetIO().MouseDown[1]);
    ui();
    ImGui::EndFrame();
  }
}

TEST_F(ImGuiBackendTest, ToggleSwitchFlipsOnClickAndShowsItsTrack) {
  CInput input;
  bool on = false;
  ImVec2 at;
  auto ui = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin("switch", nullptr, ImGuiWindowFlags_NoSavedSettings);
    // Taken just before the switch is placed, so this is its top left corner; the pixel positions
    // below are worked out from it.
    at = ImGui::GetCursorScreenPos();
    ImGuiToggleSwitch("##sw", &on);
    ImGui::End();
  };
  // The pointer waits in the far corner so that the first picture shows the switch without its
  // hover colour.
  KitTestSetMousePoint(190, 140);
  RunFrame(input, ui);
  const float height = ImGui::GetFrameHeight() * 0.7f;
  // The middle of the track's right end, off and not hovered: grey 0.6.
  const int rightX = static_cast<int>(at.x + height * 2 - height * 0.5f);
  const int midY = static_cast<int>(at.y + height * 0.5f);
  // 0.6 * 255 = 153 in each colour channel.
  EXPECT_EQ(KitTestReadPixel(screen, rightX, midY), (KitPixel{153, 153, 153, 255}));

  // One frame with the pointer over the switch and no button down, so that ImGui knows what is
  // hovered before the press arrives.
  KitTestSetMousePoint(rightX, midY);
  RunFrame(input, ui);
  EXPECT_FALSE(on);
  KitTestSetMouseButtons(kMouseLeft);
  // The switch flips in the frame of the press; the release below has to leave it on.
  RunFrame(input, ui);
  EXPECT_TRUE(on);
  KitTestSetMouseButtons(0);
  KitTestSetMousePoint(190, 140);
  RunFrame(input, ui);
  EXPECT_TRUE(on);
  // 0.08 s after the click the knob (white) sits at the right end over the blue "on" track.
  for (int i = 0; i < 5; ++i) RunFrame(input, ui);
  // The middle of the left end, where the knob sat while the switch was off.
  const int leftX = static_cast<int>(at.x + height * 0.5f);
  EXPECT_EQ(KitTestReadPixel(screen, rightX, midY), (KitPixel{255, 255, 255, 255}));
  EXPECT_EQ(KitTestReadPixel(screen, leftX, midY), (KitPixel{62, 132, 197, 255}));
}

TEST_F(ImGuiBackendTest, ClickAtTheNotedCentreOfAnItemPressesThatItem) {
  CInput input;
  int pressedA = 0, pressedB = 0;
  bool showB = true;
  auto ui = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(180, 120));
    ImGui::Begin("buttons", nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::Button("A", ImVec2(60, 30))) ++pressedA;
    // The call gets no rectangle and goes by the item just submitted, so it has to follow its
    // button directly.
    KitImGuiNoteItem("A");
    ImGui::SameLine();
    if (showB) {
      if (ImGui::Button("B", ImVec2(60, 30))) ++pressedB;
      KitImGuiNoteItem("B");
    }
    ImGui::End();
  };
  // Recording has to be on before the frame that is looked up.
  KitTestRecordImGuiItems(true);
  RunFrame(input, ui);
  KitTestItemRect a{}, b{};
  ASSERT_TRUE(KitTestImGuiItemRect("A", &a));
  ASSERT_TRUE(KitTestImGuiItemRect("B", &b));
  EXPECT_EQ(b.x1 - b.x0, 60.0f);
  EXPECT_EQ(b.y1 - b.y0, 30.0f);
  // SameLine puts B to the right of A, so the two rectangles must not overlap.
  EXPECT_GE(b.x0, a.x1);
  EXPECT_FALSE(KitTestImGuiItemRect("C", &a));

  int x = 0, y = 0;
  ASSERT_TRUE(KitTestImGuiItemCentre("B", &x, &y));
  EXPECT_GT(x, b.x0);
  EXPECT_LT(x, b.x1);
  // A click takes three frames: the pointer arrives, the button goes down, and it comes up. An
  // ImGui button reports the press on release, so the count has to be exactly 1.
  KitTestSetMousePoint(x, y);
  RunFrame(input, ui);
  KitTestSetMouseButtons(kMouseLeft);
  RunFrame(input, ui);
  KitTestSetMouseButtons(0);
  RunFrame(input, ui);
  EXPECT_EQ(pressedB, 1);
  EXPECT_EQ(pressedA, 0);

  // Each frame starts an empty record: an item no longer shown is no longer found.
  showB = false;
  RunFrame(input, ui);
  // A null rectangle asks only whether the item was noted.
  EXPECT_TRUE(KitTestImGuiItemRect("A", nullptr));
  EXPECT_FALSE(KitTestImGuiItemRect("B", nullptr));
  // Not recording, nothing is noted.
  KitTestRecordImGuiItems(false);
  RunFrame(input, ui);
  EXPECT_FALSE(KitTestImGuiItemRect("A", nullptr));
}

}  // namespace

namespace {

TEST_F(ImGuiBackendTest, FontFilesAreReadLikeGameFilesAndOwnedByTheAtlas) {
  const TempFolder game("imgui_fonts", true);  // the game folder, made current
  game.Write("kuv/fonts/notes.txt", "not a font at all");
  // An unlikely start value, so the checks show that the size is really written, on failure as
  // well as on success.
  size_t size = 99;
  // The path uses backslashes as game paths do, and has to find the file written with forward
  // slashes.
  void* data = ImGuiBackendLoadFile("kuv\\fonts\\notes.txt", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "not a font at all");
  // The bytes come from ImGui's allocator and belong to the caller, so they are freed with
  // IM_FREE.
  IM_FREE(data);

  size = 99;
  EXPECT_EQ(ImGuiBackendLoadFile("kuv\\fonts\\missing.ttf", &size), nullptr);
  EXPECT_EQ(size, 0u);
  // Text that is no font and a missing file both end in a null font, so callers have to check the
  // result.
  EXPECT_EQ(ImGuiBackendAddFontFile("kuv\\fonts\\notes.txt", 20), nullptr);
  EXPECT_EQ(ImGuiBackendAddFontFile("kuv\\fonts\\missing.ttf", 20), nullptr);

  const char* face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The checks above need no real font and have already run; only the part that loads one is
  // skipped.
  if (!std::filesystem::exists(face)) GTEST_SKIP() << "no DejaVu Sans to load";
  // The relative target lands in the temporary game folder because that folder is the current
  // directory.
  std::filesystem::copy_file(face, "kuv/fonts/font.en_us.ttf");
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;  // handed over anyway: the bytes are the atlas's own copy
  ImFont* font = ImGuiBackendAddFontFile("kuv\\fonts\\font.en_us.ttf", 20, &config);
  ASSERT_NE(font, nullptr);
  // The font is only queued when it is added; the new frame builds the atlas and its graph, after
  // which the font counts as loaded.
  ImGuiBackendNewFrame();
  EXPECT_TRUE(font->IsLoaded());
  EXPECT_GE(imguiFontGraph, 0);
  ImGui::EndFrame();
}

// Soft images live in memory and are reached by handle. Calls return 0 on success and -1 on a bad
// handle or position.
TEST(SoftImage, DotsRoundTripAndStayStraightInTheGraph) {
  const int image = MakeARGB8ColorSoftImage(3, 2);
  ASSERT_GE(image, 0);
  EXPECT_EQ(DrawPixelSoftImage(image, 2, 1, 255, 128, 0, 64), 0);
  // The image is 3 wide, so x runs from 0 to 2 and 3 is the first column outside.
  EXPECT_EQ(DrawPixelSoftImage(image, 3, 0, 1, 1, 1, 1), -1);
  int r = 9, g = 9, b = 9, a = 9;
  EXPECT_EQ(GetPixelSoftImage(image, 2, 1, &r, &g, &b, &a), 0);
  EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({255, 128, 0, 64}));
  // A failed read still writes its outputs and sets them to 0, so no old colour is left in them.
  EXPECT_EQ(GetPixelSoftImage(image, -1, 0, &r, &g, &b, &a), -1);
  EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({0, 0, 0, 0}));

  const int graph = CreateGraphFromSoftImage(image);
  ASSERT_GE(graph, 0);
  // Red stays 255 beside alpha 64. Premultiplied it would have become 64.
  EXPECT_EQ(KitTestReadPixel(graph, 2, 1), (KitPixel{255, 128, 0, 64}));
  // A dot never drawn is transparent black, so a new image starts out cleared.
  EXPECT_EQ(KitTestReadPixel(graph, 0, 0), (KitPixel{0, 0, 0, 0}));
  EXPECT_EQ(DeleteSoftImage(image), 0);
  // A deleted handle is refused from then on, both for a second delete and for making a graph.
  EXPECT_EQ(DeleteSoftImage(image), -1);
  EXPECT_EQ(CreateGraphFromSoftImage(image), -1);
  EXPECT_EQ(MakeARGB8ColorSoftImage(0, 4), -1);
  // 100000 * 100000 is ten thousand million dots, more than a 32-bit int can hold, so the size has
  // to be checked without overflowing.
  EXPECT_EQ(MakeARGB8ColorSoftImage(100000, 100000), -1);
  // This test has no fixture to reset the graphics, so it deletes its graph itself.
  DeleteGraph(graph);
}

}  // namespace

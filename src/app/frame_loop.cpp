// One frame of the game, the click effect and the overlays, the blocking fade and the progress
// screen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "adv/adv_script.h"
#include "app/main_object.h"
#include "app/materials.h"
#include "app/start_up_timing.h"
#include "base/sine_table.h"
#include "base/task.h"
#include "debug/debug_system.h"
#include "display/blend_mode.h"
#include "display/curve_eval.h"
#include "display/effect_runtime.h"
#include "display/surface.h"
#include "io/imgui_backend.h"
#include "io/imgui_screen_hold.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/frame_governor.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "kit/system.h"
#include "kit/window.h"
#include "settings/global_config.h"
#include "widgets/popups/information_image_display.h"

namespace {

constexpr int32_t kWindowKeyBlockFrames = 30;
constexpr double kPi = 3.14159265358979323846;

bool KeyWentDown(const CInput& input, int key) {
  return input.keyState[key] && !input.prevKeyState[key];
}

// A camera or screen value's track: its curve value this frame, rebuilt at its end when looping.
void StepValueTrack(CurveTrack& track, CameraValue& value) {
  if (track.slot < 0) {
    value.curve = 0.0f;
    return;
  }
  float curve =
      EvaluateCurve(track.slot, static_cast<int32_t>(track.kind), static_cast<float>(track.frame));
  if (static_cast<int32_t>(track.frame) != track.lastFrame) {
    ++track.frame;
  } else if (track.loop) {
    value.base = track.Build(track.loop, value.base + curve);
  } else {
    curve = 0.0f;
  }
  value.curve = curve;
}

// A shake pair stops together once its first track has played out.
void StepShakePair(CurveTrack& first, float& firstValue, CurveTrack& second, float& secondValue) {
  if (static_cast<int32_t>(first.frame) == first.lastFrame) {
    firstValue = secondValue = 0.0f;
    return;
  }
  CurveTrack* tracks[2] = {&first, &second};
  float* values[2] = {&firstValue, &secondValue};
  for (int i = 0; i < 2; ++i) {
    CurveTrack& track = *tracks[i];
    float& stored = *values[i];
    if (track.slot < 0) {
      stored = 0.0f;
      continue;
    }
    const float curve = EvaluateCurve(track.slot, static_cast<int32_t>(track.kind),
                                      static_cast<float>(track.frame));
    if (static_cast<int32_t>(track.frame) != track.lastFrame) {
      ++track.frame;
      stored = curve;
    } else if (track.loop) {
      track.Build(track.loop, curve + stored);
      stored = curve;
    } else {
      stored = 0.0f;
    }
  }
}

bool ImGuiAvailable() {
  return ImGui::GetCurrentContext() != nullptr;
}

}  // namespace

void CMain::Frame(bool update) {
  const int64_t frameStart = GetNowHiPerformanceCount();
  // The frame's work, to the end of its present, its pacing's sleep left out: the effects' shares
  // of the next ones follow it.
  int64_t slept = 0;
  const auto noteFrame = [frameStart, &slept] {
    KitFrameGovernor().NoteFrame((GetNowHiPerformanceCount() - frameStart - slept) * 1000);
  };
  ++frameNumber;
  LoadFonts();
  // After a call whose statements were cut, this one is the same frame of the game going on (see
  // below): its draw request stands, and its F12 test has been made.
  if (!(update && script && script->StatementsCut())) {
    drawRequested = 0;
    clickEffectShown = 0;
    // Tested before this frame's input reading.
    if (KeyWentDown(input, kKeyF12)) positionReadout ^= 1;
  }
  // Every frame, so that what a loop's statements delete does not pile up while they run.
  FlushDeletedTasks();
  if (update && script) {
    script->RunThreadsOfFrame();
    if (script->StatementsCut()) {
      // The statements were cut for their share before every thread had its turn, so the frame
      // of the game is still the one they run in, however many calls they need: the next calls
      // go on with the thread whose turn it was, and no thread has a second turn before the
      // frame's update. What a frame does after its statements waits until they are all done,
      // as it would behind statements that took that long in one frame: the camera, the input
      // the tasks read, ImGui and the debug windows, the window keys, the tasks' update and draw,
      // the click effect, the fade, the sounds' steps, the effects, the draw decision with its
      // pacing (which then finds the frame as late as one long frame would be), the quake and
      // the cursor. So no half-built screen is shown, and the game's time stands still
      // meanwhile: what a story shows never depends on how many calls its statements needed.
      // The window goes on answering (the run loop pumps its messages between calls, so closing
      // it or SIGTERM ends the run at once; the presses they bring stay until the input is read,
      // by the statements' next step or the frame's own) and is given again, should it have lost
      // it, the last whole picture, which the back buffer holds. Effects the statements stopped
      // before an update started them go, as nothing of them was shown: a loop replacing its
      // effects would otherwise hold every one it played.
      if (g_effectManager) DropEffectsNeverStarted(g_effectManager);
      ScreenFlip();
      noteFrame();
      return;
    }
  }
  StepCameraTracks();
  input.UpdateAfterStatements();

  bool imguiFrameStarted = false;
  if (!update) {
    input.ClearDeviceInput();
  } else {
    bool debugDrawn = false;
    if (!(script && script->IsEndRequested()) && ImGuiAvailable()) {
      ImGuiBackendUpdateInput(input);
      ImGuiBackendNewFrame();
      ImGuiBackendTakeInput(input, ImGuiScreenOpen());
      imguiFrameStarted = true;
      if (!ImGuiScreenOpen() && imguiVisible && g_debugSystem) {
        g_debugSystem->Draw();
        debugDrawn = true;
        // Windows that appeared this frame, and a window that took the keys, hold them now.
        ImGuiBackendTakeInput(input, false);
      }
    } else {
      // No ImGui frame this time: nothing it held stays held but what is still pressed.
      input.TakeForImGui(false, false);
    }
    // Hidden debug windows hold no keys: a text field left in typing gives the game its keys back.
    if (!debugDrawn && g_debugSystem) g_debugSystem->NotDrawn();
    ToggleWindowMode();
    if (g_taskHeap) UpdateAllTasks();
    // SpawnClickEffect itself checks that the option is on.
    if (input.IsDecidePressed()) SpawnClickEffect(input.mouseX, input.mouseY);
  }

  StepFade();
  StepSounds();
  if (g_effectManager) UpdateEffectManager(g_effectManager, 1.0f);
  // Every frame, drawn or not: a Home press in a frame whose drawing is skipped still counts.
  if (KeyWentDown(input, kKeyHome)) imguiVisible ^= 1;
  input.SettleLaterPresses();

  DrawSkipState skip;
  skip.fastForward = script && script->IsSkipping();
  skip.skipSpeed = g_globalConfig ? g_globalConfig->skipSpeed : 50;
  skip.drawRequested = drawRequested != 0;
  skip.battleFastMode = battleFastMode != 0;
  skip.endRequested = script && script->IsEndRequested();
  skip.forcedDraw = script && script->movieWait;
  skip.drawSkipCount = drawSkipCount;
  if (IsDrawSkipped(skip)) {
    ++drawSkipCount;
  } else {
    const int64_t waitStart = GetNowHiPerformanceCount();
    frameRate.Wait();
    slept = GetNowHiPerformanceCount() - waitStart;
    if (frameRate.late && drawSkipCount <= 1) {
      ++drawSkipCount;
    } else {
      DrawFrame(imguiFrameStarted);
      if (!firstFrameNoted) {
        firstFrameNoted = 1;
        NoteStartUpStep("first frame of the run drawn");
      }
    }
  }
  noteFrame();

  StepQuake();
  // ImGui ends only a frame it started: an update-off frame has none.
  if (imguiFrameStarted) ImGui::EndFrame();
  mouseCursor.Apply();
  mouseCursor.requestedKind = CMouseCursor::kArrow;
}

void CMain::StepCameraTracks() {
  StepValueTrack(cameraTracks[kTrackCameraX], cameraX);
  StepValueTrack(cameraTracks[kTrackCameraY], cameraY);
  StepValueTrack(cameraTracks[kTrackCameraZoomX], cameraZoomX);
  StepValueTrack(cameraTracks[kTrackCameraZoomY], cameraZoomY);
  StepValueTrack(cameraTracks[kTrackCameraAngle], cameraAngle);
  StepShakePair(cameraTracks[kTrackShakeX], shakeX, cameraTracks[kTrackShakeY], shakeY);
  StepShakePair(cameraTracks[kTrackZoomShakeX], zoomShakeX, cameraTracks[kTrackZoomShakeY],
                zoomShakeY);
  StepValueTrack(screenTracks[kTrackScreenX], screenX);
  StepValueTrack(screenTracks[kTrackScreenY], screenY);
  StepValueTrack(screenTracks[kTrackScreenZoomX], screenZoomX);
  StepValueTrack(screenTracks[kTrackScreenZoomY], screenZoomY);
}

void CMain::ToggleWindowMode() {
  const char* keys = input.keyState;
  const bool altEnter = keys[kKeyReturn] && (keys[kKeyLeftAlt] || keys[kKeyRightAlt]);
  if (!keys[kKeyF1] && !altEnter) return;
  if (g_globalConfig) {
    g_globalConfig->windowMode = g_globalConfig->windowMode == 0 ? 1 : 0;
    if (!g_globalConfig->ApplyWindowMode()) {
      g_globalConfig->windowMode = 0;
      g_globalConfig->ApplyWindowMode();
    }
  }
  input.BlockInput(kWindowKeyBlockFrames);
}

void CMain::StepFade() {
  if (fadeFramesLeft > 0) {
    --fadeFramesLeft;
    // The last frame lands exactly on the target, whatever the float steps gave.
    fadeLevel = fadeFramesLeft == 0
                    ? fadeTarget
                    : fadeStart + (fadeTarget - fadeStart) *
                                      static_cast<float>(fadeFrames - fadeFramesLeft) /
                                      static_cast<float>(fadeFrames);
    fadeSpeedTarget = fadeLevel;
  } else if (fadeLevel < fadeSpeedTarget) {
    fadeLevel = std::min(fadeLevel + fadeSpeed, fadeSpeedTarget);
  } else if (fadeLevel > fadeSpeedTarget) {
    fadeLevel = std::max(fadeLevel - fadeSpeed, fadeSpeedTarget);
  }
}

void CMain::StepSounds() {
  StepSoundRegistry();
}

void CMain::FillScreen(uint32_t colour, int32_t alpha) {
  SetBlendMode(0, alpha);
  const int32_t x = DrawOffsetX();
  const int32_t y = DrawOffsetY();
  DrawBox(x, y, x + screenWidth, y + screenHeight, colour, 1);
}

void CMain::DrawFrame(bool imguiFrameStarted) {
  SetDrawScreen(mainScreen);
  FillScreen(backgroundColour, 255);
  DrawGameTasks();
  // The fade darkens the click effect with the game.
  if (fadeLevel != 0.0f) DrawLaidAsideEffects();
  DrawFadeOverlay();
  const ImDrawData* imgui = nullptr;
  if (!ImGuiScreenOpen() && imguiVisible && imguiFrameStarted) {
    ImGui::Render();
    imgui = ImGui::GetDrawData();
    if (imgui && imgui->TotalVtxCount == 0) imgui = nullptr;
  }
  const int32_t shown = DrawOverlays(imgui);
  WaitVSync(0);
  PresentScreen(shown, screenWidth, screenHeight, quakeOffsetX, quakeOffsetY);
  // Until the next frame draws, whatever reads the screen (a save's thumbnail, the backdrop of a
  // screen that opens) reads the game's picture without the overlays.
  SetDrawScreen(mainScreen);
  drawSkipCount = 0;
}

void CMain::DrawGameTasks() {
  laidAsideEffects.clear();
  WalkTasks([this](Task* task) {
    if (task->kind == kCursorEffectKind && dynamic_cast<CCursorEffect*>(task)) {
      laidAsideEffects.push_back(task);
      return;
    }
    // What comes later in the list covers the effects: they keep their place under it.
    DrawLaidAsideEffects();
    if (task->kind == CInformationImageDisplay::kKind) {
      if (const auto* notice = dynamic_cast<const CInformationImageDisplay*>(task)) {
        KeepWhatTheNoticeCovers(*notice);
      }
    }
    task->Draw();
  });
}

void CMain::KeepWhatTheNoticeCovers(const CInformationImageDisplay& notice) {
  if (!notice.image.loaded || GetDrawScreen() != mainScreen) return;
  int width = 0, height = 0;
  if (GetGraphSize(mainScreen, &width, &height) != 0) return;
  // Where the notice's Draw puts the picture, held to the screen.
  const int64_t x = static_cast<int64_t>(notice.slide.drawX) + DrawOffsetX();
  const int64_t y = static_cast<int64_t>(notice.slide.drawY) + DrawOffsetY();
  const int32_t left = static_cast<int32_t>(std::clamp<int64_t>(x, 0, width));
  const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(y, 0, height));
  const int32_t right = static_cast<int32_t>(std::clamp<int64_t>(x + notice.image.width, 0, width));
  const int32_t bottom =
      static_cast<int32_t>(std::clamp<int64_t>(y + notice.image.height, 0, height));
  if (left >= right || top >= bottom) return;
  const int32_t graph = MakeGraph(right - left, bottom - top);
  if (graph == -1) return;
  if (GetDrawScreenGraph(left, top, right, bottom, graph) != 0) {
    DeleteGraph(graph);
    return;
  }
  coveredByNotices.push_back({graph, left, top});
}

void CMain::PutBackWhatNoticesCovered(bool kept) {
  if (coveredByNotices.empty()) return;
  if (kept) {
    // The place of each notice as it was before the notice drew (so without what the game drew
    // over the notice there either), with the fade laid on again.
    SetDrawScreen(mainScreen);
    uint32_t colour = 0;
    int32_t alpha = 0;
    const bool faded = FadeShade(&colour, &alpha);
    for (auto it = coveredByNotices.rbegin(); it != coveredByNotices.rend(); ++it) {
      int width = 0, height = 0;
      GetGraphSize(it->graph, &width, &height);
      SetBlendMode(0, 255);
      DrawGraph(it->x, it->y, it->graph, 0);
      if (faded) {
        SetBlendMode(0, alpha);
        DrawBox(it->x, it->y, it->x + width, it->y + height, colour, 1);
      }
    }
  }
  for (const Covered& covered : coveredByNotices) DeleteGraph(covered.graph);
  coveredByNotices.clear();
}

void CMain::DrawLaidAsideEffects() {
  // A task deleted during the walk keeps its block, marked dead, until a later frame.
  for (Task* effect : laidAsideEffects) {
    if (effect->alive) effect->Draw();
  }
  laidAsideEffects.clear();
}

int32_t CMain::DrawOverlays(const ImDrawData* imgui) {
  if (laidAsideEffects.empty() && !positionReadout && !imgui && coveredByNotices.empty()) {
    return mainScreen;
  }
  // Without a screen of their own the overlays go onto the game's picture.
  const int32_t screen = OverlayScreen();
  if (screen != -1) {
    SetDrawScreen(screen);
    SetBlendMode(0, 255);
    DrawGraph(0, 0, mainScreen, 0);
  }
  PutBackWhatNoticesCovered(screen != -1);
  if (screen != -1) SetDrawScreen(screen);
  DrawLaidAsideEffects();
  DrawPositionReadout();
  if (imgui) {
    // ImGui draws in plain alpha behind the blend cache, so the cache must not trust its pair.
    SetDrawBlendMode(kBlendAlpha, 255);
    ImGuiBackendRender(imgui);
    ForgetBlendCache();
  }
  return screen != -1 ? screen : mainScreen;
}

int32_t CMain::OverlayScreen() {
  int width = 0, height = 0, overlayWidth = 0, overlayHeight = 0;
  if (GetGraphSize(mainScreen, &width, &height) != 0) return -1;
  if (overlayScreen != -1 && (GetGraphSize(overlayScreen, &overlayWidth, &overlayHeight) != 0 ||
                              overlayWidth != width || overlayHeight != height)) {
    DeleteGraph(overlayScreen);
    overlayScreen = -1;
  }
  if (overlayScreen == -1) overlayScreen = MakeScreen(width, height, false);
  return overlayScreen;
}

bool CMain::FadeShade(uint32_t* colour, int32_t* alpha) const {
  if (!(fadeLevel > 0.0f) && !(fadeLevel < 0.0f)) return false;
  const bool white = fadeLevel > 0.0f;
  *colour = white ? GetColor(255, 255, 255) : GetColor(0, 0, 0);
  *alpha = static_cast<int32_t>(std::min(std::fabs(fadeLevel), 1.0f) * 255.0f);
  return true;
}

void CMain::DrawFadeOverlay() {
  uint32_t colour = 0;
  int32_t alpha = 0;
  if (FadeShade(&colour, &alpha)) FillScreen(colour, alpha);
}

void CMain::DrawPositionReadout() {
  if (!positionReadout) return;
  SetBlendMode(0, 255);
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d)", input.mouseX - cameraCentre.x,
                input.mouseY - cameraCentre.y);
  // Outlined: black moved one dot each way, then white on top.
  const int x = input.mouseX;
  const int y = input.mouseY;
  const unsigned int black = GetColor(0, 0, 0);
  DrawFormatString(x - 1, y, black, "%s", text);
  DrawFormatString(x + 1, y, black, "%s", text);
  DrawFormatString(x, y - 1, black, "%s", text);
  DrawFormatString(x, y + 1, black, "%s", text);
  DrawFormatString(x, y, GetColor(255, 255, 255), "%s", text);
}

void CMain::StepQuake() {
  if (quakeFrames <= 0) {
    quakeOffsetX = quakeOffsetY = 0;
    return;
  }
  // A negative amplitude shakes as far as its magnitude says.
  const int64_t amplitude = std::abs(static_cast<int64_t>(quakeAmplitude));
  auto offset = [&]() -> int32_t {
    const uint32_t n = rand.Next();
    if (amplitude == 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(n) % (2 * amplitude) - amplitude);
  };
  quakeOffsetX = offset();
  quakeOffsetY = offset();
  --quakeFrames;
}

void CMain::SpawnClickEffect(int32_t x, int32_t y) {
  if (!g_globalConfig || !g_globalConfig->enableClickEffect) return;
  // The executor reads the input after each statement, so a held button would otherwise make
  // an effect per statement.
  if (clickEffectShown) return;
  clickEffectShown = 1;
  CSprite* sprite = materials ? &materials->SmallFlash() : nullptr;
  auto spawn = [&](float vx, float vy, float scale, int32_t delay) {
    auto* particle = new CCursorEffect();
    if (!particle) return;
    particle->x = static_cast<float>(x);
    particle->y = static_cast<float>(y);
    particle->vx = vx;
    particle->vy = vy;
    particle->scaleX = particle->scaleY = scale;
    particle->delay = delay;
    particle->sprite = sprite;
  };
  spawn(0.0f, 0.0f, 2.0f, 0);
  for (int i = 0; i < 3; ++i) {
    const int32_t delay = static_cast<int32_t>(rand.Next() % 3);
    const float direction = static_cast<float>(rand.Next() % 360) * static_cast<float>(kPi / 180);
    const float vx = static_cast<float>(rand.Next() % 15 + 1) * CosineLookup(direction);
    const float vy = static_cast<float>(rand.Next() % 15 + 1) * SineLookup(direction);
    spawn(vx, vy, 1.0f, delay);
  }
}

CCursorEffect::CCursorEffect() : Task(kCursorEffectPriority) {
  kind = kCursorEffectKind;
}

void CCursorEffect::Update() {
  if (delay > 0) {
    --delay;
    return;
  }
  ++frame;
  alpha -= fade * 0.04f;
  x += vx;
  y += vy;
  scaleX *= 0.95f;
  scaleY *= 0.95f;
  if (scaleX < 0.0f || scaleY < 0.0f || alpha <= 0.0f) {
    delete this;
    return;
  }
  vx /= 1.05f;
  vy /= 1.05f;
}

void CCursorEffect::Draw() {
  if (delay != 0 || !sprite) return;
  const bool centred = sprite->centred;
  sprite->centred = true;
  sprite->Draw(frame, static_cast<int32_t>(x), static_cast<int32_t>(y), alpha, scaleX, scaleY, 0.0f,
               1);
  sprite->centred = centred;
}

void CMain::FadeOutBlocking() {
  CSurface capture;
  capture.CaptureScreen();
  FinishTimedFade();
  fadeLevel = fadeSpeedTarget = -1.0f;
  // Paced like the frame loop, so the fade lasts its 30 frames on any display.
  FrameRate pace;
  pace.Start(frameRate.fps);
  for (int32_t i = 0; i <= kBlockingFadeFrames; ++i) {
    if (ProcessMessage() != 0) break;
    SetDrawScreen(mainScreen);
    if (capture.loaded) capture.Draw(0, 0, 0, 255);
    const float dark = static_cast<float>(i) / kBlockingFadeFrames;
    if (dark > 0.0f)
      FillScreen(GetColor(0, 0, 0), static_cast<int32_t>(std::min(dark, 1.0f) * 255));
    pace.Wait();
    WaitVSync(0);
    PresentScreen(mainScreen, screenWidth, screenHeight);
  }
  FadeTo(0.0f, kBlockingFadeFrames);
}

void CMain::DrawProgressScreen(float progress, int32_t kind) {
  const int32_t now = GetNowCount();
  if ((progressPhase == 0 || progressPhase == 2) && now < progressLastTime + 15) return;
  if (progressPhase == 1 && now < progressLastTime + 50) return;
  if (progressPhase == 2 && progressSteps > 100) return;
  ++progressSteps;
  progressLastTime = now;

  SetDrawScreen(mainScreen);
  FillScreen(GetColor(0, 0, 0), 255);

  // Appearing and disappearing ease along the sums 1 + 2 + ... + n of n = 1..100.
  constexpr float kSteps = 5050.0f;
  int32_t n = progressSteps;
  float turn = 0.0f, offset = 0.0f, opacity = 1.0f, radius = 128.0f;
  if (progressPhase == 0) {
    if (n >= 100) {
      n = 100;
      progressPhase = 1;
    }
    const float m = static_cast<float>(((201 - n) * n) >> 1);
    turn = m * 2.0f / kSteps - 2.0f;
    offset = 200.0f - m * 200.0f / kSteps;
    opacity = static_cast<float>(n) / 100.0f;
    radius = 128.0f * m / kSteps;
  } else if (progressPhase == 2) {
    n = std::min(n, 100);
    const float m = static_cast<float>(((201 - n) * n) >> 1);
    turn = -(m * 2.0f / kSteps);
    offset = m * 200.0f / kSteps;
    opacity = 1.0f - static_cast<float>(n) / 100.0f;
    radius = 128.0f * (1.0f - static_cast<float>(((n + 1) * n) >> 1) / kSteps);
  }
  const int32_t alpha = std::clamp(static_cast<int32_t>(opacity * 255.0f), 0, 255);

  const int32_t cx = screenWidth / 2 + DrawOffsetX();
  const int32_t cy = screenHeight / 2 + DrawOffsetY();
  const float dot = radius / 15.0f;
  const double t = now / 200.0;
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8;
    const float u = static_cast<float>(std::max(0.0, std::sin(t - a)));
    const auto mix = [u](int from, int to) {
      return static_cast<int>((1.0f - u) * static_cast<float>(from) + u * static_cast<float>(to));
    };
    SetBlendMode(0, alpha);
    DrawCircleAA(static_cast<float>(cx + std::sin(a + turn) * radius),
                 static_cast<float>(cy - std::cos(a + turn) * radius), u * dot + dot, 32,
                 GetColor(mix(31, 62), mix(76, 132), mix(93, 197)), 1);
  }

  if (materials) {
    CSurface& logo = materials->Logo();
    if (logo.loaded) {
      logo.Draw((screenWidth - logo.width) / 2,
                screenHeight - logo.height - 64 + static_cast<int32_t>(offset), 0, alpha);
    }
    CSurface& picture = kind == 3   ? materials->StartPicture()
                        : kind == 4 ? materials->DownloadPicture()
                        : kind == 5 ? materials->UpdatePicture()
                                    : materials->Logo();
    if (picture.loaded) {
      picture.Draw((screenWidth - picture.width) / 2, (screenHeight - picture.height) / 2, 0,
                   alpha);
    }
  }
  char text[64] = " ";
  if (kind == 4) std::snprintf(text, sizeof text, "(%d/%d)", progressDone, progressTotal);

  SetBlendMode(0, alpha);
  DrawBox(cx - 48, cy + 74, cx + 48, cy + 78, GetColor(31, 76, 93), 1);
  DrawBox(cx - 48, cy + 74, cx - 48 + static_cast<int32_t>(progress * 96.0f), cy + 78,
          GetColor(62, 132, 197), 1);
  DrawFormatString(cx - 24, cy + 78, GetColor(255, 255, 255), "%s", text);
  PresentScreen(mainScreen, screenWidth, screenHeight);
  if (!firstProgressNoted) {
    firstProgressNoted = 1;
    NoteStartUpStep("progress screen first shown");
  }
}

// Per-call counters and the last arguments of each kit call (read by tests).
#pragma once

#include <initializer_list>
#include <vector>

// clang-format off
enum class KitCall : int {
  MakeScreen, MakeGraph, SetDrawScreen, ClearDrawScreen, LoadGraph, DeleteGraph,
  DerivationGraph, GetDrawScreenGraph, TakeGraphAsScreen,
  SetDrawBlendMode, SetDrawBright, SetDrawArea, SetDrawMode,
  DrawGraph, DrawRectGraph, DrawExtendGraph, DrawRectExtendGraph, DrawRotaGraph, DrawRotaGraph3,
  DrawModiGraph, DrawRectModiGraph, DrawPrimitive2D, DrawPrimitiveIndexed2D, DrawBox, DrawLineAA,
  DrawCircleAA,
  CreateEffectManager, DestroyEffectManager, SetEffectProjection2D, LoadEffect, ReleaseEffect,
  PlayEffect, StopEffect, SetEffectLocation, SetEffectScale, SetEffectColor, SetEffectSpeed,
  UpdateEffectManager, BeginEffectRender, DrawEffect, EndEffectRender,
  CreateFontToHandle, LoadFontDataToHandle, DeleteFontToHandle, DrawStringToHandle,
  DrawExtendStringToHandle, GetDrawStringWidthToHandle, DrawFormatString,
  SetCreateSoundDataType, LoadSoundMem, DeleteSoundMem, PlaySoundMem, StopSoundMem, CheckSoundMem,
  ChangeVolumeSoundMem, ChangePanSoundMem, SetLoopAreaSamplePosSoundMem, SetLoopSamplePosSoundMem,
  Count
};
// clang-format on

// Counts one call and keeps its arguments (up to 16).
void KitLogCall(KitCall call, std::initializer_list<double> args);

// Inside the kit: reading and resetting the log (the test hooks use these).
void KitCallLogReset();
int KitCallLogCount(KitCall call);
std::vector<double> KitCallLogLastArgs(KitCall call);

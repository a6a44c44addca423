// The values each saved option can take: the ranges the configuration screens give the player,
// and for the others the values the engine uses them with.
#pragma once

#include <cstdint>
#include <string>

#include "settings/global_config.h"

// Save files are named by slot with three digits.
inline constexpr int32_t kLastSaveSlotNumber = 999;
// A thumbnail grid holds at most 512 entries, so it never has more pages than that.
inline constexpr int32_t kLastExtrasPage = 511;
// The text size factors the configuration screen offers.
inline constexpr float kSmallestTextScale = 0.5f;
inline constexpr float kLargestTextScale = 2.0f;

// Holds every option of `options` to its values. A level, amount, speed, page or slot outside its
// range takes the nearest end; a mode that is not one of its modes, or a NaN, takes its value in
// `fallback`. One warning under `what` names each option held. Gives the number held.
int HoldUserOptionsInRange(UserOptions& options, const UserOptions& fallback,
                           const std::string& what);

// What the reward scenes share: the click anywhere that takes the reward, and its sound.
#pragma once

// The decide button went down this frame (a click anywhere on the screen).
bool RewardClickedAnywhere();
// "card\se\get.wav" on the main object's system-sound channel.
void PlayRewardTakenSound();

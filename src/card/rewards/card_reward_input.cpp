/*
 * Both helpers go through global links; while a link is null, no click is reported or no sound
 * plays.
 */
#include "card/rewards/card_reward_input.h"

#include "io/button_host.h"
#include "io/input.h"
#include "system/system_main_links.h"

bool RewardClickedAnywhere() {
  const CInput* input = g_buttonHost.input;
  return input && input->IsDecidePressed();
}

void PlayRewardTakenSound() {
  if (g_systemMain.playSystemSound) g_systemMain.playSystemSound("card\\se\\get.wav");
}

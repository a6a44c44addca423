// The command-group handlers in dispatch order.
#pragma once

class CScriptThread;

bool ExecuteNetworkNewsCommand(CScriptThread& thread);
bool ExecuteButtonCommand(CScriptThread& thread);
bool ExecuteSelectCommand(CScriptThread& thread);
// TRANSITION.SUPER, EFFECT.PARTICLE and EFFECT.RAIN; never stops the thread.
bool ExecuteEffectCommand(CScriptThread& thread);
bool ExecuteLayerCommand(CScriptThread& thread);
bool ExecuteLayerFilterCommand(CScriptThread& thread);
bool ExecuteLayerCounterCommand(CScriptThread& thread);
bool ExecuteLayerMaskCommand(CScriptThread& thread);
bool ExecuteScreenCommand(CScriptThread& thread);
bool ExecuteSeCommand(CScriptThread& thread);
bool ExecuteVoiceCommand(CScriptThread& thread);
bool ExecuteBgmCommand(CScriptThread& thread);
bool ExecuteSystemCommand(CScriptThread& thread);
bool ExecuteWaitCommand(CScriptThread& thread);
bool ExecuteWindowCommand(CScriptThread& thread);
bool ExecuteFaceCommand(CScriptThread& thread);
bool ExecuteStaffRollCommand(CScriptThread& thread);
bool ExecuteSmartPhoneChatCommand(CScriptThread& thread);
bool ExecuteCardCommand(CScriptThread& thread);
bool ExecuteGalleryCommand(CScriptThread& thread);
bool ExecuteWaterGunCommand(CScriptThread& thread);
// The single-word statements run by a handler, with their wait states.
bool ExecuteLegacyCommand(CScriptThread& thread);

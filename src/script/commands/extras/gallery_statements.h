// What the dotted gallery statements share with the legacy gallery, scene and button statements
// of the legacy handler.
#pragma once

class CExtrasHost;
class CScriptThread;

CExtrasHost* ExtrasHostOf(CScriptThread& thread);
// The scene list opened at the label named by the current token; the token after it becomes
// current.
void OpenSceneListAtLabel(CScriptThread& thread);
// The legacy gallery, scene-data and button statements, with the legacy handler's contract:
// false, changing nothing, for a code they do not own.
bool ExecuteLegacyGalleryCommand(CScriptThread& thread);
bool ExecuteLegacyButtonCommand(CScriptThread& thread);

// The legacy handler's statements by theme. Each looks at the thread's token: for one of its
// codes (a statement or one of its wait states) it runs it, sets `stops` when the thread holds
// for this frame and returns true; for any other code it returns false and changes nothing.
#pragma once

class CScriptThread;

// Faces, voices, sound effects and music.
bool RunLegacyFaceSoundCommand(CScriptThread& thread, bool& stops);
// Layer loads and releases, colours, the first counter and the CG layer's movie.
bool RunLegacyLayerMovieCommand(CScriptThread& thread, bool& stops);
// Screen fades, waits, the ADV menus and the staff roll.
bool RunLegacyFadeWaitCommand(CScriptThread& thread, bool& stops);
// Sub-image blocks: their images, base position, links, paths and animation lists.
bool RunLegacyLayerSubCommand(CScriptThread& thread, bool& stops);

// The button sets a thread's BUTTON.GET shows: one set for each script button group, built from
// the definitions the game data keeps.
#pragma once

class CScriptThread;

// Builds the sets anew (the thread's earlier sets go first) and saves the story automatically.
void ShowButtonSets(CScriptThread& thread);
// Every set of the thread is deleted at once, with its buttons; the list is emptied.
void DeleteButtonSets(CScriptThread& thread);

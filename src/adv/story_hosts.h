// The story's side of the hosts through which the lower floors reach up to it: the text object's.
// It finds the adventure host through the main object's links (g_advMain) and the sound channels
// through the sound host, so it does nothing while those are not filled.
#pragma once

// Points g_textHost at the story's host; Remove points it back at nothing.
void InstallStoryHosts();
void RemoveStoryHosts();

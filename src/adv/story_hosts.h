// The story's side of the hosts through which the text object, the widgets and the system screens
// reach up to it. Each finds the adventure host through the main object's links (g_advMain) and
// the sound channels through the sound host, so it does nothing while those are not filled.
#pragma once

// Points g_textHost, g_widgetHost and g_systemHost at the story's hosts; Remove points them back
// at nothing.
void InstallStoryHosts();
void RemoveStoryHosts();

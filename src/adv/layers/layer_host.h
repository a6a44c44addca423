// What layers ask of the running game, through the main object's links (adv_main_links.h): until
// the main object fills them layers belong to no host, mark nothing seen, draw no labels, never
// freeze and ignore the mouse.
#pragma once

#include <cstdint>
#include <string>

class CAdvScript;


// The script host, or null.
CAdvScript* LayerScriptHost();
// True while the host runs a scene skip: layers then neither load nor draw.
bool LayerSceneSkipping();
void MarkLayerPictureSeen(const std::string& file);

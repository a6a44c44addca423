// Fills and empties the links through which saving and loading reach the main object.
#pragma once

class CMain;

void LinkAdventureState(CMain& main);
void UnlinkAdventureState();

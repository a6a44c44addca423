// Notes on ImGui items for tests: a screen notes each item it wants found by its label, right
// after submitting it. Tests read the noted rectangles (kit/testing.h) and click them with
// injected mouse input. While no test records, a note costs one flag test.
//
// The packaged Dear ImGui is built without its test-engine hooks, so ImGui itself reports no
// item as it is added; its context hooks fire only around whole frames. The note is the one
// place the item's label and its rectangle (ImGui's last item) are both known.
#pragma once

// Notes the item just submitted under `label`, with ImGui's rectangle of that last item.
void KitImGuiNoteItem(const char* label);

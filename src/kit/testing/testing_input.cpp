// Test hooks: input injection and the window's events.
#include <utility>

#include "kit/draw/draw_record.h"
#include "kit/input.h"
#include "kit/system/window_present.h"
#include "kit/system/work_beside_frame.h"
#include "kit/testing.h"
#include "kit/testing/frame_counts.h"
#include "kit/window.h"

void KitTestKeyDown(int keyCode) {
  KitInputSetKey(keyCode, true);
}
void KitTestKeyUp(int keyCode) {
  KitInputSetKey(keyCode, false);
}
void KitTestReleaseAllInput() {
  KitInputReleaseAll();
}
void KitTestSetMousePoint(int x, int y) {
  KitInputSetMousePoint(x, y);
}

void KitTestSetMouseButtons(int buttons) {
  // Each button is set either way, so the mask is the whole state: kMouseLeft | kMouseRight also
  // releases the middle button.
  for (int button : {kMouseLeft, kMouseRight, kMouseMiddle}) {
    KitInputSetMouseButton(button, (buttons & button) != 0);
  }
}

void KitTestTurnWheel(double notches) {
  KitInputAddWheel(notches);
}

void KitTestSetTouchPoints(const std::vector<KitTestTouch>& points) {
  // The old touches go first, so the list replaces them instead of adding to them; an empty list
  // lifts every finger.
  KitInputClearTouches();
  for (const KitTestTouch& p : points) KitInputSetTouch(p.id, p.x, p.y);
}

void KitTestSetPad(uint32_t bits, int stickX, int stickY) {
  // Setting a state also plugs the pad in, so this brings it back after KitTestUnplugPad.
  KitInputSetPad(true, bits, stickX, stickY);
}

void KitTestUnplugPad() {
  // The state is zeroed together with the unplugging, so no button or stick value is passed on
  // from before.
  KitInputSetPad(false, 0, 0, 0);
}
void KitTestSetWindowActive(bool active) {
  KitInputSetWindowActive(active);
}
void KitTestTypeText(const char* utf8) {
  // The text is only queued here; the window hook gets it during ProcessMessage.
  KitWindowQueueText(utf8);
}
void KitTestCloseWindow() {
  KitWindowRequestClose();
}
void KitTestRaiseDeviceLost() {
  KitWindowRaiseDeviceLost();
}
void KitTestRaiseDeviceRestored() {
  KitWindowRaiseDeviceRestored();
}
int KitTestPresentedFrames() {
  return KitWindowPresentedFrames();
}
int KitTestShownFrames() {
  return KitWindowShownFrames();
}
int KitTestRecordRuns() {
  return DrawRecordRuns();
}
size_t KitTestRecordBytes(int graph) {
  const Graph* g = FindGraph(graph);
  // An unknown handle reads as 0 bytes, so 0 does not prove that the graph exists.
  return g ? DrawRecordBytes(*g->store) : 0;
}
void KitTestRefuseFullScreen(bool refuse) {
  KitWindowRefuseFullScreen(refuse);
}

void KitTestOnWaitBesideFrame(std::function<void()> hook) {
  SetBesideFrameSliceHook(std::move(hook));
}

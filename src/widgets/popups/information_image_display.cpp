/*
 * Shows a lone picture that slides in and out, and opens one as the save notice.
 * ShowSaveNoticePicture takes the file and position from the design settings and creates the task.
 * From then on the task runs by its own Update and Draw until its slide ends.
 */
#include "widgets/popups/information_image_display.h"

#include "base/log.h"
#include "base/task.h"
#include "display/screen_host.h"
#include "settings/default_settings.h"

namespace {

constexpr float kInformationPriority = 4500.0f;

}  // namespace

CInformationImageDisplay::CInformationImageDisplay(const std::string& imageFile, float x, float y)
    : Task(kInformationPriority) {
  kind = kKind;
  image.Load(false, false, true, imageFile);
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  slide.x = x;
  slide.y = y;
  slide.duration = kRestFrames;
  // The picture must be loaded by now, as its width sets the left exit: one 300 wide starts at
  // -300, just out of sight.
  slide.exitX = x > static_cast<float>(screenWidth / 2) ? screenWidth : -image.width;
  slide.drawX = x;
  slide.drawY = y;
}

void CInformationImageDisplay::Update() {
  if (InformationPopupsHeld()) return;
  if (slide.Step()) delete this;
}

void CInformationImageDisplay::Draw() {
  if (image.loaded) {
    image.Draw(static_cast<int32_t>(slide.drawX), static_cast<int32_t>(slide.drawY), 0, 255);
  }
}

void ShowSaveNoticePicture() {
  if (!g_defaultSettings || !g_taskHeap) return;
  const ElementSettings& info = g_defaultSettings->configDesign.gameData.autosaveInfo;
  if (!info.enable) return;
  // A notice still showing gives way: two copies of the same picture, offset, read as garbage.
  DeleteTasksOfKind(CInformationImageDisplay::kKind);
  // The pointer serves only the size check below; the task deletes itself later.
  const auto* notice = new CInformationImageDisplay(info.file, static_cast<float>(info.position[0]),
                                                    static_cast<float>(info.position[1]));
  // A notice placed wholly off the screen would never be seen, and nothing else would say why.
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  // Widened to 64 bits so that adding the picture's size to an extreme configured position cannot
  // overflow.
  const int64_t x = info.position[0], y = info.position[1];
  // Touching an edge counts as off: at x -300 a picture 300 wide sums to 0 and shows no column.
  if (notice->image.loaded && (x >= screenWidth || y >= screenHeight ||
                               x + notice->image.width <= 0 || y + notice->image.height <= 0)) {
    LogWarning(
        "the save notice (the design settings' autosaveInfo) %s at x %lld, y %lld (%d x %d) lies "
        "wholly off the %d x %d screen",
        info.file.c_str(), static_cast<long long>(x), static_cast<long long>(y),
        notice->image.width, notice->image.height, screenWidth, screenHeight);
  }
}

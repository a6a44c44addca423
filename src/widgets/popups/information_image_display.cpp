#include "widgets/popups/information_image_display.h"

void CInformationImageDisplay::Update() {
  if (++frames > displayFrames) delete this;
}

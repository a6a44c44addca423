// The legacy handler: the single-word statements that the dispatcher offers last, after every
// dotted group. The window statements are here; the gallery, scene-data and button ones and
// each theme of the others (faces and sound, layers and the movie, fades and waits, sub-image
// blocks) have their own files.
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/extras/gallery_statements.h"
#include "script/commands/legacy/legacy_parts.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kWindowClose = 4099;
constexpr int32_t kWindowOpen = 4100;

}  // namespace

bool ExecuteLegacyCommand(CScriptThread& thread) {
  switch (thread.token) {
    case kWindowClose:
      thread.host.CloseMessageWindow();
      thread.NextToken();
      return false;
    case kWindowOpen:
      thread.host.OpenMessageWindow();
      thread.NextToken();
      return false;
    // The gallery and scene-data statements.
    case 4109:
    case 4110:
    case 4111:
    case 4112:
    case 4117:
    case 4118:
    case 4119:
    case 4120:
    case 4121:
    case 4122:
    case 4123:
    case 4124:
    case 4125:
      return ExecuteLegacyGalleryCommand(thread);
    // SETBUTTON and ADDBUTTON.
    case 4153:
    case 4157:
      return ExecuteLegacyButtonCommand(thread);
    default:
      break;
  }
  bool stops = false;
  if (RunLegacyFaceSoundCommand(thread, stops) || RunLegacyLayerMovieCommand(thread, stops) ||
      RunLegacyFadeWaitCommand(thread, stops) || RunLegacyLayerSubCommand(thread, stops)) {
    return stops;
  }
  return false;
}

// The legacy handler: the single-word statements that the dispatcher offers last, after every
// dotted group. The window statements are here and the gallery, scene-data and button ones in
// their own files; the face, sound, layer, fade, wait and path statements come with their own
// files and return false until then, so their keywords are skipped.
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/extras/gallery_statements.h"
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
      return false;
  }
}

// The legacy handler: the single-word statements that the dispatcher offers last, after every
// dotted group. The window statements are here; the face, sound, layer, fade, wait, path,
// button and gallery statements come with their own files and return false until then, so
// their keywords are skipped.
#include "script/commands/command_dispatch_handlers.h"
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
    default:
      return false;
  }
}

// Stand-ins for the command groups not built yet: each takes its codes and does nothing, so that
// its statements are passed over as the executor skips their tokens. A group that is built
// replaces its line here with its own file.
#include "script/commands/command_dispatch_handlers.h"

bool ExecuteCardCommand(CScriptThread&) {
  return false;
}

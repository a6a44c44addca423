// The news group: NETWORK.NEWS.OPEN puts a new ticker on screen (one more each time it runs),
// NETWORK.NEWS.CLOSE removes every ticker, and SMARTPHONE.WINDOW.NOTIFICATION.WINDOW is read past.
// None of them waits.
#include <cstdint>

#include "base/task.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/item_list.h"
#include "script/interpreter/script_thread.h"
#include "system/news/network_news.h"

namespace {

constexpr int32_t kNewsOpen = 8363;
constexpr int32_t kNewsClose = 8364;
constexpr int32_t kNotificationWindow = 8365;

}  // namespace

bool ExecuteNetworkNewsCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  switch (code) {
    case kNewsOpen: {
      const ItemList arguments = ReadItemList(thread);
      new CNetworkNews(arguments.Integer(1), arguments.Integer(2), arguments.Integer(3),
                       arguments.Text(0));
      break;
    }
    case kNewsClose:
      ReadItemList(thread);
      DeleteTasksOfKind(CNetworkNews::kKind);
      break;
    case kNotificationWindow:
      // Does nothing: its argument list, when it has one, is read past.
      thread.NextToken();
      if (thread.token == '(') ReadItemListAfterBracket(thread);
      break;
    default:
      break;
  }
  return false;
}

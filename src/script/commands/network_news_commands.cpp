// The news group: NETWORK.NEWS.OPEN puts a new ticker on screen (one more each time it runs),
// NETWORK.NEWS.CLOSE removes every ticker, and SMARTPHONE.WINDOW.NOTIFICATION.WINDOW is read past.
// None of them waits.
#include <cstdint>
#include <string>
#include <vector>

#include "base/float_to_int.h"
#include "base/task.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"
#include "system/news/network_news.h"

namespace {

constexpr int32_t kNewsOpen = 8363;
constexpr int32_t kNewsClose = 8364;
constexpr int32_t kNotificationWindow = 8365;
// Arguments past these are read and dropped.
constexpr size_t kKeptArguments = 8;

struct Argument {
  bool text = false;
  std::string string;
  double number = 0.0;
};

// The arguments after "(" (the current token), separated by "," up to ")"; each a string or an
// expression. The token after the last one (normally ")") stays current.
std::vector<Argument> ReadArgumentsAfterBracket(CScriptThread& thread) {
  std::vector<Argument> arguments;
  thread.NextToken();
  if (thread.token == ')') return arguments;
  while (!thread.AtEnd() || thread.token != 0) {
    Argument argument;
    if (thread.token == kTokenString) {
      argument.text = true;
      argument.string = thread.tokenText;
      thread.NextToken();
    } else {
      argument.number = thread.EvalExpression();
    }
    if (arguments.size() < kKeptArguments) arguments.push_back(std::move(argument));
    if (thread.token != ',') break;
    thread.NextToken();
  }
  return arguments;
}

// "(" must follow the keyword.
std::vector<Argument> ReadArguments(CScriptThread& thread) {
  thread.NextToken();
  if (thread.token != '(') thread.Error("括弧がありません");
  return ReadArgumentsAfterBracket(thread);
}

std::string TextAt(const std::vector<Argument>& arguments, size_t at) {
  return at < arguments.size() && arguments[at].text ? arguments[at].string : std::string();
}

int32_t IntegerAt(const std::vector<Argument>& arguments, size_t at) {
  return at < arguments.size() && !arguments[at].text ? TruncateToInt(arguments[at].number) : 0;
}

}  // namespace

bool ExecuteNetworkNewsCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  switch (code) {
    case kNewsOpen: {
      const std::vector<Argument> arguments = ReadArguments(thread);
      new CNetworkNews(IntegerAt(arguments, 1), IntegerAt(arguments, 2), IntegerAt(arguments, 3),
                       TextAt(arguments, 0));
      break;
    }
    case kNewsClose:
      ReadArguments(thread);
      DeleteTasksOfKind(CNetworkNews::kKind);
      break;
    case kNotificationWindow:
      // Does nothing: its argument list, when it has one, is read past.
      thread.NextToken();
      if (thread.token == '(') ReadArgumentsAfterBracket(thread);
      break;
    default:
      break;
  }
  return false;
}

// The SMARTPHONE.CHAT group: the smartphone opens and closes, chat mode sends the message lines
// to the chat instead of the message window, stamps are posted and the history is cleared.
#include <cstdint>
#include <string>
#include <vector>

#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/extras/extras_host.h"
#include "script/commands/extras/gallery_statements.h"
#include "settings/save/smart_phone_chat_mode.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"

namespace {

constexpr int32_t kOpen = 8214;
constexpr int32_t kClose = 8215;
constexpr int32_t kStamp = 8216;
constexpr int32_t kStart = 8217;
constexpr int32_t kEnd = 8218;
constexpr int32_t kClear = 8219;
constexpr int32_t kChatPositions = 20;

// "(" and items separated by ","; a string keeps its text at its position, any other item is
// evaluated and leaves its position empty. Items past the 20th are read and dropped. The token
// after the last item (normally ")") stays current.
std::vector<std::string> ReadChatArguments(CScriptThread& thread) {
  std::vector<std::string> texts(kChatPositions);
  thread.NextToken();
  if (thread.token != '(') thread.Error("括弧がありません");
  thread.NextToken();
  if (thread.token == ')') return texts;
  for (size_t at = 0; !thread.AtEnd() || thread.token != 0; ++at) {
    if (thread.token == kTokenString) {
      if (at < texts.size()) texts[at] = thread.tokenText;
      thread.NextToken();
    } else {
      thread.EvalExpression();
    }
    if (thread.token != ',') break;
    thread.NextToken();
  }
  return texts;
}

}  // namespace

bool ExecuteSmartPhoneChatCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kOpen || code > kClear) return false;
  const std::vector<std::string> arguments = ReadChatArguments(thread);
  CExtrasHost* host = ExtrasHostOf(thread);
  switch (code) {
    case kOpen:
      if (host) host->OpenSmartPhone();
      break;
    case kClose:
      if (host) host->CloseSmartPhone();
      break;
    case kStamp:
      if (host) host->PostSmartPhoneStamp(arguments[0], arguments[1]);
      // The stamp is waited on as a message line is: the executor's message wait holds the
      // thread until the player advances, and goes on at once while skipping.
      thread.token = kTokenMessageWait;
      break;
    case kStart:
      SetSmartPhoneChatMode(true);
      break;
    case kEnd:
      SetSmartPhoneChatMode(false);
      break;
    case kClear:
      if (host) host->ClearChatLog();
      break;
    default:
      break;
  }
  return false;
}

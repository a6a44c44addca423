// The WINDOW and FACE statements: the message window opened and closed, its image, part images
// and design changed; the face shown in it, pasted onto and tinted. None of them waits.
#include <cstdint>
#include <string>

#include "base/float_range.h"
#include "base/log.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

// Runs one script statement per call, picked by the thread's current token, and hands its
// arguments to the script host, which does the window and face work. A token outside a handler's
// code range is left current for others. Otherwise the arguments are read first and the host is
// called once they are complete; opening and closing the window parse their own brackets instead.
// The result is false on every path, so it does not tell a handled statement from a skipped one.
constexpr int32_t kOpenCode = 8208;
constexpr int32_t kCloseCode = 8209;
constexpr int32_t kLoadCode = 8210;
constexpr int32_t kPartsLoadCode = 8211;
constexpr int32_t kPartsReleaseCode = 8212;
constexpr int32_t kChangeCode = 8213;
constexpr int32_t kFaceLoadCode = 8323;
constexpr int32_t kFacePasteCode = 8324;
constexpr int32_t kFaceColourCode = 8325;

constexpr int32_t kPartSlots = 8;

// A scale of 0 or one not given is 100 %.
float Scale(const PositionList& list, int32_t i) {
  // An explicit 0 cannot be told from a missing value here, so a script cannot scale a face to
  // nothing.
  const double percent = list.Number(i);
  return percent == 0.0 ? 1.0f : PercentToFactor(percent);
}

// WINDOW.OPEN () and WINDOW.CLOSE () take their empty brackets themselves, so the token after
// them is current when they end.
void RunEmptyBrackets(CScriptThread& thread, bool open) {
  thread.NextToken();
  if (thread.token != '(') thread.Error("(がありません");
  if (open) {
    thread.host.OpenMessageWindow();
  } else {
    thread.host.CloseMessageWindow();
  }
  // The host has already acted by now, so a missing closing bracket is reported after the window
  // call.
  thread.NextToken();
  if (thread.token != ')') thread.Error(")がありません");
  thread.NextToken();
}

bool PartSlot(int32_t slot) {
  if (slot >= 0 && slot < kPartSlots) return true;
  LogError("WINDOW.PARTS: slot %d is not one of 0..7; the statement is ignored", slot);
  return false;
}

}  // namespace

bool ExecuteWindowCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kOpenCode || code > kChangeCode) return false;
  // Must come before the list is read: RunEmptyBrackets expects the statement's own token to be
  // current.
  if (code == kOpenCode || code == kCloseCode) {
    RunEmptyBrackets(thread, code == kOpenCode);
    return false;
  }
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  CScriptHost& host = thread.host;
  switch (code) {
    case kLoadCode:
      host.LoadWindowImage(list.Text(0));
      break;
    case kPartsLoadCode:
      // The list is already consumed, so slot 8, say, is logged and skipped with its arguments
      // read.
      if (PartSlot(list.Integer(0))) {
        host.SetWindowPart(list.Integer(0), list.Text(1), list.Integer(2), list.Integer(3));
      }
      break;
    case kPartsReleaseCode:
      if (PartSlot(list.Integer(0))) host.SetWindowPart(list.Integer(0), "", 0, 0);
      break;
    case kChangeCode:
      host.ChangeWindowDesign(list.Text(0));
      break;
  }
  return false;
}

bool ExecuteFaceCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kFaceLoadCode || code > kFaceColourCode) return false;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  CScriptHost& host = thread.host;
  switch (code) {
    case kFaceLoadCode:
      host.SetFace(host.ResolveNudeModeFile(list.Text(0)), list.Integer(1), list.Integer(2),
                   Scale(list, 3), Scale(list, 4));
      break;
    case kFacePasteCode:
      host.PasteFaceImage(list.Integer(1), list.Integer(2), list.Text(0));
      break;
    case kFaceColourCode:
      // Scale is not used here, so a colour part of 0 is not turned into 1.0.
      host.SetFaceColour(PercentToFactor(list.Number(0)), PercentToFactor(list.Number(1)),
                         PercentToFactor(list.Number(2)));
      break;
  }
  return false;
}

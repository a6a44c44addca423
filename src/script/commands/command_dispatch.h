// The command dispatcher: offers a script thread's token to the command-group handlers in their
// fixed order before the executor's own cases run.
#pragma once

#include <cstdint>
#include <span>

class CScriptThread;

// A command-group handler. It looks only at the thread's token: for a code it does not claim it
// returns false and changes nothing. For its own codes it runs the statement (or its wait state)
// and returns true when the thread must stop for this frame; on false the token that follows what
// it has read is current.
using CommandHandler = bool (*)(CScriptThread& thread);

// Inclusive.
struct CommandCodeRange {
  int32_t first;
  int32_t last;
};

// One step of the dispatch order: the handler and every code it claims (its statements' codes
// and their wait states). No code is claimed by two slots.
struct CommandSlot {
  const char* handlerName;
  CommandHandler handler;
  std::span<const CommandCodeRange> codes;
};

inline constexpr int32_t kCommandSlotCount = 22;

// The slots in dispatch order; slot n (1-based) is element n - 1.
std::span<const CommandSlot> CommandSlots();

// The 1-based order of the slot claiming the code, 0 when no slot claims it (such a code reaches
// the executor's own cases, or is skipped there).
int32_t CommandSlotOf(int32_t code);
// CommandSlotOf as a table over the codes from 0 up to the last claimed one.
std::span<const uint8_t> CommandSlotTable();

// Offers the code (the thread's token) to the slots in order and returns true at the first
// handler that asks the thread to stop for this frame, false after the last. When a handler
// returns false, the token the thread then holds is offered to the slots after it (a code of an
// earlier slot, such as the handler's own wait state, is left for the executor's next turn).
// Only a slot claiming the code is called.
bool DispatchCommand(CScriptThread& thread, int32_t code);

// The same chain over other slots (a code claimed by more than one goes to the first); the tests
// run probe handlers through it.
bool DispatchCommandThrough(std::span<const CommandSlot> slots, CScriptThread& thread,
                            int32_t code);

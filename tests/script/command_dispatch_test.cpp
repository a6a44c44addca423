/*
 * Checks how one script token is passed along an ordered list of command groups, and when the
 * thread stops. The table test sets a token and the scripted reactions, runs the dispatcher over
 * probe slots, then compares the return value, the order of the calls and the token left behind.
 * The probes share the global reactions and call log, so both are set afresh for each case. A
 * second test sends unclaimed codes through the real dispatcher, where the untouched token is the
 * evidence.
 */
#include "script/commands/command_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

// Probes stand for four groups in their dispatch order. Each records its call and, for the code
// it meets, leaves the token the case gives and stops the thread or not.
enum Probe { kLayer = 1, kSe, kWindow, kCard };
struct Reaction {
  int32_t tokenAfter;
  bool stop;
};
// Keyed by the token a probe meets. A probe called with a token the case does not list makes at()
// throw, so an unexpected call cannot pass unnoticed.
std::map<int32_t, Reaction> g_reactions;
std::vector<int> g_calls;

// The probe's identity is a template argument, which gives each slot its own plain function
// although all share one body.
template <int kProbe>
bool ProbeHandler(CScriptThread& thread) {
  g_calls.push_back(kProbe);
  const Reaction reaction = g_reactions.at(thread.token);
  thread.token = reaction.tokenAfter;
  return reaction.stop;
}

constexpr int32_t kCloseParen = ')';
constexpr int32_t kLayerLoad = 8283, kLayerMoviePlay = 8292, kLayerMovieWait = 8293;
constexpr int32_t kSePlay = 8264, kWindowOpen = 8208, kCardLoad = 8197, kEnd = 268;

// The codes fall from group to group while the slots run layer, se, window, card, so "later" means
// the position in kProbeSlots and not a larger code.
constexpr CommandCodeRange kLayerCodes[] = {{8283, 8295}};
constexpr CommandCodeRange kSeCodes[] = {{8264, 8277}};
constexpr CommandCodeRange kWindowCodes[] = {{8208, 8213}};
constexpr CommandCodeRange kCardCodes[] = {{8197, 8207}};
constexpr CommandSlot kProbeSlots[] = {
    {"layer", ProbeHandler<kLayer>, kLayerCodes},
    {"se", ProbeHandler<kSe>, kSeCodes},
    {"window", ProbeHandler<kWindow>, kWindowCodes},
    {"card", ProbeHandler<kCard>, kCardCodes},
};

// For WINDOW.OPEN, a new token of 8197 reaches the card slot, which lies after the window slot, so
// the calls are window, card. A new token of 8283 belongs to the layer slot, already passed, so it
// stays in the thread and the call returns false.
TEST(CommandDispatch, AFalseReturnOffersTheNewTokenOnlyToLaterSlots) {
  struct Case {
    const char* what;
    int32_t token;
    std::map<int32_t, Reaction> reactions;
    std::vector<int> calls;
    bool stops;
    int32_t tokenAfter;
  };
  const Case cases[] = {
      {"LAYER.LOAD (...) SE.PLAY (...): the \")\" goes back to the executor",
       kLayerLoad,
       {{kLayerLoad, {kCloseParen, false}}},
       {kLayer},
       false,
       kCloseParen},
      {"WINDOW.OPEN () LAYER.LOAD: the layer group comes earlier, the executor skips it",
       kWindowOpen,
       {{kWindowOpen, {kLayerLoad, false}}},
       {kWindow},
       false,
       kLayerLoad},
      {"WINDOW.OPEN () CARD.LOAD (...): the card group runs in the same call",
       kWindowOpen,
       {{kWindowOpen, {kCardLoad, false}}, {kCardLoad, {kCloseParen, false}}},
       {kWindow, kCard},
       false,
       kCloseParen},
      {"a later group that waits stops the thread",
       kWindowOpen,
       {{kWindowOpen, {kCardLoad, false}}, {kCardLoad, {kCardLoad + 7, true}}},
       {kWindow, kCard},
       true,
       kCardLoad + 7},
      {"a wait state left by its own group waits for the executor's next turn",
       kLayerMoviePlay,
       {{kLayerMoviePlay, {kLayerMovieWait, false}}},
       {kLayer},
       false,
       kLayerMovieWait},
      {"a group that stops ends the chain at once",
       kLayerMovieWait,
       {{kLayerMovieWait, {kLayerMovieWait, true}}},
       {kLayer},
       true,
       kLayerMovieWait},
      {"SE.PLAY alone", kSePlay, {{kSePlay, {kCloseParen, false}}}, {kSe}, false, kCloseParen},
      {"a code no group claims calls nothing", kEnd, {}, {}, false, kEnd},
  };
  CScriptHost host;
  CScriptThread thread(host);
  for (const Case& c : cases) {
    thread.token = c.token;
    g_reactions = c.reactions;
    g_calls.clear();
    EXPECT_EQ(DispatchCommandThrough(kProbeSlots, thread, thread.token), c.stops) << c.what;
    EXPECT_EQ(g_calls, c.calls) << c.what;
    EXPECT_EQ(thread.token, c.tokenAfter) << c.what;
  }
}

// Codes no group claims (and claimed names no handler acts on) are left to the executor.
TEST(CommandDispatch, UnclaimedCodesLeaveTheTokenToTheExecutor) {
  // 41 is the closing bracket and 268 the kEnd of the table above: tokens a handler may leave
  // behind must pass through without effect.
  const std::vector<int32_t> codes = {0, 10, 41, 257, 268, 546, 4101, 4136, 8232, 8316, 8352, 9000};
  CScriptHost host;
  CScriptThread thread(host);
  for (int32_t code : codes) {
    thread.token = code;
    EXPECT_FALSE(DispatchCommand(thread, code)) << code;
    EXPECT_EQ(thread.token, code);
  }
}

}  // namespace

// The backlog: the history of the lines shown so far, and the smartphone chat's history. Until
// the window itself is drawn it only keeps the chat history; the other operations do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adv/backlog/smartphone_chat_log.h"

class CBacklogWindow {
 public:
  CBacklogWindow() = default;
  CBacklogWindow(const CBacklogWindow&) = delete;
  CBacklogWindow& operator=(const CBacklogWindow&) = delete;
  virtual ~CBacklogWindow() = default;

  void Open() {}
  void Close() {}
  void AddEntry(uint32_t, const std::vector<std::string>&, const std::string&,
                const std::string&) {}
  void AddPlainEntry(uint32_t, const std::string&) {}
  // Empties the history and the chat history.
  void ClearEntries() { chatLog.Clear(); }
  void DropEntriesAfterJump() {}

  SmartPhoneChatLog chatLog;
};

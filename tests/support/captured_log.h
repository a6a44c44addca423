// Keeps what is logged while it lives (the lines still reach standard error as usual).
#pragma once

#include <string>
#include <string_view>

#include "base/log.h"

class CapturedLog : public LogSink {
 public:
  CapturedLog() : previous_(g_logSink) { g_logSink = this; }
  ~CapturedLog() { g_logSink = previous_; }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  void AppendLog(std::string_view text) override { text_ += text; }
  void ShowLog() override {}
  const std::string& Text() const { return text_; }
  bool Has(std::string_view part) const { return text_.find(part) != std::string::npos; }
  void Clear() { text_.clear(); }

 private:
  LogSink* previous_;
  std::string text_;
};

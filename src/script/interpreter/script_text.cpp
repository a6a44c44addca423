#include "script/interpreter/script_text.h"

#include <atomic>

uint64_t NewScriptTextRevision() {
  // Texts are joined on the loader thread too.
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

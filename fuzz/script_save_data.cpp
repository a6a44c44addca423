// Arbitrary bytes as the script data half of a save slot (one LZ4 block of JSON), and as the
// JSON text itself. A record that reads must be written and read back.
#include "settings/save/script_save_data.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/log.h"

namespace {

void CheckRewrite(const ScriptSaveData& data) {
  const std::string text = BuildScriptSaveDataText(data);
  ScriptSaveData back;
  if (text.empty() || !ParseScriptSaveDataText(text.data(), text.size(), back)) std::abort();
  if (back.script.Variable.Size() != data.script.Variable.Size() ||
      back.selectGroupInfo.group.size() != data.selectGroupInfo.group.size() ||
      back.faceInfo.pasteImage.size() != data.faceInfo.pasteImage.size() ||
      back.saveTitle != data.saveTitle) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  ScriptSaveData fromBlock;
  if (ExpandScriptSaveData(data, size, fromBlock)) CheckRewrite(fromBlock);
  ScriptSaveData fromText;
  if (ParseScriptSaveDataText(reinterpret_cast<const char*>(data), size, fromText)) {
    CheckRewrite(fromText);
  }
  return 0;
}

// The part of a save kept as JSON: time stamp and texts, menu and window settings, the face
// images, the script's button groups, background voices and the script symbol table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "settings/save/image_part_record.h"
#include "settings/save/script_data_bound.h"
#include "settings/save/script_button_records.h"
#include "settings/save/script_symbol_table.h"

class JsonIn;
namespace cereal {
class JSONOutputArchive;
}  // namespace cereal

struct ScriptTimeStamp {
  int32_t Year = 0;
  int32_t Mon = 0;
  int32_t Day = 0;
  int32_t Hour = 0;
  int32_t Min = 0;
  int32_t Sec = 0;
  bool operator==(const ScriptTimeStamp&) const = default;
};

struct FaceInfo {
  ImagePartRecord baseImage;
  std::vector<ImagePartRecord> pasteImage;
  bool operator==(const FaceInfo&) const = default;
};

struct SelectGroupInfo {
  std::map<std::string, ScriptButtonGroup> group;  // ascending byte order of the names
  std::string activeGroup = "main";
  bool operator==(const SelectGroupInfo&) const = default;
};

struct ScriptVariables {
  ScriptSymbolTable Variable;
  std::string ChoiceName;
  std::string SelectChoiceName;
  bool operator==(const ScriptVariables&) const = default;
};

struct BackgroundVoiceState {
  uint8_t enable = 0;
  std::string filename;
  float volume = 1.0f;
  uint8_t loop = 0;
  bool operator==(const BackgroundVoiceState&) const = default;
};

struct SoundInfo {
  std::unordered_map<int32_t, BackgroundVoiceState> backgroundVoiceInfo;  // by voice channel
  bool operator==(const SoundInfo&) const = default;
};

// Bounds on what a save file may ask for; each lies far above what a game uses, and keeps a
// small text from asking for a huge allocation.
inline constexpr std::size_t kMaxPasteImages = 4096;
inline constexpr std::size_t kMaxButtonGroups = 1024;
inline constexpr std::size_t kMaxButtonItems = 16384;  // over all groups together
inline constexpr std::size_t kMaxBackgroundVoices = 1024;

class ScriptSaveData {
 public:
  ScriptTimeStamp timeStamp;
  std::string saveTitle;
  std::string saveMessage;
  std::string saveComment;
  std::string advTopMenuSettingName;
  std::string advBottomMenuSettingName;
  std::string advMessageWindowSettingName;
  int32_t bookmarkNo = 1;
  int32_t messageWindowMode = 0;
  FaceInfo faceInfo;
  SelectGroupInfo selectGroupInfo;
  ScriptVariables script;
  SoundInfo soundInfo;

  // Writes the record as the object member `nodeName` of the archive's current object.
  void WriteJsonRoot(cereal::JSONOutputArchive& out, const char* nodeName) const;
  // Reads the members of the object the archive stands in, each over the current value. Throws
  // on a malformed member; use ParseScriptSaveDataText to keep the record whole on failure.
  void ReadJsonRoot(JsonIn& in);

  bool operator==(const ScriptSaveData&) const = default;
};

// The record as the text {"root": {...}}; empty when it cannot be written (logged).
std::string BuildScriptSaveDataText(const ScriptSaveData& data);
// Reads {"root": {...}} over `data`. False (logged) when the text is not such a document or a
// member is malformed; `data` is then unchanged.
bool ParseScriptSaveDataText(const char* text, std::size_t size, ScriptSaveData& data);

// The record's text as one LZ4 block, as slot files keep it. False (logged) when it does not fit
// the block's bound.
bool CompressScriptSaveData(const ScriptSaveData& data, std::vector<uint8_t>& block);
// Expands one block and reads it over `data`. False (logged) when the block does not expand
// within the bound or the text does not read; `data` is then unchanged.
bool ExpandScriptSaveData(const uint8_t* block, std::size_t size, ScriptSaveData& data);

// Reads a backlog snapshot block into the running game's record; unchanged on failure.
bool LoadScriptSaveDataFromMemory(const uint8_t* block, int32_t size);

// The adventure host: owns the script threads and the joined script text, and gives the message
// statements their effect. Until the story screens exist it keeps the last message for whoever
// shows it and puts the sample game's title screen up in place of a title script.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/read_marks.h"
#include "adv/tables/table_records.h"
#include "io/sound.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

class CAdvText;
class CSurface;
class Task;
class TiXmlDocument;
class CTitleStandIn;

// The host's task slots: 0..127 the layers, 128 staff roll, 129 click map, 130 icon select,
// 131 the message window, 132 and 133 the top and bottom menus, 135 calendar, 136 month
// calendar, 137 vibe button.
inline constexpr size_t kAdvTaskSlots = 138;
inline constexpr size_t kMessageWindowSlot = 131;
inline constexpr size_t kTopMenuSlot = 132;
inline constexpr size_t kBottomMenuSlot = 133;

class CAdvScript : public CScriptHost {
 public:
  // Statements go through the command dispatcher.
  CAdvScript();
  // Deletes the title screen when it is still there.
  ~CAdvScript() override;
  CAdvScript(const CAdvScript&) = delete;
  CAdvScript& operator=(const CAdvScript&) = delete;

  // Shows the sample game's title screen when the data folder has its files; logs why not
  // otherwise.

  void LoadSystemAndScript(std::string systemSettingsPath);
  bool IsEndRequested() const { return endRequested; }
  // Background sound effects on the main object's channels, unless the same file already plays
  // (the game state's mark set and the same name stored); then the mark is set and the name
  // stored. True when the file was started or already plays.
  bool PlayBackgroundSE(const std::string& file, bool loop);
  bool PlayBackgroundHSE(const std::string& file, bool loop);

  // The adventure XML tables. Each reader takes the table's full path, logs a failure and keeps
  // what the host had then; true when the file was loaded.
  bool LoadVoiceTable(const std::string& path);
  bool LoadReplaceTable(const std::string& path);
  bool LoadGaijiTable(const std::string& path);
  // Also false, with the scripts stopped, when the file lacks its "name" root.
  bool LoadNamePlateTable(const std::string& path);
  bool LoadSelectTable(const std::string& path);
  bool LoadChapterTable(const std::string& path);
  // The same on a document already parsed; `what` names it in error lines.
  void ReadVoiceTable(const TiXmlDocument& document);
  void ReadReplaceTable(const TiXmlDocument& document, const char* what);
  void ReadGaijiTable(const TiXmlDocument& document, const char* what);
  bool ReadNamePlateTable(const TiXmlDocument& document);
  void ReadSelectTable(const TiXmlDocument& document);
  void ReadChapterTable(const TiXmlDocument& document);
  // Compiles the speaker-name patterns of the message design settings once; FindNameData gives
  // the first entry whose pattern is found in the name, -1 when none is.
  void CompileNamePatterns();
  int32_t FindNameData(const std::string& name) const;

  // Variable references, name replacements and replace rules put into a shown text.
  std::string ExpandText(const std::string& text) override;

  // Records the line at the read position as read; lineWasRead tells whether it was already.
  void MarkLineRead(int32_t position) override;
  // The read marks in their file. A failed write, or a table larger than a reader takes, leaves
  // the old file whole and gives false. Load is true when the file was there and read whole; a
  // damaged file is moved aside and the table keeps what it had.
  bool SaveReadMarks(const std::string& path);
  bool LoadReadMarks(const std::string& path);

  std::array<VoiceVolumeRule, kVoiceVolumeRuleCount> voiceVolumeRules{};
  std::vector<ReplaceRule> replaceRules;
  std::vector<NamePlateEntry> namePlates;
  // For speakers without a plate entry; a plate named "*" sets them.
  PlateColours defaultPlateColours;
  // The message window's text, edge and shadow colours, the plate defaults until "*" says else.
  PlateColours windowTextColours;
  NameLayout nameLayout;
  std::string nameMark;
  ChoiceLayout choiceLayout;
  ChapterSettings chapter;
  std::vector<TextPattern> namePatterns;  // one per nameData entry
  // 6 choice open, 7 close, 8 pointer over, 9 click, 10 cancel; the others are system sounds.
  std::array<CSound, 16> sounds;
  ReadMarks readMarks;
  RecentReadLines recentReadLines;
  uint8_t lineWasRead = 0;
  // Set when a damaged read-marks file could not be moved aside: it is never saved over.
  bool readMarksSaveBlocked = false;

  // The main object's quit flag, which the title screen's Quit raises; null when none is given.
  uint8_t* quitRequested = nullptr;
  // Gaiji pictures by number 0..19; null where the game has none.
  std::array<CSurface*, 20> gaiji{};
  // A text that opens with a bracket is indented on its wrapped lines.
  bool AddSpaceAtConversation = true;
  // Null where no widget is open; a slot never points to a deleted task.
  std::array<Task*, kAdvTaskSlots> taskSlots{};
  // The message window in its slot; null when there is none.
  CAdvText* MessageWindow() const;

  // The title screen task, null when none is shown (its deletion clears it).
  CTitleStandIn* titleScreen = nullptr;
};

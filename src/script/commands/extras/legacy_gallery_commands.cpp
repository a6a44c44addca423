// The older gallery and scene-data statements of the legacy handler, and SETBUTTON. Their lists
// are written without brackets and may go on over several lines: an image list after a trailing
// "," or before a leading one, a pair list before a leading one.
#include <cstdint>
#include <string>
#include <utility>

#include "script/commands/extras/extras_host.h"
#include "script/commands/extras/gallery_statements.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"
#include "settings/global_flag.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kSetSceneReplayDataAll = 4109;
constexpr int32_t kGallerySystem = 4110;
constexpr int32_t kSetGalleryDataAll = 4111;
constexpr int32_t kSetGalleryData = 4112;
constexpr int32_t kGalleryOpen = 4117;
constexpr int32_t kGalleryClose = 4118;
constexpr int32_t kResetGalleryData = 4119;
constexpr int32_t kAddGalleryData = 4120;
constexpr int32_t kSceneOpen = 4121;
constexpr int32_t kSceneClose = 4122;
constexpr int32_t kResetSceneData = 4123;
constexpr int32_t kAddSceneData = 4124;
constexpr int32_t kAddSubSceneData = 4125;
constexpr int32_t kSetButton = 4153;
constexpr int32_t kAddButton = 4157;
// SETBUTTON's entries: a text bar filled by the script.
constexpr int32_t kTextBarKind = 2;
constexpr int32_t kScriptEntryState = 6;

// Reads a legacy list: the statement stands as if a "," had just been read, and while the current
// token is "," one more item is read and handed to `take`. A line break after an item is passed
// over, so a list goes on when the next line starts with ",". When the list ends on the first
// token of the next line, the thread is put back to the line break before it, so that the
// executor passes over the break and the statement of that line runs in full.
template <typename ReadItem>
void ReadLegacyList(CScriptThread& thread, ReadItem&& readItem) {
  bool more = true;
  int32_t lineBreak = -1;
  while (more && !thread.AtEnd()) {
    readItem();
    lineBreak = -1;
    const int32_t before = thread.readPos - 1;
    thread.NextToken();
    if (thread.token == kTokenNewline) {
      lineBreak = before;
      thread.NextToken();
    }
    more = thread.token == ',';
  }
  if (lineBreak >= 0) thread.JumpTo(lineBreak);
}

// An image list: an item that reads as a single character (a line break after a trailing ",")
// is passed over to the token after it.
template <typename TakeImage>
void ReadImageList(CScriptThread& thread, TakeImage&& take) {
  ReadLegacyList(thread, [&] {
    thread.NextToken();
    if (thread.tokenText[0] == 0) thread.NextToken();
    take(std::string(thread.tokenText));
  });
}

CGlobalFlag* Flags(CExtrasHost* host) {
  return host ? host->GlobalFlags() : nullptr;
}

void AddSceneRecord(CExtrasHost* host, const std::string& text1, const std::string& text2,
                    const std::string& parent, int32_t x, int32_t y) {
  if (CGlobalFlag* flags = Flags(host)) {
    flags->AddSceneReplayRecord(text1, text2, text1, parent, x, y);
  }
}

// The text of the next token as an argument; the token after it (a free comma, or the line's end)
// becomes current.
std::string TakeText(CScriptThread& thread) {
  thread.NextToken();
  std::string text = thread.tokenText;
  thread.NextToken();
  return text;
}

void AddSubSceneData(CScriptThread& thread, CExtrasHost* host) {
  const std::string parent = TakeText(thread);
  const std::string text1 = TakeText(thread);
  const int32_t count1 = ReadLegacyInteger(thread);
  const int32_t count2 = ReadLegacyInteger(thread);
  thread.NextToken();
  const std::string text2 = thread.tokenText;
  thread.NextToken();
  AddSceneRecord(host, text1, text2, parent, count1, count2);
}

void SetSceneReplayDataAll(CScriptThread& thread, CExtrasHost* host) {
  ReadLegacyList(thread, [&] {
    thread.NextToken();
    const std::string text1 = thread.tokenText;
    thread.NextToken();
    thread.NextToken();
    AddSceneRecord(host, text1, thread.tokenText, "", 0, 0);
  });
}

}  // namespace

bool ExecuteLegacyGalleryCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code != kSetSceneReplayDataAll && (code < kGallerySystem || code > kSetGalleryData) &&
      (code < kGalleryOpen || code > kAddSubSceneData)) {
    return false;
  }
  CExtrasHost* host = ExtrasHostOf(thread);
  CGlobalFlag* flags = Flags(host);
  switch (code) {
    case kSetSceneReplayDataAll:
      SetSceneReplayDataAll(thread, host);
      return false;
    case kGallerySystem:
      if (host) host->OpenGallerySystem();
      thread.NextToken();
      return true;
    case kSetGalleryDataAll: {
      int32_t entry = 0;
      ReadImageList(thread, [&](const std::string& image) {
        if (flags) flags->AddGalleryVariant(entry, 0, 0, image);
        ++entry;
      });
      return false;
    }
    case kSetGalleryData: {
      const int32_t entry = ReadLegacyInteger(thread);
      if (flags) flags->ClearGalleryEntry(entry);
      ReadImageList(thread, [&](const std::string& image) {
        if (flags) flags->AddGalleryVariant(entry, 0, 0, image);
      });
      return false;
    }
    case kAddGalleryData: {
      const int32_t entry = host ? host->GalleryCounter() : 0;
      if (flags) flags->ClearGalleryEntry(entry);
      ReadImageList(thread, [&](const std::string& image) {
        if (flags) flags->AddGalleryVariant(entry, 0, 0, image);
      });
      if (host) host->GalleryCounter() = entry + 1;
      return false;
    }
    case kGalleryOpen:
      if (host) host->OpenGallerySystem2();
      break;
    case kGalleryClose:
      if (host) host->CloseGallerySystem2();
      break;
    case kResetGalleryData:
      if (host) host->GalleryCounter() = 0;
      if (flags) flags->galleryEntries.Clear();
      break;
    case kSceneOpen:
      thread.NextToken();
      OpenSceneListAtLabel(thread);
      return false;
    case kSceneClose:
      if (host) host->CloseSceneList();
      break;
    case kResetSceneData:
      if (host) host->GalleryCounter() = 0;
      if (flags) flags->ClearSceneReplayRecords();
      break;
    case kAddSceneData: {
      const std::string text1 = TakeText(thread);
      thread.NextToken();
      const std::string text2 = thread.tokenText;
      thread.NextToken();
      AddSceneRecord(host, text1, text2, "", 0, 0);
      return false;
    }
    case kAddSubSceneData:
      AddSubSceneData(thread, host);
      return false;
    default:
      return false;
  }
  // The statements without arguments.
  thread.NextToken();
  return false;
}

bool ExecuteLegacyButtonCommand(CScriptThread& thread) {
  if (thread.token != kSetButton && thread.token != kAddButton) return false;
  const int32_t id = ReadLegacyInteger(thread);
  const int32_t x = ReadLegacyInteger(thread);
  const int32_t y = ReadLegacyInteger(thread);
  // The texts are token texts, each followed by a free comma; the second may be left out.
  const std::string text1 = TakeText(thread);
  std::string text2;
  if (thread.token == ',') text2 = TakeText(thread);
  if (id < 0 || id >= kScriptButtonEntries) {
    thread.Error("ボタンIDにその値は指定できません");
    return false;
  }
  if (g_gameData && g_gameData->gameSaveRecord) {
    SetChoiceEntry(*g_gameData->gameSaveRecord, id, kTextBarKind, kScriptEntryState, text1, text2,
                   x, y, 0);
  }
  return false;
}

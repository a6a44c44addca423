// The JSON form of the script save data. Members are read in order, each only when it is the
// next unread one (otherwise the field keeps its value); maps are arrays of {"key", "value"}
// objects in which both members are required and the first of two equal keys stays.
#include <string>

#include "settings/save/script_save_data.h"
#include "settings/settings_json.h"

namespace {

// ---- Reading ----

void ReadFlagMember(JsonIn& in, const char* name, uint8_t& flag) {
  // The text holds a bool where the record holds a byte. The byte is set to 0 or 1 only when the
  // member was read; otherwise it stays exactly as it was.
  bool value = flag != 0;
  if (ReadMember(in, name, value)) flag = value ? 1 : 0;
}

// The reads must keep the order of WriteImagePart. If "x" were asked for before "text", it would
// be passed by, "text" would be taken, and then "y" and all the members after it would find "x"
// still next and keep their old values.
void ReadImagePart(JsonIn& in, ImagePartRecord& image) {
  ReadFlagMember(in, "enable", image.enable);
  ReadFlagMember(in, "loop", image.loop);
  ReadMember(in, "filename", image.filename);
  ReadMember(in, "text", image.text);
  ReadMember(in, "x", image.x);
  ReadMember(in, "y", image.y);
  ReadMember(in, "mode", image.mode);
  // The colour starts from the current channels, and the array is updated only when the member was
  // read.
  SettingsColor color{image.color[0], image.color[1], image.color[2], image.color[3]};
  if (ReadColorMember(in, "color", color)) {
    image.color[0] = color.x;
    image.color[1] = color.y;
    image.color[2] = color.z;
    image.color[3] = color.w;
  }
  ReadMember(in, "sx", image.sx);
  ReadMember(in, "sy", image.sy);
  ReadMember(in, "angle", image.angle);
  ReadMember(in, "delay", image.delay);
  ReadMember(in, "animationName", image.animationName);
  ReadMember(in, "skinName", image.skinName);
}

bool ReadImagePartMember(JsonIn& in, const char* name, ImagePartRecord& image) {
  return ReadObjectMember(in, name, [&] { ReadImagePart(in, image); });
}

void ReadClipArea(JsonIn& in, ClipAreaRecord& area) {
  ReadFlagMember(in, "enable", area.enable);
  ReadMember(in, "x", area.x);
  ReadMember(in, "y", area.y);
  ReadMember(in, "width", area.width);
  ReadMember(in, "height", area.height);
}

void ReadSlider(JsonIn& in, ScriptSliderRecord& slider) {
  ReadFlagMember(in, "enable", slider.enable);
  ReadImagePartMember(in, "base", slider.base);
  ReadImagePartMember(in, "bar", slider.bar);
  ReadImagePartMember(in, "barOver", slider.barOver);
  ReadObjectMember(in, "area", [&] { ReadClipArea(in, slider.area); });
}

// A left-out member does not disturb those after it: without "over", the "over" line matches
// nothing and the next line takes "active". A member with no line of its own would block the rest
// of the object, so a new one needs a line at the same place here and in WriteButtonItem.
void ReadButtonItem(JsonIn& in, ScriptButtonItem& item) {
  ReadMember(in, "id", item.id);
  ReadFlagMember(in, "fixed", item.fixed);
  ReadFlagMember(in, "off", item.off);
  ReadImagePartMember(in, "base", item.base);
  ReadImagePartMember(in, "over", item.over);
  ReadImagePartMember(in, "active", item.active);
  ReadImagePartMember(in, "disable", item.disable);
  ReadImagePartMember(in, "text", item.text);
  ReadImagePartMember(in, "desc", item.desc);
  ReadImagePartMember(in, "descTitle", item.descTitle);
  ReadImagePartMember(in, "descBackground", item.descBackground);
  ReadImagePartMember(in, "option", item.option);
  ReadImagePartMember(in, "mark", item.mark);
}

// A map is the array member of {"key", "value"} objects, read with ReadObjectArrayMember; each
// entry reads its "key" and then its "value".
template <class K>
K ReadRequiredKey(JsonIn& in) {
  // An absent key throws because the starting value, 0 or an empty string, would otherwise pass
  // for a real key.
  K key{};
  if (!ReadMember(in, "key", key)) throw cereal::Exception("a map entry has no \"key\"");
  return key;
}

// Reads the object member "value" with `readBody`.
void ReadRequiredValue(JsonIn& in, const std::function<void()>& readBody) {
  // Only the presence of the object is demanded. Members missing inside it leave the caller's
  // fresh record at its defaults.
  if (!ReadObjectMember(in, "value", readBody)) {
    throw cereal::Exception("a map entry has no \"value\"");
  }
}

// itemBudget is one counter shared by the calls for all groups of a read, since the limit given to
// ReadObjectArrayMember holds for a single array. Two groups of 10000 items each stay under 16384,
// but the second one throws at its 6385th item.
void ReadButtonGroup(JsonIn& in, ScriptButtonGroup& group, std::size_t& itemBudget) {
  ReadObjectArrayMember(in, "item", kMaxButtonItems, [&] {
    const int32_t key = ReadRequiredKey<int32_t>(in);
    ScriptButtonItem item;
    ReadRequiredValue(in, [&] { ReadButtonItem(in, item); });
    // Testing for zero before the decrement keeps the unsigned counter from wrapping. An entry
    // with a repeated key costs one as well, although try_emplace then drops it.
    if (itemBudget == 0) throw cereal::Exception("too many button items");
    --itemBudget;
    group.item.try_emplace(key, std::move(item));
  });
  ReadObjectMember(in, "clipArea", [&] { ReadClipArea(in, group.clipArea); });
  ReadObjectMember(in, "verticalSlider", [&] { ReadSlider(in, group.verticalSlider); });
  ReadObjectMember(in, "horizonalSlider", [&] { ReadSlider(in, group.horizonalSlider); });
}

// The caller passes a fresh record, so an entry without "volume" gets 1.0 and not the channel's
// volume from before the load.
void ReadBackgroundVoice(JsonIn& in, BackgroundVoiceState& voice) {
  ReadFlagMember(in, "enable", voice.enable);
  ReadMember(in, "filename", voice.filename);
  ReadMember(in, "volume", voice.volume);
  ReadFlagMember(in, "loop", voice.loop);
}

void ReadSymbol(JsonIn& in, ScriptSymbol& symbol) {
  ReadMember(in, "type", symbol.type);
  ReadMember(in, "sym", symbol.sym);
  ReadMember(in, "value", symbol.value);
  ReadMember(in, "strValue", symbol.strValue);
}

// ---- Writing ----

void WriteFlagMember(JsonOut& out, const char* name, uint8_t flag) {
  // Any non-zero byte is written as true, so a flag of 2 is read back as 1 and the record no
  // longer compares equal to the one saved.
  WriteMember(out, name, flag != 0);
}

void WriteImagePart(JsonOut& out, const ImagePartRecord& image) {
  WriteFlagMember(out, "enable", image.enable);
  WriteFlagMember(out, "loop", image.loop);
  WriteMember(out, "filename", image.filename);
  WriteMember(out, "text", image.text);
  WriteMember(out, "x", image.x);
  WriteMember(out, "y", image.y);
  WriteMember(out, "mode", image.mode);
  WriteColorMember(out, "color",
                   SettingsColor{image.color[0], image.color[1], image.color[2], image.color[3]});
  WriteMember(out, "sx", image.sx);
  WriteMember(out, "sy", image.sy);
  WriteMember(out, "angle", image.angle);
  WriteMember(out, "delay", image.delay);
  WriteMember(out, "animationName", image.animationName);
  WriteMember(out, "skinName", image.skinName);
}

void WriteImagePartMember(JsonOut& out, const char* name, const ImagePartRecord& image) {
  WriteObjectMember(out, name, [&] { WriteImagePart(out, image); });
}

void WriteClipAreaMember(JsonOut& out, const char* name, const ClipAreaRecord& area) {
  WriteObjectMember(out, name, [&] {
    WriteFlagMember(out, "enable", area.enable);
    WriteMember(out, "x", area.x);
    WriteMember(out, "y", area.y);
    WriteMember(out, "width", area.width);
    WriteMember(out, "height", area.height);
  });
}

void WriteSliderMember(JsonOut& out, const char* name, const ScriptSliderRecord& slider) {
  WriteObjectMember(out, name, [&] {
    WriteFlagMember(out, "enable", slider.enable);
    WriteImagePartMember(out, "base", slider.base);
    WriteImagePartMember(out, "bar", slider.bar);
    WriteImagePartMember(out, "barOver", slider.barOver);
    WriteClipAreaMember(out, "area", slider.area);
  });
}

void WriteButtonItem(JsonOut& out, const ScriptButtonItem& item) {
  WriteMember(out, "id", item.id);
  WriteFlagMember(out, "fixed", item.fixed);
  WriteFlagMember(out, "off", item.off);
  WriteImagePartMember(out, "base", item.base);
  WriteImagePartMember(out, "over", item.over);
  WriteImagePartMember(out, "active", item.active);
  WriteImagePartMember(out, "disable", item.disable);
  WriteImagePartMember(out, "text", item.text);
  WriteImagePartMember(out, "desc", item.desc);
  WriteImagePartMember(out, "descTitle", item.descTitle);
  WriteImagePartMember(out, "descBackground", item.descBackground);
  WriteImagePartMember(out, "option", item.option);
  WriteImagePartMember(out, "mark", item.mark);
}

// Writes a map as the array member `name` of {"key", "value"} objects, in iteration order.
template <class Map, class WriteBody>
void WriteMapMember(JsonOut& out, const char* name, const Map& map, WriteBody writeBody) {
  // The callback adds only the "value" object; the key has to stand before it, as the readers ask
  // for "key" first.
  WriteKeyValueArray(out, name, map, [&](const auto& value) {
    WriteObjectMember(out, "value", [&] { writeBody(value); });
  });
}

// Used both by WriteJsonRoot and by BuildScriptSaveDataText. The order of the calls has to match
// ReadJsonRoot, not the class: "soundInfo" comes before "script" here, while ScriptSaveData
// declares them the other way round.
void WriteMembers(JsonOut& out, const ScriptSaveData& data) {
  WriteObjectMember(out, "timeStamp", [&] {
    WriteMember(out, "Year", data.timeStamp.Year);
    WriteMember(out, "Mon", data.timeStamp.Mon);
    WriteMember(out, "Day", data.timeStamp.Day);
    WriteMember(out, "Hour", data.timeStamp.Hour);
    WriteMember(out, "Min", data.timeStamp.Min);
    WriteMember(out, "Sec", data.timeStamp.Sec);
  });
  WriteMember(out, "saveTitle", data.saveTitle);
  WriteMember(out, "saveMessage", data.saveMessage);
  WriteMember(out, "saveComment", data.saveComment);
  WriteMember(out, "advTopMenuSettingName", data.advTopMenuSettingName);
  WriteMember(out, "advBottomMenuSettingName", data.advBottomMenuSettingName);
  WriteMember(out, "advMessageWindowSettingName", data.advMessageWindowSettingName);
  WriteMember(out, "bookmarkNo", data.bookmarkNo);
  WriteMember(out, "messageWindowMode", data.messageWindowMode);
  WriteObjectMember(out, "faceInfo", [&] {
    WriteImagePartMember(out, "baseImage", data.faceInfo.baseImage);
    WriteArrayMember<ImagePartRecord>(out, "pasteImage", data.faceInfo.pasteImage,
                                      [&](const ImagePartRecord& image) {
                                        // Array elements have no name, hence WriteObjectValue
                                        // here, paired with ReadObjectValue on reading.
                                        WriteObjectValue(out, [&] { WriteImagePart(out, image); });
                                      });
  });
  WriteObjectMember(out, "selectGroupInfo", [&] {
    WriteMapMember(out, "group", data.selectGroupInfo.group, [&](const ScriptButtonGroup& group) {
      WriteMapMember(out, "item", group.item,
                     [&](const ScriptButtonItem& item) { WriteButtonItem(out, item); });
      WriteClipAreaMember(out, "clipArea", group.clipArea);
      WriteSliderMember(out, "verticalSlider", group.verticalSlider);
      WriteSliderMember(out, "horizonalSlider", group.horizonalSlider);
    });
    WriteMember(out, "activeGroup", data.selectGroupInfo.activeGroup);
  });
  WriteObjectMember(out, "soundInfo", [&] {
    // This map is unordered, so two equal records may list their voices in different orders;
    // compare records and not texts. Reading does not depend on the order.
    WriteMapMember(out, "backgroundVoiceInfo", data.soundInfo.backgroundVoiceInfo,
                   [&](const BackgroundVoiceState& voice) {
                     WriteFlagMember(out, "enable", voice.enable);
                     WriteMember(out, "filename", voice.filename);
                     WriteMember(out, "volume", voice.volume);
                     WriteFlagMember(out, "loop", voice.loop);
                   });
  });
  WriteObjectMember(out, "script", [&] {
    WriteMapMember(out, "Variable", data.script.Variable, [&](const ScriptSymbol& symbol) {
      WriteMember(out, "type", symbol.type);
      WriteMember(out, "sym", symbol.sym);
      // The number and the string are both written whatever the type is, so ReadSymbol needs no
      // branch on it.
      WriteMember(out, "value", symbol.value);
      WriteMember(out, "strValue", symbol.strValue);
    });
    WriteMember(out, "ChoiceName", data.script.ChoiceName);
    WriteMember(out, "SelectChoiceName", data.script.SelectChoiceName);
  });
}

}  // namespace

// Not the mirror image of ReadJsonRoot: this opens the named object itself, while ReadJsonRoot
// expects its caller to have entered the object already.
void ScriptSaveData::WriteJsonRoot(JsonOut& out, const char* nodeName) const {
  WriteObjectMember(out, nodeName, [&] { WriteMembers(out, *this); });
}

// Plain members are merged into the record, one by one, whereas button groups, background voices
// and symbols are each replaced as a whole map when the text has them.
void ScriptSaveData::ReadJsonRoot(JsonIn& in) {
  ReadObjectMember(in, "timeStamp", [&] {
    ReadMember(in, "Year", timeStamp.Year);
    ReadMember(in, "Mon", timeStamp.Mon);
    ReadMember(in, "Day", timeStamp.Day);
    ReadMember(in, "Hour", timeStamp.Hour);
    ReadMember(in, "Min", timeStamp.Min);
    ReadMember(in, "Sec", timeStamp.Sec);
  });
  ReadMember(in, "saveTitle", saveTitle);
  ReadMember(in, "saveMessage", saveMessage);
  ReadMember(in, "saveComment", saveComment);
  ReadMember(in, "advTopMenuSettingName", advTopMenuSettingName);
  ReadMember(in, "advBottomMenuSettingName", advBottomMenuSettingName);
  ReadMember(in, "advMessageWindowSettingName", advMessageWindowSettingName);
  ReadMember(in, "bookmarkNo", bookmarkNo);
  ReadMember(in, "messageWindowMode", messageWindowMode);

  ReadObjectMember(in, "faceInfo", [&] {
    ReadImagePartMember(in, "baseImage", faceInfo.baseImage);
    // Kept entries are read over; new ones start as new images.
    ReadArrayMember<ImagePartRecord>(
        in, "pasteImage", faceInfo.pasteImage, kMaxPasteImages,
        [&](ImagePartRecord& image) { ReadObjectValue(in, [&] { ReadImagePart(in, image); }); });
  });

  ReadObjectMember(in, "selectGroupInfo", [&] {
    // Declared outside the entry callback so that the budget is not refilled for each group.
    std::size_t itemBudget = kMaxButtonItems;
    // Clearing has to come before the read because try_emplace keeps a key that is already there:
    // with a "main" group of 3 buttons in the record and one of 5 in the text, the old 3 would
    // stay. The test is needed so that a text without "group" does not wipe the groups.
    if (NextMemberIs(in, "group")) selectGroupInfo.group.clear();
    ReadObjectArrayMember(in, "group", kMaxButtonGroups, [&] {
      const std::string key = ReadRequiredKey<std::string>(in);
      // Each group is built apart from defaults and moved in once its value has been read. An
      // entry without "clipArea" thus gets a zeroed area, not that of the former group with the
      // same name.
      ScriptButtonGroup group;
      ReadRequiredValue(in, [&] { ReadButtonGroup(in, group, itemBudget); });
      selectGroupInfo.group.try_emplace(key, std::move(group));
    });
    ReadMember(in, "activeGroup", selectGroupInfo.activeGroup);
  });

  ReadObjectMember(in, "soundInfo", [&] {
    auto& voices = soundInfo.backgroundVoiceInfo;
    // An empty array empties the map, while an absent member keeps it. A channel the text does not
    // list is gone after the read.
    if (NextMemberIs(in, "backgroundVoiceInfo")) voices.clear();
    ReadObjectArrayMember(in, "backgroundVoiceInfo", kMaxBackgroundVoices, [&] {
      const int32_t key = ReadRequiredKey<int32_t>(in);
      BackgroundVoiceState voice;
      ReadRequiredValue(in, [&] { ReadBackgroundVoice(in, voice); });
      voices.try_emplace(key, std::move(voice));
    });
  });

  ReadObjectMember(in, "script", [&] {
    // Symbols the text does not list are dropped, so a variable first set after the save does not
    // live on in the loaded table.
    if (NextMemberIs(in, "Variable")) script.Variable.Clear();
    // The limit is the one the script's table has, 65536 names. A lower one here would let the
    // game write tables that it cannot read in full.
    ReadObjectArrayMember(in, "Variable", kMaxScriptSymbols, [&] {
      const std::string key = ReadRequiredKey<std::string>(in);
      ScriptSymbol symbol;
      ReadRequiredValue(in, [&] { ReadSymbol(in, symbol); });
      script.Variable.Insert(key, symbol);
    });
    ReadMember(in, "ChoiceName", script.ChoiceName);
    ReadMember(in, "SelectChoiceName", script.SelectChoiceName);
  });
}

std::string BuildScriptSaveDataText(const ScriptSaveData& data) {
  // Building and parsing share one byte bound, so that what is written can also be read back.
  // Callers take an empty result as failure.
  return BuildSettingsText([&](JsonOut& out) { WriteMembers(out, data); }, JsonLineBreak::Lf,
                           kScriptSaveDataTextBound);
}

bool ParseScriptSaveDataText(const char* text, std::size_t size, ScriptSaveData& data) {
  // Read over a copy, so a text that fails half way leaves the record as it was.
  ScriptSaveData read = data;
  if (!ParseSettingsText(
          text, size, "script save data", [&](JsonIn& in) { read.ReadJsonRoot(in); },
          kScriptSaveDataTextBound)) {
    return false;
  }
  // Entries left out of the text come back whole, so a small text can stand for a record too
  // large to be saved again; such a record is refused here rather than at the next save.
  if (!CanBeSavedAgain(BuildScriptSaveDataText(read), "script save data",
                       kScriptSaveDataTextBound)) {
    return false;
  }
  // Reached only after both checks, so the record changes in one step. Members the text left out
  // carry the values copied from it at the start.
  data = std::move(read);
  return true;
}

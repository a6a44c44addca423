// The building blocks: fonts, placed elements, sound-effect sets and speaker fonts.
#include "settings/design_records_json.h"

#include "base/float_to_int.h"

// Moves the shared pieces of the design files between JSON and the records. Each record's reader
// has a writer that names the same members in the same order, because a reader tests whether the
// wanted member comes next; change both sides together. A member that is absent leaves the
// record's value alone, so the defaults show through. The pieces nest: a speaker entry holds an
// element, and an element holds its fonts. Screen measures are brought within kDrawLimit on
// reading, while the writers put out what the record holds.
void ReadPlaceValue(JsonIn& in, int32_t& value) {
  ReadValue(in, value);
  value = TruncateToInt(value, kDrawLimit);
}

// False means the member does not come next, and value is untouched. True says that it was found,
// not that its value was good.
bool ReadPlaceMember(JsonIn& in, const char* name, int32_t& value) {
  if (!NextMemberIs(in, name)) return false;
  ReadPlaceValue(in, value);
  return true;
}

void ReadFontSettings(JsonIn& in, FontSettings& record) {
  ReadMember(in, "enable", record.enable);
  // The font size is read as a place, so a huge one is held to the drawing limit; the float
  // factors further down have no such limit.
  ReadPlaceMember(in, "size", record.size);
  ReadMember(in, "name", record.name);
  ReadMember(in, "file", record.file);
  ReadColorMember(in, "color", record.color);
  ReadMember(in, "bold", record.bold);
  ReadMember(in, "edge", record.edge);
  ReadColorMember(in, "edgeColor", record.edgeColor);
  ReadMember(in, "shadow", record.shadow);
  ReadColorMember(in, "shadowColor", record.shadowColor);
  ReadMember(in, "rubySize", record.rubySize);
  ReadPlaceListMember(in, "rubyOffset", record.rubyOffset);
  ReadMember(in, "largeSize1", record.largeSize1);
  ReadMember(in, "largeSize2", record.largeSize2);
  ReadMember(in, "smallSize1", record.smallSize1);
  ReadMember(in, "smallSize2", record.smallSize2);
  ReadMember(in, "verticalMargin", record.verticalMargin);
}

// Writes all 17 members whether or not the font is enabled, so a disabled font keeps its values
// over a save and a load.
void WriteFontSettings(JsonOut& out, const FontSettings& record) {
  WriteMember(out, "enable", record.enable);
  WriteMember(out, "size", record.size);
  WriteMember(out, "name", record.name);
  WriteMember(out, "file", record.file);
  WriteColorMember(out, "color", record.color);
  WriteMember(out, "bold", record.bold);
  WriteMember(out, "edge", record.edge);
  WriteColorMember(out, "edgeColor", record.edgeColor);
  WriteMember(out, "shadow", record.shadow);
  WriteColorMember(out, "shadowColor", record.shadowColor);
  WriteMember(out, "rubySize", record.rubySize);
  WriteFixedListMember(out, "rubyOffset", record.rubyOffset);
  WriteMember(out, "largeSize1", record.largeSize1);
  WriteMember(out, "largeSize2", record.largeSize2);
  WriteMember(out, "smallSize1", record.smallSize1);
  WriteMember(out, "smallSize2", record.smallSize2);
  WriteMember(out, "verticalMargin", record.verticalMargin);
}

// The file order differs from the record's: the clickable area comes before the size.
void ReadElementSettings(JsonIn& in, ElementSettings& record) {
  ReadMember(in, "enable", record.enable);
  ReadMember(in, "file", record.file);
  ReadColorMember(in, "color", record.color);
  ReadMember(in, "over", record.over);
  ReadMember(in, "folder", record.folder);
  ReadPlaceListMember(in, "position", record.position);
  ReadMember(in, "enableArea", record.enableArea);
  ReadPlaceListMember(in, "area", record.area);
  ReadPlaceListMember(in, "size", record.size);
  // The list has a fixed length and an entry's index is its language, so entries must not be
  // reordered or left out.
  ReadFixedListMember<FontSettings, kFontLanguageCount>(
      in, "multiFontInfo", record.multiFontInfo,
      [&](FontSettings& font) { ReadObjectValue(in, [&] { ReadFontSettings(in, font); }); });
  ReadMember(in, "variable", record.variable);
  ReadMember(in, "variableNum", record.variableNum);
}

// An element carries all its fonts, even when it is disabled: 10 fonts of 17 members make 170 font
// values for one element.
void WriteElementSettings(JsonOut& out, const ElementSettings& record) {
  WriteMember(out, "enable", record.enable);
  WriteMember(out, "file", record.file);
  WriteColorMember(out, "color", record.color);
  WriteMember(out, "over", record.over);
  WriteMember(out, "folder", record.folder);
  WriteFixedListMember(out, "position", record.position);
  WriteMember(out, "enableArea", record.enableArea);
  // The area goes before the size, as the reader expects. With the size first, the reader would
  // ask for the area, find the size next and leave the area at its old value.
  WriteFixedListMember(out, "area", record.area);
  WriteFixedListMember(out, "size", record.size);
  WriteFixedListMember<FontSettings, kFontLanguageCount>(
      out, "multiFontInfo", record.multiFontInfo, [&](const FontSettings& font) {
        WriteObjectValue(out, [&] { WriteFontSettings(out, font); });
      });
  WriteMember(out, "variable", record.variable);
  WriteMember(out, "variableNum", record.variableNum);
}

// Serves the button file and the "se" objects inside the config file, so a change here alters both
// formats.
void ReadSoundEffectSettings(JsonIn& in, SoundEffectSettings& record) {
  ReadMember(in, "seOpen", record.seOpen);
  ReadMember(in, "seClose", record.seClose);
  ReadMember(in, "seClick", record.seClick);
  ReadMember(in, "seOver", record.seOver);
  ReadMember(in, "seCancel", record.seCancel);
  ReadMember(in, "seDelete", record.seDelete);
}

void WriteSoundEffectSettings(JsonOut& out, const SoundEffectSettings& record) {
  WriteMember(out, "seOpen", record.seOpen);
  WriteMember(out, "seClose", record.seClose);
  WriteMember(out, "seClick", record.seClick);
  WriteMember(out, "seOver", record.seOver);
  WriteMember(out, "seCancel", record.seCancel);
  WriteMember(out, "seDelete", record.seDelete);
}

void ReadNameSetting(JsonIn& in, NameSetting& record) {
  ReadMember(in, "name", record.name);
  ReadMember(in, "chatFaceFile", record.chatFaceFile);
  // A whole element with its fonts for every language, so each speaker adds as much text as a
  // placed image.
  ReadObjectMember(in, "messageFont", [&] { ReadElementSettings(in, record.messageFont); });
}

void WriteNameSetting(JsonOut& out, const NameSetting& record) {
  WriteMember(out, "name", record.name);
  WriteMember(out, "chatFaceFile", record.chatFaceFile);
  WriteObjectMember(out, "messageFont", [&] { WriteElementSettings(out, record.messageFont); });
}

// Arbitrary bytes as each of the six design-settings files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "settings/design_records_json.h"

namespace {

// Both ends count as held. Comparing against each end, rather than taking the absolute value,
// stays defined for INT32_MIN, whose negation overflows.
bool Held(int32_t v) {
  return v >= -kDrawLimit && v <= kDrawLimit;
}

// A NaN fails both comparisons, so it is reported as out of range just like 1.5 or -0.1.
bool ChannelHeld(float c) {
  return c >= 0.0f && c <= 1.0f;
}

// Places and sizes within the drawing limit, colour channels within 0..1.
void CheckElement(const ElementSettings& e) {
  for (int32_t v : e.position)
    if (!Held(v)) __builtin_trap();
  for (int32_t v : e.size)
    if (!Held(v)) __builtin_trap();
  for (int32_t v : e.area)
    if (!Held(v)) __builtin_trap();
  for (float c : {e.color.x, e.color.y, e.color.z, e.color.w}) {
    if (!ChannelHeld(c)) __builtin_trap();
  }
  for (const FontSettings& font : e.multiFontInfo) {
    if (!Held(font.size) || !Held(font.rubyOffset[0]) || !Held(font.rubyOffset[1])) {
      __builtin_trap();
    }
  }
}

void Check(const SystemDesignSettings& r) {
  for (const ElementSettings* e : {&r.autoSave, &r.emergencyImage, &r.emergencySound}) {
    CheckElement(*e);
  }
}
void Check(const ConfigDesignSettings& r) {
  const SaveLoadDesignSettings& g = r.gameData;
  for (const ElementSettings* e : {&g.base, &g.thumbnail, &g.slider, &g.sliderBar, &g.back}) {
    CheckElement(*e);
  }
  for (const ElementSettings& e : g.icon) CheckElement(e);
  // The slot count may not be negative, unlike a place or margin: 0 and kMaxSaveSlots both pass,
  // -1 traps.
  if (g.maxSize < 0 || g.maxSize > kMaxSaveSlots || !Held(g.underScrollMargin)) __builtin_trap();
}
void Check(const ModuleDesignSettings& r) {
  CheckElement(r.base);
  CheckElement(r.chat.leftFukidasi);
  CheckElement(r.chat.rightFukidasi);
  for (int32_t v :
       {r.chat.fontSize, r.chat.verticalMargin, r.chat.leftFacePosition[0],
        r.chat.leftFacePosition[1], r.chat.rightFacePosition[0], r.chat.rightFacePosition[1]}) {
    if (!Held(v)) __builtin_trap();
  }
}
void Check(const MessageDesignSettings& r) {
  for (const ElementSettings* e : {&r.messageText, &r.nameText, &r.messageWindow}) {
    CheckElement(*e);
  }
  for (const NameSetting& name : r.nameData) CheckElement(name.messageFont);
  if (!Held(r.windowScrollMargin)) __builtin_trap();
}
void Check(const BacklogDesignSettings& r) {
  CheckElement(r.text);
  CheckElement(r.name);
}
// This record has no bounds tested here, but ParseAndRebuild calls Check for its record type, so
// the overload must exist for the template to compile.
void Check(const SoundEffectSettings&) {}

// Overload resolution on Record picks the matching Check. Refused text is a normal outcome and
// ends the run quietly; only accepted text is checked and rebuilt.
template <class Record>
void ParseAndRebuild(const char* text, size_t size) {
  Record record;
  if (ParseDesignText(text, size, "fuzz.kuvsettings", record)) {
    Check(record);
    // Whatever was read must write out and read back.
    std::string rebuilt = BuildDesignText(record);
    // A fresh record keeps the second parse apart from the first. Only its success is tested; the
    // values of the two records are not compared.
    Record again;
    if (!ParseDesignText(rebuilt.data(), rebuilt.size(), "rebuilt.kuvsettings", again)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The log text is global and outlives a call, so it is emptied here to keep messages from piling
  // up across inputs.
  g_pendingLogText.clear();
  const char* text = reinterpret_cast<const char*>(data);
  ParseAndRebuild<SystemDesignSettings>(text, size);
  ParseAndRebuild<ConfigDesignSettings>(text, size);
  ParseAndRebuild<ModuleDesignSettings>(text, size);
  ParseAndRebuild<MessageDesignSettings>(text, size);
  ParseAndRebuild<BacklogDesignSettings>(text, size);
  ParseAndRebuild<SoundEffectSettings>(text, size);
  return 0;
}

// The six design files as whole texts.
#include "settings/design_records_json.h"

namespace {

// Reads into a copy so a fault half-way leaves the record as it was. A record that would not
// save back into a file that reads is refused too: every list entry is written whole, so a
// short file of many empty entries can stand for far more text than any file may hold.
template <class Record>
bool ParseInto(const char* text, size_t size, const std::string& what, Record& record,
               void (*readBody)(JsonIn&, Record&), const char* wrapper) {
  Record loaded = record;
  bool ok = ParseSettingsText(text, size, what, [&](JsonIn& in) {
    if (wrapper) {
      ReadObjectMember(in, wrapper, [&] { readBody(in, loaded); });
    } else {
      readBody(in, loaded);
    }
  });
  if (ok && !CanBeSavedAgain(BuildDesignText(loaded), what)) ok = false;
  if (ok) record = std::move(loaded);
  return ok;
}

template <class Record>
std::string Build(const Record& record, void (*writeBody)(JsonOut&, const Record&),
                  const char* wrapper) {
  return BuildSettingsText([&](JsonOut& out) {
    if (wrapper) {
      WriteObjectMember(out, wrapper, [&] { writeBody(out, record); });
    } else {
      writeBody(out, record);
    }
  });
}

}  // namespace

bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     SystemDesignSettings& record) {
  return ParseInto(text, size, what, record, ReadSystemDesignSettings, nullptr);
}
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     ConfigDesignSettings& record) {
  return ParseInto(text, size, what, record, ReadConfigDesignSettings, nullptr);
}
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     ModuleDesignSettings& record) {
  return ParseInto(text, size, what, record, ReadModuleDesignSettings, "smartphone");
}
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     MessageDesignSettings& record) {
  return ParseInto(text, size, what, record, ReadMessageDesignSettings, nullptr);
}
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     BacklogDesignSettings& record) {
  return ParseInto(text, size, what, record, ReadBacklogDesignSettings, nullptr);
}
bool ParseDesignText(const char* text, size_t size, const std::string& what,
                     SoundEffectSettings& record) {
  return ParseInto(text, size, what, record, ReadSoundEffectSettings, "se");
}

std::string BuildDesignText(const SystemDesignSettings& record) {
  return Build(record, WriteSystemDesignSettings, nullptr);
}
std::string BuildDesignText(const ConfigDesignSettings& record) {
  return Build(record, WriteConfigDesignSettings, nullptr);
}
std::string BuildDesignText(const ModuleDesignSettings& record) {
  return Build(record, WriteModuleDesignSettings, "smartphone");
}
std::string BuildDesignText(const MessageDesignSettings& record) {
  return Build(record, WriteMessageDesignSettings, nullptr);
}
std::string BuildDesignText(const BacklogDesignSettings& record) {
  return Build(record, WriteBacklogDesignSettings, nullptr);
}
std::string BuildDesignText(const SoundEffectSettings& record) {
  return Build(record, WriteSoundEffectSettings, "se");
}

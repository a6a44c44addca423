// The dialog's files: the sound names of kuv\dialog\config.xml and the sprite layouts of the
// dialog settings file (the file named by the "dialog" setting of kuv.xml).
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TiXmlDocument;

enum DialogSound : int32_t {
  kDialogSoundOver,
  kDialogSoundClick,
  kDialogSoundCancel,
  kDialogSoundOk,
  kDialogSoundOpen,
  kDialogSoundClose,
  kDialogSoundCount,
};

// The attribute of each sound in the "sound" element, in DialogSound order.
extern const char* const kDialogSoundNames[kDialogSoundCount];

inline constexpr char kDialogFolder[] = "kuv\\dialog\\";
inline constexpr char kDialogSoundFile[] = "kuv\\dialog\\config.xml";
inline constexpr char kDialogLanguageFile[] = "kuv\\dialog\\language.xml";
inline constexpr char kDialogStyleFile[] = "kuv\\dialog\\style.xml";

// Sound files by DialogSound, resolved under kuv\dialog\; empty for a sound the file leaves out.
using DialogSoundFiles = std::array<std::string, kDialogSoundCount>;

// Root "config", element "sound": false, every name empty, without them.
bool ReadDialogSounds(const TiXmlDocument& document, DialogSoundFiles* files);
// The same from a file; false, every name empty, when it cannot be read.
bool LoadDialogSounds(const char* fileName, DialogSoundFiles* files);

struct DialogButtonLayout {
  // Image names under the data folder; an empty normal image means no button.
  std::string normal;
  std::string over;
  // From the background's corner.
  int32_t x = 0;
  int32_t y = 0;
};

struct DialogLayout {
  std::string file;  // the background image under the data folder
  int32_t x = 0;
  int32_t y = 0;
  DialogButtonLayout yes;
  DialogButtonLayout no;
  DialogButtonLayout close;
};

// The element of the root "dialog" named `element`, its images resolved against `folder`
// (the settings file's folder). False, the layout untouched, when there is no such element.
bool ReadDialogLayout(const TiXmlDocument& document, const char* element,
                      const std::string& folder, DialogLayout* layout);
// The same from the dialog settings file of the design settings. False when no such file is
// named, it cannot be read (logged) or it has no element of that name.
bool LoadDialogLayout(const char* element, DialogLayout* layout);

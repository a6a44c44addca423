// What the script button, gallery, scene-list, extras and smartphone chat statements need of the
// host; the adventure host gives it. A host without it has no screens to open: those statements
// then read their arguments and change nothing else.
#pragma once

#include <cstdint>
#include <string>

class CGlobalFlag;

class CExtrasHost {
 public:
  virtual ~CExtrasHost() = default;

  // Script buttons: the message window hides its continue prompt; the sound of a button screen
  // opening plays on the system-sound channel; the state of the story is saved automatically.
  virtual void HideMessagePrompt() = 0;
  virtual void PlaySystemSound(const std::string& file) = 0;
  virtual bool AutoSave() = 0;

  // The player's global flags, which hold the gallery entries and the scene-replay list; null
  // without them.
  virtual CGlobalFlag* GlobalFlags() = 0;
  // Galleries and scene lists. The gallery counter is the entry the next gallery statement
  // fills; the last part key the key of the previous part add.
  virtual int32_t& GalleryCounter() = 0;
  virtual std::string& LastGalleryPartKey() = 0;
  // The gallery screen the host keeps: closed and forgotten, or made anew (the one before closed
  // first).
  virtual void OpenGallerySystem2() = 0;
  virtual void CloseGallerySystem2() = 0;
  // The older gallery screen and the extras menu, which the host does not keep.
  virtual void OpenGallerySystem() = 0;
  virtual void OpenSystemExtra() = 0;
  // The scene list the host keeps: made from a label's line (the one before closed first), and
  // closed and forgotten.
  virtual void OpenSceneList(int32_t labelLine) = 0;
  virtual void CloseSceneList() = 0;

  // The smartphone of the main object: made unless there is one; closed and forgotten. The chat
  // history outlives it.
  virtual void OpenSmartPhone() = 0;
  virtual void CloseSmartPhone() = 0;
  // A stamp posted to the chat, the smartphone made when there is none.
  virtual void PostSmartPhoneStamp(const std::string& name, const std::string& image) = 0;
  // The chat history emptied; the smartphone stays.
  virtual void ClearChatLog() = 0;

 protected:
  CExtrasHost() = default;
  CExtrasHost(const CExtrasHost&) = default;
  CExtrasHost& operator=(const CExtrasHost&) = default;
};

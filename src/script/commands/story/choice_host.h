// What the choice statements need of a host that shows choices; the adventure host gives it. A
// host without it shows none, and its choice waits end at once without a pick.
#pragma once

class CSpriteButtonCtrl;

class CChoiceHost {
 public:
  virtual ~CChoiceHost() = default;
  // Turns the choice table into a new button set, closing the one before; without a task heap
  // no set is made.
  virtual void ShowSelect() = 0;
  // The button set of the open choice; null while none is open. Its result is the chosen entry,
  // -1 until the player picks.
  virtual CSpriteButtonCtrl* ChoiceButtons() const = 0;
  // While choices are made automatically (a debug setting), the open choice's first answer that
  // can be chosen is chosen once the choice takes picks; otherwise nothing happens. The waits
  // call it before they read the pick.
  virtual void MakeAutomaticChoice() = 0;
  // The automatic save that showing the choice held back (it waits until the screen has faded
  // in) is written once it may be; the waits call it each frame before they read the pick.
  virtual void WriteHeldChoiceSave() = 0;
  // The open set fades out and deletes itself; it is forgotten at once.
  virtual void CloseSpriteButtonCtrl() = 0;
  // Skip and auto mode are remembered and switched off while a choice is open, and come back
  // after it as the player's options say.
  virtual void SuspendModesForChoice() = 0;
  virtual void ResumeModesAfterChoice() = 0;

 protected:
  CChoiceHost() = default;
  CChoiceHost(const CChoiceHost&) = default;
  CChoiceHost& operator=(const CChoiceHost&) = default;
};

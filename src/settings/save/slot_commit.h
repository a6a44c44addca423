// Replacing the files of one save slot as a whole. A commit writes every new file whole beside
// its old one (".new"), then a journal that names each file it is about to replace and whether
// the file existed, moves each old file aside (".old") and the new one into its place, and last
// removes the journal. Removing the journal is the moment the new save takes over: a commit that
// fails or is cut off before it is undone from the files moved aside, at once or, after a crash,
// by RecoverSlotFiles at the next load of the slot.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Every file a slot owns: names in `folder`. Only these names are ever moved, restored or
// cleared, whatever a journal on disk says.
struct SlotFiles {
  std::string folder;
  std::string journal;
  std::vector<std::string> names;
};

class SlotFileCommit {
 public:
  explicit SlotFileCommit(SlotFiles files);
  // Removes the staged files of a commit that did not happen.
  ~SlotFileCommit();
  SlotFileCommit(const SlotFileCommit&) = delete;
  SlotFileCommit& operator=(const SlotFileCommit&) = delete;

  // Stages the new contents of the file `name` (one of the slot's names). False (logged) when
  // they cannot be written.
  bool Stage(const std::string& name, const void* data, std::size_t size);
  // As Stage, with a writer that writes the whole file at the path it is given (true on success).
  bool StageWrittenBy(const std::string& name,
                      const std::function<bool(const std::string&)>& write);
  // The file `name` goes away with the commit.
  void Remove(const std::string& name);
  // Puts every staged file in place and removes the files marked for removal, all or none.
  // False (logged) when it could not; the old files are then as they were.
  bool Commit();

 private:
  struct Change {
    std::string name;
    bool replace;  // false: removed
  };
  SlotFiles files_;
  std::vector<Change> changes_;
};

// Brings the files of a slot back to one whole save before they are read or replaced: a journal
// left by an interrupted commit is undone, and staged or moved-aside files left without one are
// removed. False (logged) when a file could not be put back; the journal then stays for the next
// try, and the slot must not be read.
bool RecoverSlotFiles(const SlotFiles& files);

// Deletes the slot: every file it owns and everything a commit or a whole-file writer leaves
// beside them, journal included. An interrupted save is undone first, and when that fails nothing
// is removed, since its next undo would bring back what it had moved aside. The slot file (the
// first name) goes next: once it is gone the slot is. False (logged) when a file stays; a repeat
// then removes what is left.
bool RemoveSlotFiles(const SlotFiles& files);

// For tests: called before every step that changes the save folder (a file written, moved or
// removed) during a commit or a recovery. A step whose call returns false fails as if the file
// system had refused it. An empty function removes the hook.
void SetSlotFileStepHook(std::function<bool()> hook);

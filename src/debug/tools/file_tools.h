// The data tools' work apart from their windows: packing a folder with the game's key, the
// ready-made gallery and scene script lines, and the safe copy of one used file.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Packs `folder` into the archive `folder` + ".bin" beside it with the game's key string. False
// (logged) when the packer fails; any old archive is then left as it was.
bool PackFolderToArchive(const std::string& folder, const char* key);

// "gallery.data.add" calls grouping the event pictures whose names share a stem.
std::string GalleryDataText(const std::vector<std::string>& pictures);
// One "AddSceneData" line per scene and the file name of its picture.
std::string SceneDataText(const std::vector<std::pair<std::string, std::string>>& scenes);

// The names in first-seen order, each once.
std::vector<std::string> UniqueNames(const std::vector<std::string>& names);

// What became of one used file copied from `dataFolder` + name to `usedFolder` + name.
enum class UsedFileCopy { kCopied, kAlreadyThere, kRefused, kLeadsOutside, kReadsOutside, kFailed };
// A name that climbs out of the folders (a ".." part) or names a drive is refused; so is a copy
// that a link (the copy folder itself, or a folder below it) would take out of the game folder,
// the folder the copy folder stands in (kLeadsOutside, nothing made), and a file that a link (the
// file or a folder on its way) takes out of the game folder (kReadsOutside). A name that begins
// with a separator counts from the data folder. An existing copy is kept. The copy goes to a
// temporary file renamed into place, so a failure leaves no half file. `why` receives the reason of
// a refusal or failure.
UsedFileCopy CopyUsedFile(const std::string& dataFolder, const std::string& usedFolder,
                          const std::string& name, std::string* why);

// "設定を保存" of 基本設定: the six design files written as loose files, and a word when an
// archive holds any of them: the game reads a file from the archive that serves its folder
// before the loose one, so such a save takes effect only once the folder is packed again or the
// archive moved aside.
#pragma once

#include <string>
#include <vector>

// Of the six design files, those an archive holds, in save order.
std::vector<std::string> DesignFilesHeldByArchives();

// Saves the six design files. Returns the note the editor shows under its button, also logged:
// empty unless an archive holds some of the files.
std::string SaveDesignSettingsWithNote();

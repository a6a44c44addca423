// The application around the main object: start-up in its fixed order, the run, and shutdown.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>

class CDefaultSettings;

// The process entry's hand-over: the arguments after the program name, joined by blanks, are
// the command line. The exit status: 0, or 1 when the run could not start.
int RunApplication(int argc, char** argv);
// The whole run; 0 (a second copy included), or -1 when kuv.xml cannot be read, the kit cannot
// start or the main screen cannot be made.
int AppMain(const std::string& commandLine);

// Safe mode is asked for by exactly "-safemode".
bool IsSafeModeCommandLine(const std::string& commandLine);
// The folder with the active language's subfolder ("en_us/", "zh_cn/", "zh_tw/") appended;
// unchanged for Japanese, other values, or while no user options exist.
std::string AppendLanguageSuffix(const std::string& folder);
// The player's folder: Application Data, else My Documents, else the current folder, joined
// with the configured save folder; "/"-separated, ending in "/".
std::string BuildUserDataFolder(const std::string& saveFolder);
// The temporary folder + the save folder + "cache/", with doubled separators made single.
std::string BuildCacheFolder(const std::string& tempFolder, const std::string& saveFolder);
// The save folder of kuv.xml when it stays inside the folder it is appended to; one that climbs
// out ("\..\..\tmp\x\") is logged and the game's name, made a single folder name, takes
// its place.
std::string SaveFolderWithin(const std::string& saveFolder, const std::string& gameName);
// Sets the folder strings from the configuration: the data and update folders, the user data
// and save data folders and the cache folder.
void BuildFolders(const CDefaultSettings& settings);
// Creates the user data and save data folders, and the cache folder for the user alone: every
// level below the temporary folder made with mode 0700 and checked to be the user's own. A cache
// folder that is not (another user's, open to others, a link) is logged and not used: the
// cache folder is then empty and the resource lookup skips it.
void CreateUserFolders();

// Starts the ImGui fonts for the language: the faces are read and added now, the atlas is
// rasterised on a thread of its own while the game goes on. Does nothing without an ImGui
// context or once begun.
void BeginImGuiFontBuild(int32_t languageMode);
bool ImGuiFontBuildBegun();
// Makes the ImGui font atlas with the game's font for the language (taking over the one begun,
// when it was, once its thread is done) and installs it as ImGui's atlas; when the game's font
// cannot be loaded, says so and falls back to a system face, else ImGui's own font. Null only
// without an ImGui context.
ImFont* LoadImGuiFonts(int32_t languageMode);
// Waits for and drops an atlas begun and never taken over.
void DiscardImGuiFontBuild();
// The glyph ranges for Japanese and English: ASCII, half-width katakana, JIS X 0208 as Shift_JIS
// maps it and U+FFFF, zero-terminated.
const ImWchar* JapaneseEnglishGlyphRanges();

// Sets the bit of every code point below U+10000 of the UTF-8 text in the main object's
// used-character bitmap.
void MarkUsedChars(const char* text);
void CollectGlyphRanges();
bool SaveGlyphRanges();

// Starts the effect runtime for a width x height screen (the run goes on without effects when it
// cannot) and registers the device callbacks below with the kit.
void StartUpEffects(int32_t width, int32_t height);
// A lost graphics device takes the effect runtime down with it; a restored one starts it again
// for the configured screen, composes every story layer's remembered pastes into its picture
// again and loads every effect layer's effect again on the new runtime. The kit raises them only
// where the device can lose its contents: the window's own compositor keeps them.
void OnDeviceLost(void* data);
void OnDeviceRestored(void* data);

// The window hook: typed text goes to ImGui.
int64_t MainWindowHook(unsigned message, uint64_t wParam, int64_t lParam, bool* handled);

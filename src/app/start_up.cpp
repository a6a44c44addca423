#include "app/start_up.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "app/main_object.h"
#include "app/start_up_timing.h"
#include "base/archive/archive_folder.h"
#include "base/archive/archive_key.h"
#include "base/archive/archive_lz.h"
#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/os_helpers.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "display/effect_runtime.h"
#include "io/imgui_backend.h"
#include "kit/charset.h"
#include "kit/clipboard.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/graph.h"
#include "kit/os.h"
#include "kit/os_services.h"
#include "kit/process_memory.h"
#include "kit/system.h"
#include "kit/system_fonts.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

constexpr char kConfigFile[] = "kuv.xml";
constexpr char kArchiveExtension[] = "bin";
constexpr float kImGuiFontSize = 28.0f;

const char* const kImGuiFontFiles[] = {
    "kuv\\fonts\\font.ja_jp.ttf",
    "kuv\\fonts\\font.en_us.ttf",
    "kuv\\fonts\\font.zh_cn.ttf",
    "kuv\\fonts\\font.zh_tw.ttf",
};
// The system faces tried when the game's font is missing.
const char* const kFallbackFamilies[] = {
    "Noto Sans CJK JP",
    "Noto Sans CJK JP",
    "Noto Sans CJK SC",
    "Noto Sans CJK TC",
};

// The icon faces merged into the ImGui font: system faces, with their sizes and downward shifts.
struct IconFace {
  const char* family;
  float size;
  float shiftDown;
  ImWchar ranges[3];
};
const IconFace kIconFaces[] = {
    {"Material Icons", 28.0f, 6.0f, {0xE000, 0xEB4C, 0}},
    {"FontAwesome", 26.0f, 2.0f, {0xF000, 0xF2AD, 0}},
};

bool LogFileRequested() {
  const char* requested = std::getenv("KUV_LOG_FILE");
  return requested && *requested && std::strcmp(requested, "0") != 0;
}

std::string WithForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string CollapseDoubledSlashes(std::string path) {
  std::string out;
  for (char c : path) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Code point of one UTF-8 character, or -1.
int32_t DecodeOneUtf8(const std::string& text) {
  unsigned int c = 0;
  const char* begin = text.c_str();
  const int length = ImTextCharFromUtf8(&c, begin, begin + text.size());
  return length == static_cast<int>(text.size()) ? static_cast<int32_t>(c) : -1;
}

// Code page 932 maps seven JIS X 0208 characters to look-alikes of its own; the table takes
// them as Shift_JIS does (and 0x815F as the backslash).
struct ShiftJisOverride {
  uint16_t code;
  int32_t codePoint;
};
constexpr ShiftJisOverride kShiftJisOverrides[] = {
    {0x815F, 0x005C},  // backslash (code page 932: U+FF3C)
    {0x8160, 0x301C},  // wave dash (U+FF5E)
    {0x8161, 0x2016},  // double vertical line (U+2225)
    {0x817C, 0x2212},  // minus sign (U+FF0D)
    {0x8191, 0x00A2},  // cent sign (U+FFE0)
    {0x8192, 0x00A3},  // pound sign (U+FFE1)
    {0x81CA, 0x00AC},  // not sign (U+FFE2)
};

// The code point of one JIS X 0208 character in Shift_JIS, or -1 for an unassigned cell.
int32_t JisCharacter(int lead, int trail) {
  const int code = lead << 8 | trail;
  for (const ShiftJisOverride& o : kShiftJisOverrides) {
    if (o.code == code) return o.codePoint;
  }
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::string utf8;
  if (!Cp932ToUtf8(std::string_view(bytes, 2), utf8)) return -1;
  const int32_t codePoint = DecodeOneUtf8(utf8);
  return codePoint > 0 && codePoint < 0x10000 ? codePoint : -1;
}

// The longest folder name made of the game's name.
constexpr size_t kGameFolderNameLimit = 64;

// The game's name as one folder name: separators and control characters become "_"; a name of
// dots alone, or none, becomes "kuv".
std::string GameFolderName(const std::string& gameName) {
  std::string name = gameName.substr(0, Utf8FittingLength(gameName, kGameFolderNameLimit));
  for (char& c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (name.find_first_not_of('.') == std::string::npos) name = "kuv";
  return name;
}

const char* OwnerFault(KitFolderOwner owner) {
  switch (owner) {
    case KitFolderOwner::kCannotMake:
      return "it cannot be made";
    case KitFolderOwner::kNotAFolder:
      return "it is not a folder";
    case KitFolderOwner::kOtherOwner:
      return "another user owns it";
    case KitFolderOwner::kWritableByOthers:
      return "others may write in it";
    case KitFolderOwner::kOwn:
      break;
  }
  return "";
}

// Makes every level of `folder` below `base` for the user alone, each checked before the next:
// a level that is not the user's own could be swapped or filled by someone else.
bool MakePrivateFolders(const std::string& base, const std::string& folder) {
  if (folder.compare(0, base.size(), base) != 0 || folder.size() == base.size()) {
    LogError("the cache folder %s is not inside %s; the game goes on without it", folder.c_str(),
             base.c_str());
    return false;
  }
  for (size_t slash = folder.find('/', base.size());; slash = folder.find('/', slash + 1)) {
    const std::string level = folder.substr(0, slash);
    if (level.size() > base.size()) {
      const KitFolderOwner owner = MakeKitPrivateFolder(level.c_str());
      if (owner != KitFolderOwner::kOwn) {
        LogError("the cache folder %s is not used: %s is not the user's own (%s)", folder.c_str(),
                 level.c_str(), OwnerFault(owner));
        return false;
      }
    }
    if (slash == std::string::npos || slash + 1 == folder.size()) return true;
  }
}

void SetUpKitBeforeStart(const CDefaultSettings& settings) {
  SetAlwaysRunFlag(true);
  SetWindowResizeFlag(false);
  SetFullScreenResolutionMode(0);
  SetArchiveKeyString(kGameArchiveKeyString);
  SetDXArchiveExtension(kArchiveExtension);
  InstallArchiveFolders();
  // Font-data files hold their header and glyphs in the archives' LZ streams.
  SetFontDataDecoder(ArchiveLzDecode);
  SetBackgroundColor(0, 0, 0);
  SetGraphMode(settings.screenWidth, settings.screenHeight, settings.screenBpp, 60);
  ChangeWindowMode(true);
  SetFullScreenResolutionMode(1);
}

void SetUpImGui() {
  ImGui::CreateContext();
  ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
  ImGuiBackendSetKeyMap();
  ImGui::GetIO().IniFilename = nullptr;
  KitUseClipboardForImGui();
}

}  // namespace

bool IsSafeModeCommandLine(const std::string& commandLine) {
  return commandLine == "-safemode";
}

std::string AppendLanguageSuffix(const std::string& folder) {
  if (!g_globalConfig) return folder;
  switch (g_globalConfig->languageMode) {
    case 1:
      return folder + "en_us/";
    case 2:
      return folder + "zh_cn/";
    case 3:
      return folder + "zh_tw/";
    default:
      return folder;
  }
}

std::string BuildUserDataFolder(const std::string& saveFolder) {
  std::string base;
  if (!GetKitSpecialFolder(kFolderApplicationData, &base) &&
      !GetKitSpecialFolder(kFolderMyDocuments, &base)) {
    base.assign(1, '.');
  }
  return WithTrailingSlash(CollapseDoubledSlashes(WithForwardSlashes(base + "/" + saveFolder)));
}

std::string BuildCacheFolder(const std::string& tempFolder, const std::string& saveFolder) {
  return CollapseDoubledSlashes(WithForwardSlashes(tempFolder + saveFolder + "cache/"));
}

std::string SaveFolderWithin(const std::string& saveFolder, const std::string& gameName) {
  // The save folder is appended to another folder: a leading separator does not make it absolute.
  const size_t start = saveFolder.find_first_not_of("\\/");
  std::string replacement(1, '\\');
  replacement += GameFolderName(gameName);
  replacement += '\\';
  // Without a folder of its own the game would keep its options and saves, under names other
  // games use too, straight in the user's data folder (and its cache straight in the temporary
  // folder).
  if (saveFolder.find_first_not_of("\\/.") == std::string::npos) {
    LogError("the save folder \"%s\" names no folder of its own; %s is used instead",
             saveFolder.c_str(), replacement.c_str());
    return replacement;
  }
  if (!LeavesItsFolder(saveFolder.substr(start))) return saveFolder;
  LogError("the save folder %s leads out of the user's data folder; %s is used instead",
           saveFolder.c_str(), replacement.c_str());
  return replacement;
}

void BuildFolders(const CDefaultSettings& settings) {
  const std::string saveFolder = SaveFolderWithin(settings.saveFolder, settings.title);
  g_dataFolder = settings.dataFolderName + "\\";
  g_updateFolder = g_dataFolder + "update\\";
  g_userDataFolder = BuildUserDataFolder(saveFolder);
  g_saveDataFolder = g_userDataFolder + "SaveData/";
  g_cacheFolder = BuildCacheFolder(GetKitTempFolder(), saveFolder);
}

void CreateUserFolders() {
  CreateFolders(g_userDataFolder.c_str());
  CreateFolders(g_saveDataFolder.c_str());
  // Pictures and sounds missing from the game are read from the cache folder, which lies in the
  // shared temporary folder: another user must not be able to make it first and fill it.
  const std::string base = CollapseDoubledSlashes(WithForwardSlashes(GetKitTempFolder()));
  if (!MakePrivateFolders(base, g_cacheFolder)) g_cacheFolder.clear();
}

const ImWchar* JapaneseEnglishGlyphRanges() {
  static std::vector<ImWchar> ranges;
  if (!ranges.empty()) return ranges.data();
  std::vector<int32_t> codes;
  for (int32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (int32_t c = 0xFF61; c <= 0xFF9F; ++c) codes.push_back(c);
  // JIS X 0208 sits in rows 1-8 (lead bytes 0x81-0x84) and 16-84 (0x88-0xEA) of Shift_JIS.
  auto addLead = [&codes](int lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const int32_t code = JisCharacter(lead, trail);
      if (code > 0) codes.push_back(code);
    }
  };
  for (int lead = 0x81; lead <= 0x84; ++lead) addLead(lead);
  for (int lead = 0x88; lead <= 0x9F; ++lead) addLead(lead);
  for (int lead = 0xE0; lead <= 0xEA; ++lead) addLead(lead);
  codes.push_back(0xFFFF);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  for (size_t i = 0; i < codes.size();) {
    size_t j = i;
    while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
    ranges.push_back(static_cast<ImWchar>(codes[i]));
    ranges.push_back(static_cast<ImWchar>(codes[j]));
    i = j + 1;
  }
  ranges.push_back(0);
  return ranges.data();
}

namespace {

// The ImGui fonts of the run: added to an atlas of their own on the main thread, rasterised on a
// thread of their own, and taken over as ImGui's atlas when the run first needs them.
struct ImGuiFontBuild {
  ImFontAtlas* atlas = nullptr;
  ImFont* font = nullptr;
  // "font load error!" boxes owed for faces that could not be added, shown at the take-over.
  int errorBoxes = 0;
  bool usedImGuiDefault = false;
  bool built = false;
  std::thread builder;
};
ImGuiFontBuild* g_imguiFontBuild = nullptr;

void AddImGuiFonts(ImGuiFontBuild& build, int32_t languageMode) {
  ImFontAtlas& atlas = *build.atlas;
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.GlyphExtraSpacing.x = 1.0f;
  const bool known = languageMode >= 0 && languageMode <= 3;
  const ImWchar* ranges =
      languageMode <= 1 ? JapaneseEnglishGlyphRanges() : atlas.GetGlyphRangesChineseFull();
  ImFont* font = nullptr;
  if (known) {
    font = ImGuiBackendAddFontFile(atlas, kImGuiFontFiles[languageMode], kImGuiFontSize, &config,
                                   ranges);
  }
  if (!font) {
    ++build.errorBoxes;
    // The game goes on with a face of the system rather than with no font at all.
    const std::string file = FindSystemFontFile(kFallbackFamilies[known ? languageMode : 0]);
    if (!file.empty())
      font = atlas.AddFontFromFileTTF(file.c_str(), kImGuiFontSize, &config, ranges);
    if (!font) {
      build.usedImGuiDefault = true;
      font = atlas.AddFontDefault();
    }
  }
  for (const IconFace& face : kIconFaces) {
    ImFontConfig icons;
    icons.MergeMode = true;
    icons.OversampleH = 1;
    icons.OversampleV = 1;
    icons.GlyphExtraSpacing.x = 1.0f;
    icons.GlyphOffset.y = face.shiftDown;
    const std::string file = FindSystemFontFileOfFamily(face.family);
    if (file.empty() || !atlas.AddFontFromFileTTF(file.c_str(), face.size, &icons, face.ranges)) {
      ++build.errorBoxes;
    }
  }
  build.font = font;
}

}  // namespace

void BeginImGuiFontBuild(int32_t languageMode) {
  if (!ImGui::GetCurrentContext() || g_imguiFontBuild) return;
  auto* build = new ImGuiFontBuild;
  build->atlas = IM_NEW(ImFontAtlas)();
  ImGuiBackendUseFreeTypeBuilder(*build->atlas);
  // The texture is as tall as the glyphs need, not the next power of two.
  build->atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  AddImGuiFonts(*build, languageMode);
  // The atlas and its FreeType library are the thread's alone until it is joined.
  build->builder = std::thread([build] { build->built = build->atlas->Build(); });
  g_imguiFontBuild = build;
}

bool ImGuiFontBuildBegun() {
  return g_imguiFontBuild != nullptr;
}

ImFont* LoadImGuiFonts(int32_t languageMode) {
  if (!ImGui::GetCurrentContext()) return nullptr;
  BeginImGuiFontBuild(languageMode);
  ImGuiFontBuild* build = g_imguiFontBuild;
  g_imguiFontBuild = nullptr;
  if (!build) return nullptr;
  build->builder.join();
  for (int i = 0; i < build->errorBoxes; ++i) ShowErrorBox("font load error!");
  if (build->usedImGuiDefault) LogWarning("no system face for the ImGui font; using ImGui's own");
  ImFontAtlas* atlas = build->atlas;
  ImFont* font = build->font;
  if (!build->built) {
    LogError("ImGui cannot build its font atlas; it uses its own font");
    atlas->Clear();
    font = atlas->AddFontDefault();
    atlas->Build();
  }
  delete build;
  // The atlas replaces the context's own, and with it any texture made of that one.
  ImGuiIO& io = ImGui::GetIO();
  ImGuiBackendReleaseFontTexture();
  ImGuiContext& context = *ImGui::GetCurrentContext();
  if (context.FontAtlasOwnedByContext) IM_DELETE(io.Fonts);
  io.Fonts = atlas;
  context.FontAtlasOwnedByContext = true;
  io.IniFilename = nullptr;
  // Its texture too, here with the fonts: made by the first frame, it would hold that frame.
  ImGuiBackendMakeFontTexture();
  return font;
}

void DiscardImGuiFontBuild() {
  ImGuiFontBuild* build = g_imguiFontBuild;
  g_imguiFontBuild = nullptr;
  if (!build) return;
  build->builder.join();
  IM_DELETE(build->atlas);
  delete build;
}

void MarkUsedChars(const char* text) {
  if (!g_main || !text) return;
  const char* end = text + std::char_traits<char>::length(text);
  while (text < end) {
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, text, end);
    if (length <= 0 || c == 0) break;
    if (c < 0x10000) {
      const size_t word = c / 32;
      if (word < g_main->usedCharBitmap.size()) g_main->usedCharBitmap[word] |= 1u << (c % 32);
    }
    text += length;
  }
}

void CollectGlyphRanges() {
  for (const char* name : {"kuv\\systemconfig\\language.xml", "kuv\\dialog\\language.xml"}) {
    CFile file;
    if (file.Read(name)) continue;
    std::string text(static_cast<const char*>(file.data), static_cast<size_t>(file.size));
    MarkUsedChars(text.c_str());
  }
  if (g_main && g_main->script) MarkUsedChars(g_main->script->scriptText.text.c_str());
}

bool SaveGlyphRanges() {
  if (!g_main || !g_defaultSettings || !g_globalConfig) return false;
  CollectGlyphRanges();
  g_defaultSettings->usedChars.clear();
  // Code points below U+10000 fill the first 2048 words.
  for (size_t i = 0; i < 2048 && i < g_main->usedCharBitmap.size(); ++i) {
    g_defaultSettings->usedChars.push_back(static_cast<int32_t>(g_main->usedCharBitmap[i]));
  }
  const int32_t language = g_globalConfig->languageMode;
  if (language < 0 || language > 3) return false;
  return SaveUsedCharsFile(GetGlyphRangeFileName(language));
}

void StartUpEffects(int32_t width, int32_t height) {
  StartEffectRuntime(width, height);
  SetGraphicsDeviceLostCallback(OnDeviceLost, nullptr);
  SetGraphicsDeviceRestoredCallback(OnDeviceRestored, nullptr);
}

void OnDeviceLost(void*) {
  ShutDownEffectRuntime();
}

void OnDeviceRestored(void*) {
  if (g_defaultSettings)
    StartEffectRuntime(g_defaultSettings->screenWidth, g_defaultSettings->screenHeight);
  if (!g_main || !g_main->script) return;
  for (int32_t n = 0; n < kLayerSlotCount; ++n) {
    if (CAdvLayer* layer = g_main->script->GetLayer(n)) layer->RestoreAfterDeviceReset();
  }
}

int64_t MainWindowHook(unsigned message, uint64_t wParam, int64_t, bool* handled) {
  if (message != KIT_WM_CHAR) return 0;
  *handled = true;
  if (wParam > 0 && wParam <= 0xFFFF && ImGui::GetCurrentContext()) {
    ImGui::GetIO().AddInputCharacterUTF16(static_cast<ImWchar16>(wParam));
  }
  return 1;
}

int AppMain(const std::string& commandLine) {
  NoteStartUpStep("entered");
  // Boxes shown before the kit starts (a second copy, an unreadable kuv.xml) reach the desktop.
  SetupKitMessageBoxes();
  // Held until the process ends, so two copies never write the same player files.
  if (!AcquireSingleInstanceLock()) {
    ShowKitMessageBox("すでに起動しております。", "Multiplex starting prevention Test B",
                      kMessageBoxInfo);
    return 0;
  }
  InstallKitLogSink();
  NoteStartUpStep("message boxes and the one-copy lock set up");
  // The kit's log file stays off unless asked for; it then keeps the run's log in "log.txt".
  SetKitLogFileFlag(LogFileRequested());
  const bool safeMode = IsSafeModeCommandLine(commandLine);
  SetMainWindowText("KUV GAME STUDIO");

  auto settings = std::make_unique<CDefaultSettings>(kConfigFile);
  g_defaultSettings = settings.get();
  auto endWithoutKit = [&settings]() {
    g_defaultSettings = nullptr;
    settings.reset();
    RemoveKitLogFile();
    ReleaseSingleInstanceLock();
  };
  if (!settings->loaded) {
    endWithoutKit();
    return -1;
  }
  NoteStartUpStep("engine configuration read");
  SetMainWindowText(settings->windowTitle.c_str());
  BuildFolders(*settings);
  SetUpKitBeforeStart(*settings);
  // Once the archive folders are in place, so a packed game finds its icon too.
  SetWindowIconFromFile("kuv\\materials\\icon.png");
  if (KitInit() != 0) {
    EndArchiveFolders();
    endWithoutKit();
    return -1;
  }

  NoteStartUpStep("kit started");
  auto options = std::make_unique<CGlobalConfig>();
  g_globalConfig = options.get();
  SetResourceLanguage(&options->languageMode);
  LoadAllDesignSettings();
  g_saveDataFolder = AppendLanguageSuffix(g_saveDataFolder);
  CreateUserFolders();
  // Folder names are UTF-8 on this system already; the options are read again from the folder
  // now that it exists.
  options->LoadUserConfig();
  if (safeMode) options->windowMode = 0;
  NoteStartUpStep("options and design settings loaded");

  auto endRun = [&]() {
    KitEnd();
    EndArchiveFolders();
    g_defaultSettings = nullptr;
    settings.reset();
    RemoveKitLogFile();
    SetResourceLanguage(nullptr);
    options.reset();  // saves the options
    g_globalConfig = nullptr;
    ReleaseSingleInstanceLock();
  };

  const int mainScreen = MakeScreen(settings->screenWidth, settings->screenHeight, false);
  if (mainScreen == -1) {
    ShowErrorBox("メインスクリーンの生成に失敗しました");
    endRun();
    return -1;
  }
  SetDrawScreen(mainScreen);
  StartUpEffects(settings->screenWidth, settings->screenHeight);
  SetDrawMode(kDrawBilinear);
  SetWindowMessageHook(MainWindowHook);
  SetUseIMEFlag(true);
  SetUpImGui();
  NoteStartUpStep("main screen, effects and ImGui context made");

  auto* main =
      new CMain(settings->screenWidth, settings->screenHeight, settings->frameRate, mainScreen);
  main->safeMode = safeMode ? 1 : 0;
  main->firstProgressNoted = 0;
  main->firstFrameNoted = 0;
  NoteStartUpStep("main object made");
  main->Run();

  delete main;
  DiscardImGuiFontBuild();
  ImGuiBackendRelease();
  ImGui::DestroyContext();
  ShutDownEffectRuntime();
  SetGraphicsDeviceLostCallback(nullptr, nullptr);
  SetGraphicsDeviceRestoredCallback(nullptr, nullptr);
  SetWindowMessageHook(nullptr);
  endRun();
  return 0;
}

int RunApplication(int argc, char** argv) {
  // First of all, so that a player who closes a slow start loses nothing and leaves nothing.
  KitCatchStopSignalsFromStart();
  SetUpProcessMemory();
  std::setvbuf(stdout, nullptr, _IOFBF, 1024);
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  const int result = AppMain(commandLine);
  std::fflush(stdout);
  // A run that could not start says so in its exit status.
  return result == 0 ? 0 : 1;
}

// The dotted GALLERY, SCENEREPLAY, SCENE and EXTRA statements: the gallery entries and the
// scene-replay list the script declares (in the player's global flags), and the gallery, scene
// list and extras screens.
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/files/path_utils.h"
#include "base/float_to_int.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/extras/extras_host.h"
#include "script/commands/extras/gallery_statements.h"
#include "script/commands/item_list.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kDataAdd = 8346;
constexpr int32_t kPartAdd = 8347;
constexpr int32_t kDataReset = 8348;
constexpr int32_t kGalleryOpen = 8349;
constexpr int32_t kGalleryClose = 8350;
constexpr int32_t kSceneDataAdd = 8351;
constexpr int32_t kSceneDataReset = 8353;
constexpr int32_t kSceneOpen = 8354;
constexpr int32_t kSceneClose = 8355;
constexpr int32_t kSceneSkipStop = 8356;
constexpr int32_t kExtraOpen = 8357;
constexpr int32_t kExtraLast = 8362;
// A label name and its ":" fit the symbol name buffer.
constexpr size_t kMaxLabelName = 126;

std::string Lower(std::string text) {
  StringToLower(text);
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void AddImages(CExtrasHost& host, CGlobalFlag* flags, const ItemList& list) {
  int32_t& counter = host.GalleryCounter();
  if (flags) {
    for (int32_t i = 0; i < list.given; ++i) flags->AddGalleryVariant(counter, 0, 0, list.Text(i));
  }
  ++counter;
}

// One part add: a new key moves on to the next entry; an entry starts with its key picture, and
// every add appends a variant of the pictures it lists (name, x, y triples).
void AddParts(CExtrasHost& host, CGlobalFlag* flags, const ItemList& list) {
  const std::string& key = list.Text(0);
  int32_t& counter = host.GalleryCounter();
  std::string& lastKey = host.LastGalleryPartKey();
  if (!lastKey.empty() && lastKey != key) ++counter;
  lastKey = key;
  GalleryVariant variant;
  for (int32_t k = 0; list.given > 1 && k <= (list.given - 2) / 3; ++k) {
    variant.push_back({list.Text(1 + 3 * k), list.Integer(2 + 3 * k), list.Integer(3 + 3 * k)});
  }
  if (!flags) return;
  std::vector<GalleryVariant>& variants = flags->galleryEntries[counter];
  if (variants.empty()) flags->AddGalleryVariant(counter, 0, 0, Lower(key));
  variants.push_back(std::move(variant));
}

}  // namespace

CExtrasHost* ExtrasHostOf(CScriptThread& thread) {
  return dynamic_cast<CExtrasHost*>(&thread.host);
}

void OpenSceneListAtLabel(CScriptThread& thread) {
  if (thread.token != kTokenVariable) thread.Error("ラベルが見つかりません");
  const std::string name = thread.tokenText;
  if (name.size() > kMaxLabelName) {
    char message[kTokenTextSize + 64];
    std::snprintf(message, sizeof message, "名前が長すぎます\n%s%s\n", "", name.c_str());
    thread.Error(message);
  }
  // A label that is not there is reported and nothing opens; the lookup leaves no entry behind,
  // which a later lookup would take for a label at line 0.
  const std::string label = Upper(name) + ":";
  const bool found = g_gameData && g_gameData->scriptSaveData.script.Variable.Find(label);
  if (found) {
    ScriptSymbol& symbol = thread.FindSymbol(label, 0);
    thread.lastVariable = &symbol;
    if (CExtrasHost* host = ExtrasHostOf(thread)) {
      host->OpenSceneList(TruncateToInt(symbol.value));
    }
  } else {
    thread.Error((label + "という、ラベル、もしくは変数が見つかりません").c_str());
  }
  thread.NextToken();
}

bool ExecuteGalleryCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kDataAdd || code > kExtraLast) return false;
  CExtrasHost* host = ExtrasHostOf(thread);
  CGlobalFlag* flags = host ? host->GlobalFlags() : nullptr;
  if (code == kDataAdd || code == kPartAdd) {
    const ItemList list = ReadItemList(thread);
    if (!host) return false;
    if (code == kDataAdd) {
      AddImages(*host, flags, list);
    } else {
      AddParts(*host, flags, list);
    }
    return false;
  }
  if (code == kSceneOpen) {
    // The "(" is taken as it stands.
    thread.NextToken();
    thread.NextToken();
    OpenSceneListAtLabel(thread);
    return false;
  }
  PositionList list;
  const bool read = ReadPositionList(thread, list);
  if (!host) return false;
  switch (code) {
    case kDataReset:
      host->GalleryCounter() = 0;
      if (flags) flags->galleryEntries.Clear();
      host->LastGalleryPartKey().clear();
      break;
    case kGalleryOpen:
      host->OpenGallerySystem2();
      break;
    case kGalleryClose:
      host->CloseGallerySystem2();
      break;
    case kSceneDataAdd:
      if (read && flags) {
        flags->AddSceneReplayRecord(list.Text(0), list.Text(1), list.Text(0), "", 0, 0);
      }
      break;
    case kSceneDataReset:
      host->GalleryCounter() = 0;
      if (flags) flags->ClearSceneReplayRecords();
      break;
    case kSceneClose:
      host->CloseSceneList();
      break;
    case kSceneSkipStop:
      thread.host.EndSceneSkip();
      break;
    case kExtraOpen:
      host->OpenSystemExtra();
      break;
    default:
      // EXTRA.CLOSE and the EXTRA category statements only read their lists.
      break;
  }
  return false;
}

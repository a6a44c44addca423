// The statement keywords of the script language: every registered name with its token code, the
// registrar it belongs to and what runs its statement; and their registration as symbols.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct ScriptSymbol;

// The registrar a keyword belongs to. Its order is the order in which the registrars run.
enum class KeywordRegistrar : uint8_t {
  kCoreStatements,
  kButtonCommands,
  kCommandGroups,  // the names RegisterCommandGroups registers itself (select, effects, face...)
  kSmartPhoneChatCommands,
  kLayerCommands,
  kLayerFilterCommands,
  kLayerCounterCommands,
  kLayerMaskCommands,
  kScreenCommands,
  kSeCommands,
  kBgmCommands,
  kVoiceCommands,
  kSystemCommands,
  kWaitCommands,
  kWindowCommands,
  kStaffRollCommands,
  kCardCommands,
  kGalleryCommands,
  kScriptKeywords,  // the single-word names
};

// What runs a keyword's statement.
enum class KeywordMark : uint8_t {
  kGroupHandler,   // a command-group handler of the dispatcher, before the legacy handler
  kLegacyHandler,  // the legacy single-word handler, the dispatcher's last slot
  kExecutor,       // the interpreter itself: an executor case, or a word that other statements
                   // and expressions read (THEN, TO, STEP, AND, MOD...)
  kSkipped,        // nothing: the keyword token is skipped, its arguments run as statements
};

struct KeywordEntry {
  const char* name;  // upper-case, as scripts spell it (the tokenizer upper-cases names)
  int32_t code;      // the token code the symbol carries; aliases share one
  KeywordRegistrar registrar;
  KeywordMark mark;
};

// The colour the debug view's command list shows keywords in.
inline constexpr uint32_t kKeywordCommandColour = 0xFFC080;

// Every keyword (601 names), in registration order: the group registrars first, then the
// single-word names.
std::span<const KeywordEntry> KeywordTable();

// True for the codes a waiting statement writes into a thread's token. They have no name; the
// statement's handler (or the executor, for the message wait 4136) meets them again each turn.
// SCHEDULE2 (4346), a registered name, also serves as the wait of SCHEDULE and is not one of them.
bool IsWaitStateCode(int32_t code);

// The host's symbol lookup in a mode (1 create, 2 define: reports a name that exists) and the
// debug view's command list, as registration uses them.
using KeywordSymbolLookup = std::function<ScriptSymbol&(const std::string& name, int32_t mode)>;
using CommandNameSink = std::function<void(const std::string& name, uint32_t colour)>;

// Registers every keyword in table order: looks the name up in the mode, gives the symbol the
// keyword's code and lists the name for the debug view. Mode 2 defines (a fresh host); mode 1
// re-registers over symbols restored from a save, so that they carry their keyword codes again.
void RegisterScriptKeywords(int32_t mode, const KeywordSymbolLookup& findSymbol,
                            const CommandNameSink& registerCommandName);

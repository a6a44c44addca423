// Joins the game's script files into the one script text with its line and file tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/interpreter/script_text.h"

// What follows the last file: a thread that runs off the end of the scripts meets "quit".
inline constexpr std::string_view kScriptEndLines = "quit\r\n\r\n";

// The joined text may not grow past this: positions stay far inside int32 and a file of bare
// line ends cannot make a line table of gigabytes.
inline constexpr size_t kMaxScriptTextBytes = size_t{128} << 20;

// One script file as read: the name it has in the script list and its bytes.
struct ScriptSource {
  std::string listedName;
  std::string_view bytes;
};

enum class ScriptJoinStatus {
  kJoined,
  kUnconvertible,  // the source is not CP932 text the kit can convert
  kTooLarge,       // the text would pass kMaxScriptTextBytes with this source
};

struct ScriptJoinResult {
  ScriptJoinStatus status = ScriptJoinStatus::kJoined;
  size_t source = 0;  // the source that stopped the join
};

// Builds `out` from the sources in order. Each file is converted from CP932 when `fromCp932`
// (else taken as UTF-8), loses a leading UTF-8 byte-order mark, has every line end (CR LF, lone
// LF, lone CR) written as CR LF and NUL bytes as blanks, and gets a line end when it lacks a
// final one, so message text or an open "{" at its end cannot reach into the next file. Then
// the joining CR LF; "quit\r\n\r\n" after the last file. Every line of the text, the quit lines
// included, has a line-table entry. File-table names are `folder` + the listed name. On failure
// `out` is left empty.
ScriptJoinResult JoinScriptSources(std::span<const ScriptSource> sources, std::string_view folder,
                                   bool fromCp932, ScriptText& out);

// Reads the listed files from the data folder and joins them. A file that cannot be read logs
// "Script Read Error [%s]"; a file that cannot be converted shows the error box of a failed
// script read; both give false with `out` empty.
bool LoadScriptText(const std::vector<std::string>& listedNames, bool fromCp932, ScriptText& out);

// Bytes of file text in the joined text, the joining line ends included (the quit lines not).
int32_t ScriptSize(const ScriptText& script);

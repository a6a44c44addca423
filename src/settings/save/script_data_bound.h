// How large the script data text of a save may grow, derived from the script's symbol limit, so
// that the writer and every reader (slot files, backlog snapshots) agree on one bound. The
// reader expands no more than this: a file that claims more is refused as hostile.
#pragma once

#include <cstddef>

// The most names the script's symbol table may hold (CScriptHost::maxSymbols); a script that
// makes more stops with an error, so a game never holds a table a save could not keep.
inline constexpr std::size_t kMaxScriptSymbols = std::size_t{1} << 16;
// One symbol in the written text: the entry's object with its keys and indentation, the type
// and token code, the value in its longest form (about 180 bytes together), and room for the
// name and the text (about 330 bytes, on average over the table).
inline constexpr std::size_t kWrittenSymbolBytes = 512;
// Everything but the symbols: time stamp, texts, menu and window names, face images, button
// groups and background voices (what the whole text was held to before).
inline constexpr std::size_t kScriptDataOtherBytes = 4096000;
// The script data text's bound: 37,650,432 bytes.
inline constexpr std::size_t kScriptSaveDataTextBound =
    kMaxScriptSymbols * kWrittenSymbolBytes + kScriptDataOtherBytes;

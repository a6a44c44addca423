// A player file that exists but cannot be read is moved aside, never saved over: what it may
// still hold is kept for the player (or a tool) to recover.
#pragma once

#include <string>

// Damaged copies kept of one file: "<name>.damaged", "<name>.damaged1", ... up to this many.
inline constexpr int kMaxDamagedCopies = 100;

// The name of damaged copy `number` of the file `name` (0 gives "<name>.damaged").
std::string DamagedCopyName(const std::string& name, int number);

// Moves the file at `path` (an engine path) to the first damaged-copy name not yet taken; an
// earlier copy is never replaced. Logged either way. False when the file could not be moved
// (every name taken, or the move failed): the caller must then not save over it.
bool MoveDamagedPlayerFileAside(const std::string& path);

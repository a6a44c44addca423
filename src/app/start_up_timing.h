// The start-up's steps in the log, each with the milliseconds since the program was started.
#pragma once

// An information line "start-up: <step> (<n> ms)".
void NoteStartUpStep(const char* step);

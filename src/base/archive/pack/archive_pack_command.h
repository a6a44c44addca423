// The packer's command line: kuvpack <folder> [<output.bin>] [--key <key-string>] [--quiet].
#pragma once

#include <string>
#include <vector>

// Packs the folder named in `args` (the program's arguments, without its name) as the command
// line asks, printing usage and failures to the standard error. Archives are keyed with the
// game's key string unless --key gives another. The program's exit status: 0 on success, 1 when
// the arguments are wrong or packing fails.
int RunPackCommand(const std::vector<std::string>& args);

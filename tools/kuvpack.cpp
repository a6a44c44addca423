// kuvpack: packs a data folder into an archive the engine reads in the folder's place.
#include <string>
#include <vector>

#include "base/archive/pack/archive_pack_command.h"

int main(int argc, char** argv) {
  return RunPackCommand(std::vector<std::string>(argv + 1, argv + argc));
}

/*
 * Hands the command line to RunApplication and returns its result.
 */
#include "app/start_up.h"

int main(int argc, char** argv) {
  return RunApplication(argc, argv);
}

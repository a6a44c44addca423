// The check for a newer version at start, the question, and the hand-over to the updater.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct UpdateCheckSettings {
  bool networkAllowed = false;  // the design switch and the player's option together
  std::string informationUrl;   // the version text
  std::string fileUrl;          // the updater
  std::string title;            // UTF-8
  int32_t version = 0;          // hundredths
};

// The version text's leading decimal number (an optional "-"; no digit gives 0), read within
// its length: the body has no terminator.
int64_t ParseVersionText(const uint8_t* data, std::size_t size);

// True when the run may go on; false when the player chose to update (whether or not the
// updater could be fetched and started). The updater is fetched into a folder made for this run
// alone inside the temporary folder, never to a fixed shared name, and started from there with
// the kit's program start.
bool RunUpdateCheck(const UpdateCheckSettings& settings);

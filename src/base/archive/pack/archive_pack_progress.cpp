/*
 * Keeps one status line on standard output and redraws it in place. Each redraw erases the old
 * line by the width kept in lineLength, prints the new one without a newline and stores its width.
 * Text printed by others in between would be hit by the next erase, so ErasePackProgress has to
 * run first.
 */
#include "base/archive/pack/archive_pack_progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/archive/pack/archive_pack_text.h"
#include "base/log.h"

namespace {

constexpr int64_t kProgressIntervalMs = 16;
// Backspaces, blanks and backspaces again, all three within this many characters.
constexpr size_t kEraseCharactersMax = 8191;
constexpr uint32_t kUtf8CodePage = 65001;

int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

size_t PackProgressColumns(const char* text) {
  size_t columns = 0;
  for (const char* p = text; *p != 0;) {
    const int length = Utf8CharLength(p);
    columns += length >= 3 ? 2 : 1;
    p += length;
  }
  return columns;
}

void ShowPackProgress(PackProgress& progress, bool force) {
  const int64_t now = SteadyMilliseconds();
  // lastLineTime starts at half of INT64_MIN, so the first call passes and this subtraction cannot
  // overflow.
  if (!force && now - progress.lastLineTime < kProgressIntervalMs) return;
  ErasePackProgress(progress);
  progress.lastLineTime = now;

  char name[kPackProgressNameMax + 4];
  // At most 50 bytes of whole characters are kept; with "..." and the terminator that fills the 54
  // bytes of the buffer.
  const size_t kept = CodePageStringCopyBounded(name, kPackProgressNameMax + 1,
                                                progress.currentName, kUtf8CodePage);
  if (progress.currentName[kept] != 0) std::strcat(name, "...");
  // More files than were counted (the tree grew meanwhile) must not divide by zero.
  const uint64_t percent =
      progress.totalFiles == 0 ? 100 : progress.doneFiles * 100 / progress.totalFiles;
  char line[sizeof name + 96];
  std::snprintf(line, sizeof line, " [%llu/%llu] %llu%%  %s",
                static_cast<unsigned long long>(progress.doneFiles),
                static_cast<unsigned long long>(progress.totalFiles),
                static_cast<unsigned long long>(percent), name);
  std::fputs(line, stdout);
  std::fflush(stdout);
  progress.lineLength = PackProgressColumns(line);
}

void ErasePackProgress(PackProgress& progress) {
  if (progress.lineLength == 0) return;
  // Caps the erase at 8191 / 3 = 2730 columns.
  const size_t n = std::min(progress.lineLength, kEraseCharactersMax / 3);
  std::string text(n, '\b');
  text.append(n, ' ');
  text.append(n, '\b');
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  progress.lineLength = 0;
}

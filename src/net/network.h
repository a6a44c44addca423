// Files kept current with a server's through ".crc" side files, and texts fetched whole.
// Side files of a local file F, all beside it: F.crc (the side file of the F in place),
// F.remote.crc (the server's, while it is compared), F.part (the server's file while it arrives).
#pragma once

#include <cstdint>
#include <istream>
#include <string>

// Draws the download's progress (fraction 0..1, picture kind). The program points it at its
// progress screen; null draws nothing.
using DownloadProgressSink = void (*)(float fraction, int32_t kind);
void SetDownloadProgressSink(DownloadProgressSink sink);

// CRC-32 of the bytes written by the last copy.
extern uint32_t g_lastDownloadCrc;

class CNetwork {
 public:
  CNetwork();
  virtual ~CNetwork() = default;

  // True when F is in place and matches the server's side file at the end: it did already, or a
  // download whose written bytes match the side file's CRC-32 (and size, when given) replaced it
  // with one rename, or the server was out of reach while F and F.crc are in place. A server
  // side file that does not parse fails. F and F.crc are never touched by a failed download.
  bool DownloadFile(const std::string& uriText, const std::string& localPath);
  // The whole resource, or empty on any failure, including a resource past the text bound.
  std::string FetchText(const std::string& uriText);

  // Why a copy stopped short.
  enum class CopyFault {
    kNone,
    kPastLimit,
    kPastDeadline,
    kWindowClosed,
    kWriteFailed,
    kBrokenOff
  };
  struct CopyResult {
    uint64_t written = 0;
    // kNone: the input ended cleanly and every byte was written.
    CopyFault fault = CopyFault::kNone;
  };
  // Copies in 8192-byte blocks into the open file, at most `limit` bytes (a block that would
  // pass it is not written and ends the copy), until `deadline` (steady clock, milliseconds),
  // running the window's messages between blocks and drawing the progress when `total` is known;
  // leaves the CRC-32 of the written bytes in g_lastDownloadCrc.
  static CopyResult CopyWithProgress(std::istream& in, int fd, uint32_t total, uint64_t limit,
                                     int64_t deadline);

 private:
  // Fetches into a new file at `path`, at most `limit` bytes (the size the side file announced,
  // when it did); false, with the cause logged, when the body is not whole within the bounds.
  bool DownloadToFile(const std::string& uriText, uint32_t total, uint64_t limit,
                      const std::string& path);
  enum class Fetch { kDone, kUnreachable, kBad };
  // kUnreachable: no answer of status 200 came; kBad: one came but its body is cut short, stalls
  // or is longer than `limit`. `why` says what went wrong.
  std::string FetchTextFromUri(const std::string& uriText, std::size_t limit, Fetch* result,
                               std::string* why);
};

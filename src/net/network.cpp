/*
 * Keeps a local file equal to a server's copy and fetches small texts. DownloadFile fetches the
 * server's side file through FetchTextFromUri and compares it with the local one; only on a
 * difference does it stream the body through DownloadToFile and CopyWithProgress into a part file,
 * which is renamed into place once its size and CRC-32 agree. The CRC travels from the copy to
 * that check in g_lastDownloadCrc, so no other copy may run between them. StartDeadline has to
 * come before a stream is opened, because it hands the deadline to the stream factory as well as
 * to the copy loop.
 */
#include "net/network.h"

#include <Poco/Checksum.h>
#include <Poco/Exception.h>
#include <Poco/URI.h>
#include <Poco/URIStreamOpener.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/log.h"
#include "kit/window.h"
#include "net/bounded_http_stream_factory.h"
#include "net/crc_side_file.h"
#include "net/net_limits.h"

uint32_t g_lastDownloadCrc = 0;

namespace {

constexpr std::size_t kCopyBlock = 8192;
constexpr int32_t kDownloadPictureKind = 4;

DownloadProgressSink g_progressSink = nullptr;

int64_t NowMilliseconds() {
  // The steady clock keeps a change of the system time from stretching or cutting a deadline.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The deadline of a request that starts now, for the streams it opens and for its copy loop.
int64_t StartDeadline(int milliseconds) {
  BoundedHttpStreamFactory::SetDeadline(std::chrono::steady_clock::now() +
                                        std::chrono::milliseconds(milliseconds));
  return NowMilliseconds() + milliseconds;
}

// The address (UTF-8, as every text in the program) with every character outside the URI's own
// set percent-encoded, a "%" already there too. Empty when it does not make a URI.
std::string PrepareUri(const std::string& uriText) {
  std::string encoded;
  Poco::URI::encode(uriText, "", encoded);
  try {
    // Built only for its parsing: the constructor throws when the text is no URI.
    Poco::URI parsed(encoded);
  } catch (const Poco::Exception&) {
    return {};
  }
  return encoded;
}

std::string NativePath(std::string path) {
  for (char& c : path) {
    // Turns dir\a.bin into dir/a.bin, so that parent_path finds the folder and open finds the
    // file.
    if (c == '\\') c = '/';
  }
  return path;
}

bool IsRegularFile(const std::string& path, uint64_t* size = nullptr) {
  struct stat info;
  // lstat looks at the link itself, so a symbolic link fails here even when it points to a regular
  // file.
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (size != nullptr) *size = static_cast<uint64_t>(info.st_size);
  return true;
}

// A small local file read whole without following a link; false past `limit` bytes.
bool ReadSmallFile(const std::string& path, std::size_t limit, std::string* out) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char block[512];
  ssize_t got;
  // The size is tested after the read, so out can pass the limit by at most one block. With a
  // limit of 256 and a file of 300 bytes, the first read appends 300, the second returns 0, and
  // the size test in the return statement rejects the text.
  while ((got = read(fd, block, sizeof block)) > 0 && out->size() <= limit) {
    out->append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  return got == 0 && out->size() <= limit;
}

// Creates a file that must not exist yet (a link in its place is not followed).
int CreateNewFile(const std::string& path) {
  // Mode 0600 gives no execute permission; a fetched program needs a separate step for that.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    // write may take fewer bytes than it was given, so the pointer and the count move on by what
    // it took.
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool WriteNewFile(const std::string& path, const std::string& bytes) {
  const int fd = CreateNewFile(path);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  // close stands first so that it runs even after a failed write; an error that shows only at
  // closing fails the file too.
  return close(fd) == 0 && written;
}

}  // namespace

void SetDownloadProgressSink(DownloadProgressSink sink) {
  g_progressSink = sink;
}

CNetwork::CNetwork() {
  // Poco's default opener can open only schemes that have a registered factory, so this has to
  // happen before the first fetch.
  BoundedHttpStreamFactory::RegisterOnce();
}

CNetwork::CopyResult CNetwork::CopyWithProgress(std::istream& in, int fd, uint32_t total,
                                                uint64_t limit, int64_t deadline) {
  CopyResult result;
  Poco::Checksum crc(Poco::Checksum::TYPE_CRC32);
  std::vector<char> block(kCopyBlock);
  for (;;) {
    // A short last block sets eofbit and failbit but still delivers gcount() bytes, so the count
    // and not the stream state decides whether there is something to write.
    in.read(block.data(), kCopyBlock);
    const auto n = static_cast<std::size_t>(in.gcount());
    // The window, the deadline and the limit are all tested before the write, so a block that
    // arrives with one of these stops is left out of the file, the count and the CRC.
    if (ProcessMessage() != 0) {
      result.fault = CopyFault::kWindowClosed;
      break;
    }
    if (NowMilliseconds() > deadline) {
      result.fault = CopyFault::kPastDeadline;
      break;
    }
    if (n == 0) break;
    // With a limit of 10000, the first 8192-byte block is written; a second full one would make
    // 16384, so the copy stops at 8192 with kPastLimit.
    if (result.written + n > limit) {
      result.fault = CopyFault::kPastLimit;
      break;
    }
    if (!WriteAll(fd, block.data(), n)) {
      result.fault = CopyFault::kWriteFailed;
      break;
    }
    // The CRC-32 covers what was written, not merely what was read.
    crc.update(block.data(), static_cast<unsigned>(n));
    result.written += n;
    // A total of 0 means the size is unknown; skipping it also avoids a division by zero.
    if (total != 0 && g_progressSink != nullptr) {
      g_progressSink(static_cast<float>(static_cast<double>(result.written) / total),
                     kDownloadPictureKind);
    }
    // A short block ends the loop here. An input of exactly 16384 bytes fills two blocks without
    // reaching its end, so it takes a third, empty round and leaves at n == 0.
    if (!in.good()) break;
  }
  g_lastDownloadCrc = crc.checksum();
  // An earlier fault is kept. The bad state can be seen here only if the caller left badbit
  // exceptions off; under DownloadToFile a failed receive leaves as an exception instead.
  if (result.fault == CopyFault::kNone && in.bad()) result.fault = CopyFault::kBrokenOff;
  return result;
}

bool CNetwork::DownloadToFile(const std::string& uriText, uint32_t total, uint64_t limit,
                              const std::string& path) {
  // Created before the request, so an unusable path costs no traffic. A leftover at this path
  // makes the creation fail, which is why DownloadFile removes the old part file first.
  const int fd = CreateNewFile(path);
  if (fd < 0) {
    LogError("cannot create %s", path.c_str());
    return false;
  }
  bool ok = false;
  const int64_t deadline = StartDeadline(GetNetLimits().downloadMilliseconds);
  try {
    std::unique_ptr<std::istream> in(Poco::URIStreamOpener::defaultOpener().open(uriText));
    // A failed receive throws out of the read, so the cause reaches the log.
    in->exceptions(std::ios::badbit);
    const auto* http = dynamic_cast<const BoundedHttpStream*>(in.get());
    // -1 stands for no announced length; the byte count then cannot be compared, and a clean end
    // of the input is enough.
    const int64_t announced = http != nullptr ? http->contentLength : -1;
    // The sign is tested before the cast, because -1 as an unsigned number would pass every limit
    // and refuse each body without a length.
    if (announced < -1 || (announced >= 0 && static_cast<uint64_t>(announced) > limit)) {
      LogError("download of %s refused: its length %lld passes %llu bytes", uriText.c_str(),
               static_cast<long long>(announced), static_cast<unsigned long long>(limit));
    } else {
      const CopyResult copy = CopyWithProgress(*in, fd, total, limit, deadline);
      // A clean end alone does not prove a whole body: with 5000 bytes announced and 4096 written,
      // the fault is kNone but ok stays false, and the kNone case below logs it.
      ok = copy.fault == CopyFault::kNone &&
           (announced < 0 || copy.written == static_cast<uint64_t>(announced));
      switch (copy.fault) {
        case CopyFault::kNone:
          if (!ok) {
            LogError("download of %s broke off after %llu of %lld bytes", uriText.c_str(),
                     static_cast<unsigned long long>(copy.written),
                     static_cast<long long>(announced));
          }
          break;
        case CopyFault::kPastLimit:
          LogError("download of %s stopped: the body passes %llu bytes", uriText.c_str(),
                   static_cast<unsigned long long>(limit));
          break;
        case CopyFault::kPastDeadline:
          LogError("download of %s stopped: it took longer than %d seconds", uriText.c_str(),
                   GetNetLimits().downloadMilliseconds / 1000);
          break;
        case CopyFault::kWindowClosed:
          LogError("download of %s stopped: the window is closing", uriText.c_str());
          break;
        case CopyFault::kWriteFailed:
          LogError("download of %s stopped: cannot write %s", uriText.c_str(), path.c_str());
          break;
        case CopyFault::kBrokenOff:
          LogError("download of %s broke off after %llu bytes", uriText.c_str(),
                   static_cast<unsigned long long>(copy.written));
          break;
      }
    }
  } catch (const Poco::Exception& e) {
    LogError("download of %s failed: %s", uriText.c_str(), e.displayText().c_str());
    ok = false;
  } catch (const std::exception& e) {
    LogError("download of %s failed: %s", uriText.c_str(), e.what());
    ok = false;
  }
  // The descriptor is closed whatever ok says, and an error at closing fails the download. The
  // part file stays on disk after a failure; DownloadFile clears it before its next transfer.
  return close(fd) == 0 && ok;
}

std::string CNetwork::FetchTextFromUri(const std::string& uriText, std::size_t limit, Fetch* result,
                                       std::string* why) {
  *result = Fetch::kUnreachable;
  // The result is set ahead of each stage: kUnreachable until the stream is open, then kBad until
  // the body is whole. Each early return therefore already carries the right result, and a new one
  // needs to fill in only the cause.
  const int64_t deadline = StartDeadline(GetNetLimits().requestMilliseconds);
  std::unique_ptr<std::istream> in;
  try {
    in.reset(Poco::URIStreamOpener::defaultOpener().open(uriText));
  } catch (const Poco::Exception& e) {
    *why = e.displayText();
    return {};
  } catch (const std::exception& e) {
    *why = e.what();
    return {};
  }
  *result = Fetch::kBad;
  std::string text;
  try {
    in->exceptions(std::ios::badbit);
    const auto* http = dynamic_cast<const BoundedHttpStream*>(in.get());
    const int64_t announced = http != nullptr ? http->contentLength : -1;
    if (announced < -1 || (announced >= 0 && static_cast<uint64_t>(announced) > limit)) {
      *why =
          "its length " + std::to_string(announced) + " passes " + std::to_string(limit) + " bytes";
      return {};
    }
    char block[kCopyBlock];
    // The comma runs the read first and then tests its byte count, so a short last block, which
    // also puts the stream into a failed state, is still appended.
    while (in->read(block, sizeof block), in->gcount() > 0) {
      text.append(block, static_cast<std::size_t>(in->gcount()));
      // Tested after the append, so the text grows past the limit by at most one block before it
      // is dropped.
      if (text.size() > limit) {
        *why = "the body passes " + std::to_string(limit) + " bytes";
        return {};
      }
      if (NowMilliseconds() > deadline) {
        *why = "it took longer than " + std::to_string(GetNetLimits().requestMilliseconds) + " ms";
        return {};
      }
    }
    if (announced >= 0 && text.size() != static_cast<uint64_t>(announced)) {
      *why = "the body broke off after " + std::to_string(text.size()) + " of " +
             std::to_string(announced) + " bytes";
      return {};
    }
  } catch (const Poco::Exception& e) {
    *why = e.displayText();
    return {};
  } catch (const std::exception& e) {
    *why = e.what();
    return {};
  }
  *result = Fetch::kDone;
  return text;
}

std::string CNetwork::FetchText(const std::string& uriText) {
  const std::string uri = PrepareUri(uriText);
  if (uri.empty()) return {};
  Fetch result;
  std::string why;
  std::string text = FetchTextFromUri(uri, GetNetLimits().textBytes, &result, &why);
  // An empty text can be a success too, when the resource itself is empty.
  if (result == Fetch::kDone) return text;
  LogWarning("cannot fetch %s: %s", uriText.c_str(), why.c_str());
  return {};
}

bool CNetwork::DownloadFile(const std::string& uriText, const std::string& localPath) {
  const std::string file = NativePath(localPath);
  const std::string localSide = file + ".crc";
  const std::string remoteSide = file + ".remote.crc";
  const std::string part = file + ".part";
  const std::string uri = PrepareUri(uriText);
  if (uri.empty()) {
    LogError("cannot make an address of %s", uriText.c_str());
    return false;
  }
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);

  std::string localText;
  CrcSideFile local;
  // A local side file that is missing, too long or does not parse only makes the copy in place
  // unknown; the server's file is then fetched even if F exists.
  const bool localKnown = ReadSmallFile(localSide, GetNetLimits().sideFileBytes, &localText) &&
                          ParseCrcSideFile(localText, &local);

  // WriteNewFile refuses an existing name, so a leftover of an earlier run has to go first.
  std::remove(remoteSide.c_str());
  Fetch fetched;
  std::string why;
  const std::string remoteText =
      FetchTextFromUri(uri + ".crc", GetNetLimits().sideFileBytes, &fetched, &why);
  if (fetched == Fetch::kUnreachable) {
    // Out of reach: the file in place serves when its side file does.
    LogWarning("side file of %s out of reach: %s", uriText.c_str(), why.c_str());
    return localKnown && IsRegularFile(file);
  }
  // Unlike an unreachable server, one that answered with a broken side file does not let the file
  // in place serve.
  if (fetched == Fetch::kBad) {
    LogError("side file of %s cannot be read: %s", uriText.c_str(), why.c_str());
    return false;
  }
  // Written now so that the last rename can turn the server's own text into F.crc.
  WriteNewFile(remoteSide, remoteText);
  CrcSideFile remote;
  if (!ParseCrcSideFile(remoteText, &remote)) {
    LogError("side file of %s does not parse", uriText.c_str());
    return false;
  }

  uint64_t sizeInPlace = 0;
  // The CRC compared is the one recorded in F.crc. The bytes of F are not read again; only its
  // presence and, when the server gives one, its size are checked.
  if (localKnown && local.crc == remote.crc && IsRegularFile(file, &sizeInPlace) &&
      (!remote.sizeGiven || sizeInPlace == remote.size)) {
    std::remove(remoteSide.c_str());
    return true;
  }
  // With the default bound of 2^30 bytes, a size that gets past this test also fits the 32-bit
  // total below.
  if (remote.sizeGiven && remote.size > GetNetLimits().fileBytes) {
    LogError("download of %s refused: %llu bytes", uriText.c_str(),
             static_cast<unsigned long long>(remote.size));
    return false;
  }

  std::remove(part.c_str());
  const auto total = static_cast<uint32_t>(remote.sizeGiven ? remote.size : 0);
  // A body longer than its side file announces cannot be the file: it ends there.
  const uint64_t limit = remote.sizeGiven ? remote.size : GetNetLimits().fileBytes;
  if (!DownloadToFile(uri, total, limit, part)) return false;
  uint64_t partSize = 0;
  if (!IsRegularFile(part, &partSize)) {
    LogError("download of %s: %s is gone", uriText.c_str(), part.c_str());
    return false;
  }
  // The limit has already stopped a longer body; this catches a shorter one. If the response
  // announces and delivers 900 bytes but the side file says 1000, DownloadToFile succeeds and the
  // download fails here.
  if (remote.sizeGiven && partSize != remote.size) {
    LogError("download of %s ended after %llu of the %llu bytes its side file announces",
             uriText.c_str(), static_cast<unsigned long long>(partSize),
             static_cast<unsigned long long>(remote.size));
    return false;
  }
  if (g_lastDownloadCrc != remote.crc) {
    LogError("download of %s does not match its side file", uriText.c_str());
    return false;
  }
  // One rename puts the checked file in place; the old one stays until then.
  if (std::rename(part.c_str(), file.c_str()) != 0) {
    LogError("cannot put %s in place", file.c_str());
    return false;
  }
  // F is renamed before its side file: if the run ends between the two, the old F.crc at worst
  // causes another download, while the other order could pair the new CRC with the old file. When
  // this rename fails, the old F.crc is removed because it no longer describes F.
  if (std::rename(remoteSide.c_str(), localSide.c_str()) != 0) std::remove(localSide.c_str());
  return true;
}

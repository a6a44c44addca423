// Arbitrary bytes as the local files and the servers' answers while the updater is downloaded
// through the bounded "http" factory. The input is split at lines "--next--": the first piece is
// the local side file, the second the local file (each absent when empty), and every further
// piece is the answer to one connection, in order (the side file, redirects, the file). The
// connections are answered from memory: nothing reaches the network.
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/StreamSocketImpl.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/crc32.h"
#include "base/log.h"
#include "kit/window.h"
#include "net/bounded_http_stream_factory.h"
#include "net/crc_side_file.h"
#include "net/net_limits.h"
#include "net/network.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparator = "\n--next--\n";
constexpr uint64_t kFileBytes = 1 << 20;

std::vector<std::string_view> g_answers;
std::size_t g_nextAnswer = 0;

// A socket that sends nowhere and receives the next answer of the input. It holds a real,
// never connected descriptor, so a session without a host takes it as connected and neither
// looks a host up nor connects.
class MemorySocket : public Poco::Net::StreamSocketImpl {
 public:
  MemorySocket() {
    init(AF_INET);
    if (g_nextAnswer < g_answers.size()) answer_ = g_answers[g_nextAnswer++];
  }
  void connect(const Poco::Net::SocketAddress&) override {}
  void connect(const Poco::Net::SocketAddress&, const Poco::Timespan&) override {}
  void connectNB(const Poco::Net::SocketAddress&) override {}
  // Kept open until the socket goes, so the session never reconnects.
  void close() override {}
  int sendBytes(const void*, int length, int) override { return length; }
  int receiveBytes(void* buffer, int length, int) override {
    const auto n = static_cast<int>(std::min<std::size_t>(answer_.size(), length));
    if (n > 0) std::memcpy(buffer, answer_.data(), static_cast<std::size_t>(n));
    answer_.remove_prefix(static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string_view answer_;
};

std::unique_ptr<Poco::Net::HTTPClientSession> MakeMemorySession(const Poco::URI&, int) {
  return std::make_unique<Poco::Net::HTTPClientSession>(Poco::Net::StreamSocket(new MemorySocket));
}

void Check(bool condition) {
  if (!condition) std::abort();
}

std::optional<std::string> Contents(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Place(const fs::path& path, std::string_view bytes) {
  if (bytes.empty()) return;
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Stage {
  fs::path folder;
  Stage() {
    setenv("KUV_HEADLESS", "1", 1);
    folder = FuzzScratchFolder("updater_download");
    // The copy runs the window's messages between blocks: a headless kit answers them.
    SetGraphMode(64, 64, 32);
    Check(KitInit() == 0);
    NetLimits limits;
    limits.fileBytes = kFileBytes;
    SetNetLimits(limits);
    BoundedHttpStreamFactory::SetSessionMaker(MakeMemorySession);
  }
  ~Stage() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage stage;
  g_pendingLogText.clear();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0;;) {
    const std::size_t next = input.find(kSeparator, at);
    pieces.push_back(input.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) break;
    at = next + kSeparator.size();
  }
  pieces.resize(std::max<std::size_t>(pieces.size(), 2));
  g_answers.assign(pieces.begin() + 2, pieces.end());
  g_nextAnswer = 0;

  std::error_code ignored;
  fs::remove_all(stage.folder, ignored);
  fs::create_directories(stage.folder);
  const fs::path file = stage.folder / "kuvupdate.exe";
  const fs::path side = stage.folder / "kuvupdate.exe.crc";
  Place(side, pieces[0]);
  Place(file, pieces[1]);
  const std::optional<std::string> fileBefore = Contents(file);
  const std::optional<std::string> sideBefore = Contents(side);

  CNetwork network;
  const bool current = network.DownloadFile("http://127.0.0.1/kuvupdate.exe", file.string());

  const std::optional<std::string> fileAfter = Contents(file);
  const std::optional<std::string> sideAfter = Contents(side);
  if (!current) {
    // A failed download never touches the file in place or its side file.
    Check(fileAfter == fileBefore && sideAfter == sideBefore);
  } else {
    Check(fileAfter.has_value() && sideAfter.has_value());
    CrcSideFile described;
    Check(ParseCrcSideFile(*sideAfter, &described));
    if (fileAfter != fileBefore) {
      // A replaced file is what its new side file describes.
      Check(Crc32(fileAfter->data(), fileAfter->size()) == described.crc);
      Check(!described.sizeGiven || fileAfter->size() == described.size);
    }
  }
  // A partial file stays within the size its side file announced and within the bound.
  if (const auto part = Contents(stage.folder / "kuvupdate.exe.part")) {
    Check(part->size() <= kFileBytes);
    CrcSideFile announced;
    const auto remote = Contents(stage.folder / "kuvupdate.exe.remote.crc");
    if (remote && ParseCrcSideFile(*remote, &announced) && announced.sizeGiven) {
      Check(part->size() <= announced.size);
    }
  }
  // Nothing but the file and its side files is made.
  for (const auto& entry : fs::directory_iterator(stage.folder)) {
    const std::string name = entry.path().filename().string();
    Check(name == "kuvupdate.exe" || name == "kuvupdate.exe.crc" ||
          name == "kuvupdate.exe.remote.crc" || name == "kuvupdate.exe.part");
  }
  return 0;
}

/*
 * Fetches one http address over a connection of its own. Get splits the address, finds the host
 * and sends the request; ReadHeader then settles the status and the length, and ReadBody passes
 * that many bytes on to bodySink. The first step that fails ends the request and leaves its reason
 * in `failure`. The sink is written before the status is judged, so it can hold the body of an
 * error answer even though Get returns false.
 */
#include "net/http_client.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "net/http_header_lines.h"
#include "net/net_limits.h"
#include "net/socket_stream.h"

namespace {

constexpr std::size_t kBodyBlock = 102400;

in_addr_t ResolveHost(const std::string& host) {
  const in_addr_t direct = inet_addr(host.c_str());
  // An address in dotted form needs no lookup. The result is IPv4 in network byte order either
  // way.
  if (direct != INADDR_NONE) return direct;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // The list is allocated only when getaddrinfo succeeds, so this early return has nothing to
  // free.
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return INADDR_NONE;
  in_addr_t address = INADDR_NONE;
  if (found != nullptr && found->ai_addr != nullptr) {
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  }
  freeaddrinfo(found);
  return address;
}

// One line up to a line feed (dropped), lower-cased, taking at most `*budget` bytes of the
// header. False at the end of the stream or when the budget runs out.
bool ReadHeaderLine(std::istream& stream, std::string& line, std::size_t* budget) {
  line.clear();
  std::streambuf* in = stream.rdbuf();
  if (in == nullptr || !stream.good()) return false;
  for (;;) {
    const auto c = in->sbumpc();
    if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) {
      // sbumpc works beneath the stream and leaves its state alone, so the end is marked by hand
      // for later good() tests.
      stream.setstate(std::ios::eofbit | std::ios::failbit);
      return false;
    }
    if (*budget == 0) return false;
    --*budget;
    const char ch = std::char_traits<char>::to_char_type(c);
    if (ch == '\n') return true;
    // A carriage return stays in the line, and ReadHeader relies on it to know the blank line.
    // Lower case lets the scans ignore how the server wrote a name.
    line += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
}

}  // namespace

CHTTP::CHTTP() {
  body.reserve(128);
}

CHTTP::~CHTTP() = default;

void CHTTP::SplitUrl(std::string url) {
  if (url.compare(0, 7, "http://") == 0) url.erase(0, 7);
  // The line feed goes first because it stands last in "\r\n"; in the other order the carriage
  // return would stay.
  if (!url.empty() && url.back() == '\n') url.pop_back();
  if (!url.empty() && url.back() == '\r') url.pop_back();
  const std::size_t slash = url.find('/');
  if (!url.empty() && slash != std::string::npos) {
    // "host/a/b.bin" gives host "host", path "/a/b.bin" and fileName "b.bin".
    host = url.substr(0, slash);
    path = url.substr(slash);
    fileName = url.substr(url.rfind('/') + 1);
  } else {
    host = url;
    path.assign(1, '/');  // assigning "/" trips a false -Wrestrict in g++ 12
  }
}

bool CHTTP::Get(const std::string& url) {
  body.clear();
  statusCode = contentLength = received = 0;
  failure.clear();
  SplitUrl(url);
  // Fixed before the host is looked up, so the time the lookup takes counts against the request.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(GetNetLimits().requestMilliseconds);
  const in_addr_t address = ResolveHost(host);
  if (address == INADDR_NONE) {
    failure = "cannot find the host " + host;
    return false;
  }
  socket_stream stream(address, GetNetPort(), deadline);
  if (!stream.good()) {
    failure = "cannot connect to " + host + " port " + std::to_string(GetNetPort());
    return false;
  }
  const std::string request = "GET " + path + " HTTP/1.1\r\nAccept: */*\r\nHost: " + host +
                              "\r\nUser-Agent: Lampworks 1.0\r\n\r\n";
  stream.write(request.data(), static_cast<std::streamsize>(request.size()));
  if (!stream.good()) {
    failure = "cannot send the request";
    return false;
  }
  const bool header = ReadHeader(stream);
  // The body is read only after a good header, since its length comes from there.
  const bool whole = header && ReadBody(stream);
  if (!whole) {
    // When the stream knows why it ended, that is added to the reason already set.
    if (stream.ended() != nullptr) failure += std::string(": ") + stream.ended();
    return false;
  }
  if (statusCode != 200) {
    failure = "the server answered with status " + std::to_string(statusCode);
    return false;
  }
  return true;
}

bool CHTTP::ReadHeader(std::istream& stream) {
  // One budget for the whole header, not for each line; the chunk size line below draws on it too.
  std::size_t budget = GetNetLimits().headerBytes;
  // The budget is captured by reference, so the message depends on what is left when a line fails:
  // nothing left means the header was too long.
  auto lineFailed = [this, &budget] {
    failure = budget == 0
                  ? "the header passes " + std::to_string(GetNetLimits().headerBytes) + " bytes"
                  : std::string("the answer ended within the header");
    return false;
  };
  bool lengthGiven = false;
  std::string line;
  for (;;) {
    if (!ReadHeaderLine(stream, line, &budget)) return lineFailed();
    // Only a line that starts with a carriage return ends the header; one of a bare line feed does
    // not.
    if (!line.empty() && line[0] == '\r') break;
    int32_t value = 0;
    const HeaderScan length = ScanContentLength(line, &value);
    if (length == HeaderScan::kBad) {
      failure = "a Content-Length that is not a length from 0 to 2^31 - 1";
      return false;
    }
    if (length == HeaderScan::kValue) {
      contentLength = value;
      lengthGiven = true;
    } else if (ScanStatusLine(line, &value) == HeaderScan::kValue) {
      statusCode = value;
    }
  }
  if (!lengthGiven) {
    // Without a length the body starts with a chunk size line; only that chunk is read.
    if (!ReadHeaderLine(stream, line, &budget)) return lineFailed();
    int32_t value = 0;
    const HeaderScan size = ScanChunkSize(line, &value);
    if (size == HeaderScan::kBad) {
      failure = "a chunk size that is not a size from 0 to 2^31 - 1";
      return false;
    }
    // A line without a size leaves contentLength at 0, and the body is then empty.
    if (size == HeaderScan::kValue) contentLength = value;
  }
  if (static_cast<std::size_t>(contentLength) > GetNetLimits().bodyBytes) {
    failure = "the body's length " + std::to_string(contentLength) + " passes " +
              std::to_string(GetNetLimits().bodyBytes) + " bytes";
    return false;
  }
  return true;
}

bool CHTTP::ReadBody(std::istream& stream) {
  // The sign is tested before the cast, which would turn -1 into a huge size.
  if (contentLength < 0 || static_cast<std::size_t>(contentLength) > GetNetLimits().bodyBytes) {
    failure = "the body's length " + std::to_string(contentLength) + " is out of bounds";
    return false;
  }
  // No larger than the body needs. A length of 0 gives an empty block, and the loop is not
  // entered.
  std::vector<char> block(std::min<std::size_t>(kBodyBlock, contentLength));
  while (received < contentLength) {
    // A body of 250000 bytes is read as 102400, 102400 and 45200, so nothing past its length is
    // taken.
    const std::size_t n = std::min<std::size_t>(contentLength - received, kBodyBlock);
    stream.read(block.data(), static_cast<std::streamsize>(n));
    // A read cut short still delivers what came, so its bytes are stored and counted before the
    // stream's state is tested.
    const auto got = static_cast<uint32_t>(stream.gcount());
    bodySink->write(block.data(), got);
    received += static_cast<int32_t>(got);
    if (!stream.good()) break;
  }
  // The count decides, not the stream's state: once all bytes are there, the body is whole.
  if (received == contentLength) return true;
  failure = "the body broke off after " + std::to_string(received) + " of " +
            std::to_string(contentLength) + " bytes";
  return false;
}

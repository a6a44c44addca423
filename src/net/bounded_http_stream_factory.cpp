/*
 * Opens an http address as a stream. Each redirect gets a new session, and the body of the 200
 * answer is handed out in a stream that keeps its session alive. The deadline and the session
 * maker are shared by the whole process and read as a connection is made, so they have to be set
 * before open is called. On TCP the session's time-outs bound each single wait, while
 * DeadlineSocketImpl bounds all receives together.
 */
#include "net/bounded_http_stream_factory.h"

#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/StreamSocketImpl.h>
#include <Poco/URI.h>
#include <Poco/URIStreamOpener.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "net/net_limits.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRedirectLimit = 5;

Clock::time_point g_deadline = Clock::time_point::max();
BoundedHttpStreamFactory::SessionMaker g_sessionMaker = nullptr;

// A socket whose every receive ends by the deadline: a server that sends one byte now and then
// (in the status line, the headers, a chunk line or the body) cannot stretch a request past it.
class DeadlineSocketImpl : public Poco::Net::StreamSocketImpl {
 public:
  // The deadline is copied in, so a later SetDeadline does not touch a connection that already
  // exists.
  DeadlineSocketImpl(Clock::time_point deadline, int readMilliseconds)
      : deadline_(deadline), readMilliseconds_(readMilliseconds) {}

  int receiveBytes(void* buffer, int length, int flags) override {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    // Tested before the receive, so past the deadline even bytes already waiting are refused.
    if (left <= 0) throw Poco::TimeoutException("request past its deadline");
    // The receive time-out is narrowed only near the deadline, to spare a call per block.
    const bool nearDeadline = left < readMilliseconds_;
    // Timespan counts microseconds, hence the 1000. With 300 ms left and a limit of 5000 ms the
    // time-out becomes 300 ms. It is never widened again, because the time left only shrinks.
    if (nearDeadline) setReceiveTimeout(Poco::Timespan(std::max<int64_t>(left, 1) * 1000));
    try {
      return StreamSocketImpl::receiveBytes(buffer, length, flags);
    } catch (const Poco::TimeoutException&) {
      // Said plainly, for the log.
      if (nearDeadline) throw Poco::TimeoutException("request past its deadline");
      throw Poco::TimeoutException("no byte came within " + std::to_string(readMilliseconds_) +
                                   " ms");
    }
  }

 private:
  const Clock::time_point deadline_;
  const int readMilliseconds_;
};

std::unique_ptr<Poco::Net::HTTPClientSession> MakeTcpSession(const Poco::URI& uri, int port) {
  // The socket takes over the DeadlineSocketImpl. It is not connected yet: the session connects it
  // when the request is sent, to the host and port set below.
  auto session = std::make_unique<Poco::Net::HTTPClientSession>(
      Poco::Net::StreamSocket(new DeadlineSocketImpl(g_deadline, GetNetLimits().readMilliseconds)));
  session->setHost(uri.getHost());
  session->setPort(static_cast<Poco::UInt16>(port));
  return session;
}

// The status code the server sent, 0..999. The response keeps it in an enumeration whose values
// end at 511, so reading a status such as 604 back through getStatus() is undefined; the
// response's own writer prints the number it holds.
int StatusCode(const Poco::Net::HTTPResponse& response) {
  std::ostringstream head;
  response.write(head);
  const std::string text = head.str();
  const size_t blank = text.find(' ');
  int code = 0;
  // In "HTTP/1.1 604 Reason" the blank is at 8, so the digits at 9 to 11 build 6, 60, 604. At most
  // three are taken, and without a blank or a digit after it the code stays 0.
  for (size_t i = blank + 1; blank != std::string::npos && i < text.size() && i <= blank + 3; ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    code = code * 10 + (text[i] - '0');
  }
  return code;
}

bool IsRedirect(int status) {
  using R = Poco::Net::HTTPResponse;
  return status == R::HTTP_MOVED_PERMANENTLY || status == R::HTTP_FOUND ||
         status == R::HTTP_SEE_OTHER || status == R::HTTP_TEMPORARY_REDIRECT ||
         status == R::HTTP_PERMANENT_REDIRECT;
}

}  // namespace

std::istream* BoundedHttpStreamFactory::open(const Poco::URI& uri) {
  Poco::URI current = uri;
  const NetLimits& limits = GetNetLimits();
  // `hop` counts the redirects followed so far: five are followed, and a sixth answer that
  // redirects is refused.
  for (int hop = 0;; ++hop) {
    if (current.getScheme() != "http") throw Poco::UnknownURISchemeException(current.toString());
    // A net port other than 80 overrides the port of the address on every hop, even one that a
    // redirect names itself.
    const int port = GetNetPort() != 80 ? GetNetPort() : current.getPort();
    auto session = (g_sessionMaker != nullptr ? g_sessionMaker : MakeTcpSession)(current, port);
    session->setTimeout(Poco::Timespan(limits.connectMilliseconds * 1000ll),
                        Poco::Timespan(limits.readMilliseconds * 1000ll),
                        Poco::Timespan(limits.readMilliseconds * 1000ll));
    std::string path = current.getPathAndQuery();
    // The request line needs a path, so an address with only a host asks for "/".
    if (path.empty()) path.assign(1, '/');
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, path,
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    session->sendRequest(request);
    Poco::Net::HTTPResponse response;
    // `body` belongs to the session and is valid only as long as the session lives.
    std::istream& body = session->receiveResponse(response);
    const int status = StatusCode(response);
    if (IsRedirect(status) && response.has("Location")) {
      if (hop >= kRedirectLimit) {
        throw Poco::Net::HTTPException(
            "redirect refused: more than " + std::to_string(kRedirectLimit) + " in a row",
            current.toString());
      }
      Poco::URI next(current, response.get("Location"));
      if (next.getScheme() != "http") {
        throw Poco::Net::HTTPException("redirect refused: not plain http", next.toString());
      }
      current = std::move(next);
      // This ends the hop's session too, so the body of a redirect is never read.
      continue;
    }
    if (status != Poco::Net::HTTPResponse::HTTP_OK) {
      throw Poco::Net::HTTPException(response.getReason(), current.toString(), status);
    }
    const int64_t length = response.hasContentLength() ? response.getContentLength64() : -1;
    // The caller owns the stream. Moving the pointer leaves the session itself in place, so `body`
    // stays valid.
    return new BoundedHttpStream(std::move(session), body, length);
  }
}

void BoundedHttpStreamFactory::RegisterOnce() {
  // The static runs the registration once, even with several threads calling. A second one would
  // throw, as the opener refuses a scheme it already has. The opener owns the factory.
  static const bool registered = [] {
    Poco::URIStreamOpener::defaultOpener().registerStreamFactory("http",
                                                                 new BoundedHttpStreamFactory);
    return true;
  }();
  (void)registered;
}

void BoundedHttpStreamFactory::SetDeadline(std::chrono::steady_clock::time_point deadline) {
  g_deadline = deadline;
}

void BoundedHttpStreamFactory::SetSessionMaker(SessionMaker maker) {
  g_sessionMaker = maker;
}

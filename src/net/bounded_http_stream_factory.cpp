#include "net/bounded_http_stream_factory.h"

#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/URI.h>
#include <Poco/URIStreamOpener.h>

#include "net/net_limits.h"

namespace {

constexpr int kRedirectLimit = 5;

bool IsRedirect(Poco::Net::HTTPResponse::HTTPStatus status) {
  using R = Poco::Net::HTTPResponse;
  return status == R::HTTP_MOVED_PERMANENTLY || status == R::HTTP_FOUND ||
         status == R::HTTP_SEE_OTHER || status == R::HTTP_TEMPORARY_REDIRECT ||
         status == R::HTTP_PERMANENT_REDIRECT;
}

}  // namespace

std::istream* BoundedHttpStreamFactory::open(const Poco::URI& uri) {
  Poco::URI current = uri;
  const NetLimits& limits = GetNetLimits();
  for (int hop = 0;; ++hop) {
    if (current.getScheme() != "http") throw Poco::UnknownURISchemeException(current.toString());
    const int port = GetNetPort() != 80 ? GetNetPort() : current.getPort();
    auto session = std::make_unique<Poco::Net::HTTPClientSession>(current.getHost(),
                                                                  static_cast<Poco::UInt16>(port));
    session->setTimeout(Poco::Timespan(limits.connectMilliseconds * 1000ll),
                        Poco::Timespan(limits.readMilliseconds * 1000ll),
                        Poco::Timespan(limits.readMilliseconds * 1000ll));
    std::string path = current.getPathAndQuery();
    if (path.empty()) path.assign(1, '/');
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, path,
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    session->sendRequest(request);
    Poco::Net::HTTPResponse response;
    std::istream& body = session->receiveResponse(response);
    if (IsRedirect(response.getStatus()) && response.has("Location") && hop < kRedirectLimit) {
      current = Poco::URI(current, response.get("Location"));
      continue;
    }
    if (response.getStatus() != Poco::Net::HTTPResponse::HTTP_OK) {
      throw Poco::Net::HTTPException(response.getReason(), current.toString(),
                                     static_cast<int>(response.getStatus()));
    }
    const int64_t length = response.hasContentLength() ? response.getContentLength64() : -1;
    return new BoundedHttpStream(std::move(session), body, length);
  }
}

void BoundedHttpStreamFactory::RegisterOnce() {
  static const bool registered = [] {
    Poco::URIStreamOpener::defaultOpener().registerStreamFactory("http",
                                                                 new BoundedHttpStreamFactory);
    return true;
  }();
  (void)registered;
}

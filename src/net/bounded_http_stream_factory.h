// The "http" stream factory of the URI stream opener, with every wait bounded: connecting,
// sending and each receive wait at most the net limits, no receive (headers, chunk lines or body)
// goes past the deadline of the current request, and redirects are followed a few times within
// "http" only (a redirect elsewhere, or one too many, is refused with an exception that says so).
#pragma once

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/URI.h>
#include <Poco/URIStreamFactory.h>

#include <chrono>
#include <istream>
#include <memory>

// The body of a 200 answer; owns its session. `contentLength` is -1 when the server gave none.
class BoundedHttpStream : public std::istream {
 public:
  BoundedHttpStream(std::unique_ptr<Poco::Net::HTTPClientSession> session, std::istream& body,
                    int64_t contentLength)
      : std::istream(body.rdbuf()), contentLength(contentLength), session(std::move(session)) {}

  const int64_t contentLength;

 private:
  std::unique_ptr<Poco::Net::HTTPClientSession> session;
};

class BoundedHttpStreamFactory : public Poco::URIStreamFactory {
 public:
  // Throws a Poco exception for another scheme, a status other than 200 or a failed connection.
  std::istream* open(const Poco::URI& uri) override;
  // Registers the factory for "http" with the default opener, once per process.
  static void RegisterOnce();
  // The time by which the streams opened from now on must have ended; a receive past it throws
  // a time-out.
  static void SetDeadline(std::chrono::steady_clock::time_point deadline);
  // Makes the session of each connection to the host of `uri` on `port`; null (the default)
  // makes one over a TCP socket bounded by the deadline and the net limits. Fuzz targets answer
  // from memory through sessions of their own.
  using SessionMaker = std::unique_ptr<Poco::Net::HTTPClientSession> (*)(const Poco::URI& uri,
                                                                         int port);
  static void SetSessionMaker(SessionMaker maker);
};

// A small blocking HTTP/1.1 GET client that keeps the response body in memory.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "net/byte_buffer.h"

class CHTTP {
 public:
  CHTTP();
  virtual ~CHTTP();

  // One GET of an "http://" address (no other scheme, no port; the port is GetNetPort()).
  // True only for status 200 with the whole body read; the body is then body.data(), body.size()
  // bytes, without terminator. Every wait is bounded (GetNetLimits), and so are the header and
  // the body: a body longer than the bound, a negative or unreadable length, or a body cut
  // short fails, and `failure` then says why.
  bool Get(const std::string& url);

  void SplitUrl(std::string url);
  // Reads the status line and the headers, then, without a Content-Length, the first chunk's
  // size line (hexadecimal). False when the header is too long or a length is bad.
  bool ReadHeader(std::istream& stream);
  // Reads content length bytes into the body sink. False when the body ends early.
  bool ReadBody(std::istream& stream);

  int32_t statusCode = 0;
  int32_t contentLength = 0;
  int32_t received = 0;
  std::string host;
  std::string path;
  std::string fileName;
  bbuffer body;
  bstream* bodySink = &body;
  // Why the last Get (or ReadHeader, ReadBody) failed; empty after a success.
  std::string failure;
};

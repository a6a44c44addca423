// A character stream over one connected TCP socket, every wait bounded by a deadline.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <istream>
#include <streambuf>

class socket_streambuf : public std::streambuf {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  // Connects to the IPv4 address (network byte order) and port; INADDR_NONE makes no socket.
  // Connecting waits at most connectMilliseconds and never past the deadline; each read waits at
  // most readMilliseconds for bytes and never past the deadline.
  socket_streambuf(in_addr_t address, int port, Deadline deadline);
  ~socket_streambuf() override;
  socket_streambuf(const socket_streambuf&) = delete;
  socket_streambuf& operator=(const socket_streambuf&) = delete;

  bool connected() const { return handle >= 0; }
  // Why the input ended: null while it has not, else what stopped it (the server closed the
  // connection, no byte came within the read wait, the request's time ran out, an error).
  const char* ended() const { return endCause; }

 protected:
  int_type underflow() override;
  // Unbuffered: each write is one send of exactly the bytes given, no retry.
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int_type overflow(int_type c) override;

 private:
  // Milliseconds to wait now: the smaller of `limit` and what is left before the deadline.
  int WaitMilliseconds(int limit) const;

  int handle = -1;
  Deadline deadline;
  const char* endCause = nullptr;
  // One byte kept in front for put-back, then up to 1022 received bytes.
  char buffer[1024];
};

class socket_stream : public std::iostream {
 public:
  socket_stream(in_addr_t address, int port, socket_streambuf::Deadline deadline);
  const char* ended() const { return buf.ended(); }

 private:
  socket_streambuf buf;
};

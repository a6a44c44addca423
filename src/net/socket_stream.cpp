/*
 * Wraps a non-blocking TCP socket as a standard stream. Both directions wait through WaitFor, for
 * a time that WaitMilliseconds cuts to what is left before the deadline. Input is buffered and
 * refilled by underflow, while output goes straight to the socket. A failed connection leaves
 * handle at -1, which makes reads and writes give up at once.
 */
#include "net/socket_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "net/net_limits.h"

namespace {

// Waits for the socket to become readable or writable; false on time-out or error.
bool WaitFor(int handle, short events, int milliseconds) {
  // poll takes a negative time as no time-out at all; zero means that the deadline has passed.
  if (milliseconds <= 0) return false;
  pollfd entry{handle, events, 0};
  for (;;) {
    const int ready = poll(&entry, 1, milliseconds);
    // An error or a hang-up wakes poll too; the socket call that follows finds out which it was.
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

socket_streambuf::socket_streambuf(in_addr_t address, int port, Deadline deadline)
    : deadline(deadline) {
  if (address == INADDR_NONE) return;
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = address;
  bool ok = connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  if (!ok && errno == EINPROGRESS &&
      WaitFor(s, POLLOUT, WaitMilliseconds(GetNetLimits().connectMilliseconds))) {
    // Becoming writable only says that the connection attempt has ended; SO_ERROR says whether it
    // succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    ok = getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  if (!ok) {
    close(s);
    return;
  }
  handle = s;
  // Three equal pointers make an empty get area, so the first read calls underflow.
  setg(buffer + 1, buffer + 1, buffer + 1);
}

socket_streambuf::~socket_streambuf() {
  if (handle >= 0) close(handle);
}

int socket_streambuf::WaitMilliseconds(int limit) const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
  // With a limit of 10000 and 3000 ms left this gives 3000; past the deadline it gives 0, which
  // WaitFor refuses.
  return static_cast<int>(std::clamp<int64_t>(left, 0, limit));
}

socket_streambuf::int_type socket_streambuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (handle < 0) return traits_type::eof();
  // Keep the last character for put-back.
  if (eback() < gptr()) buffer[0] = gptr()[-1];
  for (;;) {
    const int limit = GetNetLimits().readMilliseconds;
    const int wait = WaitMilliseconds(limit);
    if (!WaitFor(handle, POLLIN, wait)) {
      // A wait below the limit was cut by the deadline, so the request's time ran out and not the
      // single read's.
      endCause = wait < limit ? "the request took longer than its time"
                              : "no byte came within the read wait";
      return traits_type::eof();
    }
    const ssize_t got = recv(handle, buffer + 1, sizeof buffer - 2, 0);
    if (got > 0) {
      setg(buffer, buffer + 1, buffer + 1 + got);
      return traits_type::to_int_type(buffer[1]);
    }
    // Nothing was received but the connection still stands; the next round works out its wait
    // anew, so the deadline keeps holding.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    endCause = got == 0 ? "the server closed the connection" : "a receive failed";
    return traits_type::eof();
  }
}

std::streamsize socket_streambuf::xsputn(const char* data, std::streamsize count) {
  if (handle < 0 || count <= 0) return 0;
  // A non-blocking socket may refuse at first; wait once for room, then send once.
  ssize_t sent = send(handle, data, static_cast<size_t>(count), MSG_NOSIGNAL);
  if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
      WaitFor(handle, POLLOUT, WaitMilliseconds(GetNetLimits().readMilliseconds))) {
    sent = send(handle, data, static_cast<size_t>(count), MSG_NOSIGNAL);
  }
  // A send may take only part of the data; the smaller count makes the stream's write set badbit.
  return sent < 0 ? 0 : sent;
}

socket_streambuf::int_type socket_streambuf::overflow(int_type c) {
  // An eof argument carries no character, and with nothing buffered there is nothing to flush, so
  // this reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char one = traits_type::to_char_type(c);
  return xsputn(&one, 1) == 1 ? c : traits_type::eof();
}

socket_stream::socket_stream(in_addr_t address, int port, socket_streambuf::Deadline deadline)
    : std::iostream(nullptr), buf(address, port, deadline) {
  // buf is built after the iostream base, so the base starts without a buffer. Setting it here
  // also clears the badbit which that caused, so the connection test has to come afterwards.
  rdbuf(&buf);
  if (!buf.connected()) setstate(std::ios::badbit);
}

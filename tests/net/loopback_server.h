// An HTTP server on 127.0.0.1 (an ephemeral port) that answers each path with fixed bytes, sent
// at once or (from some byte on) one at a time, and then closes or holds the connection open for
// as long as the server lives.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  struct Route {
    std::string bytes;            // sent as they are: status line, headers, body
    bool hold = false;            // after the bytes, keep the connection open until the server ends
    int trickleMilliseconds = 0;  // above 0: the bytes go one at a time, this far apart,
    std::size_t trickleFrom = 0;  // after the first this many, which go at once
  };

  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    for (std::thread& t : connections_) t.join();
    close(listener_);
  }

  int Port() const { return port_; }

  // A 200 answer with a Content-Length.
  static std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  static std::string NotFound() { return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"; }

  void Set(const std::string& path, Route route) {
    auto shared = std::make_shared<const Route>(std::move(route));
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(shared);
  }
  void Set(const std::string& path, const std::string& bytes) { Set(path, Route{bytes}); }
  // How many requests asked for the path.
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_[path];
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd entry{listener_, POLLIN, 0};
      if (poll(&entry, 1, 20) <= 0) continue;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      connections_.emplace_back([this, connection] { Answer(connection); });
    }
  }

  void Answer(int connection) {
    std::string request;
    char block[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd entry{connection, POLLIN, 0};
      if (stop_ || poll(&entry, 1, 20) < 0) break;
      if (!(entry.revents & POLLIN)) continue;
      const ssize_t got = recv(connection, block, sizeof block, 0);
      if (got <= 0) break;
      request.append(block, static_cast<std::size_t>(got));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    static const auto notFound = std::make_shared<const Route>(Route{NotFound(), false});
    std::shared_ptr<const Route> route = notFound;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++requests_[path];
      if (routes_.count(path)) route = routes_[path];
    }
    const char* data = route->bytes.data();
    std::size_t left = route->bytes.size();
    while (left > 0 && !stop_) {
      const std::size_t sent = route->bytes.size() - left;
      const bool trickle = route->trickleMilliseconds > 0 && sent >= route->trickleFrom;
      if (trickle) usleep(route->trickleMilliseconds * 1000);
      const std::size_t size = trickle                          ? 1
                               : route->trickleMilliseconds > 0 ? route->trickleFrom - sent
                                                                : left;
      const ssize_t put = send(connection, data, size, MSG_NOSIGNAL);
      if (put <= 0) break;
      data += put;
      left -= static_cast<std::size_t>(put);
    }
    while (route->hold && !stop_) usleep(5000);
    close(connection);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::thread> connections_;  // touched by the serving thread only
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Route>> routes_;
  std::map<std::string, int> requests_;
};

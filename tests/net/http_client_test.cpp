/*
 * Tests how CHTTP splits an address and which answers its Get accepts. A loopback server plays
 * back raw bytes set per path, whole, cut short, stalled or trickled, and each result is checked
 * together with the body and, in the table of answers, the time taken. Routes, waits and limits
 * have to be set before the Get they are meant for.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/net_fixture.h"

namespace {

TEST(HttpClient, SplitsAddressesIntoHostPathAndFileName) {
  struct Case {
    const char* url;
    const char* host;
    const char* path;
    const char* fileName;
  };
  const Case cases[] = {
      {"http://example.com/a/b.txt", "example.com", "/a/b.txt", "b.txt"},
      {"http://example.com", "example.com", "/", "kept"},
      {"http://example.com/v.txt\r\n", "example.com", "/v.txt", "v.txt"},
      {"https://example.com/v.txt", "https:", "//example.com/v.txt", "v.txt"},
      {"http://example.com/dir/", "example.com", "/dir/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CHTTP http;
    http.fileName = "kept";
    http.SplitUrl(c.url);
    EXPECT_EQ(http.host, c.host);
    EXPECT_EQ(http.path, c.path);
    EXPECT_EQ(http.fileName, c.fileName);
  }
}

using HttpGet = NetFixture;

TEST_F(HttpGet, TakesOnlyWholeAnswersOfStatus200WithinTheirBounds) {
  // 10,485,760 bytes sent with a truthful Content-Length, so only the size can be the reason to
  // refuse it.
  const std::string tenMegabytes(10 << 20, '7');
  struct Case {
    const char* name;
    LoopbackServer::Route route;
    bool expected;
    std::string body;               // when expected
    NetWait wait = NetWait::kNone;  // shortened: the server stalls or trickles past it
  };
  const Case cases[] = {
      {"plain", {LoopbackServer::Ok("106")}, true, "106"},
      {"length in any case, no blank",
       {"HTTP/1.1 200 OK\r\ncontent-LENGTH:3\r\n\r\n106"},
       true,
       "106"},
      {"empty body", {LoopbackServer::Ok("")}, true, ""},
      {"first chunk only",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n106\r\n2\r\nxx\r\n0\r\n\r\n"},
       true,
       "106"},
      {"not found", {LoopbackServer::NotFound()}, false, ""},
      {"version 1.0", {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n106"}, false, ""},
      {"negative length", {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n106"}, false, ""},
      {"negative chunk", {"HTTP/1.1 200 OK\r\n\r\n-5\r\n106"}, false, ""},
      {"10 GB length", {"HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n1"}, false, ""},
      {"10 MB body", {LoopbackServer::Ok(tenMegabytes)}, false, ""},
      {"closed mid-body", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n106"}, false, ""},
      {"stalled body",
       {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1", true},
       false,
       "",
       NetWait::kRead},
      {"stalled header", {"HTTP/1.1 200 OK\r\nContent-Len", true}, false, "", NetWait::kRead},
      {"endless header", {"HTTP/1.1 200 OK\r\n" + std::string(40000, 'x'), true}, false, ""},
      {"trickled header",
       {"HTTP/1.1 200 OK\r\nX-Slow: " + std::string(200, 'a'), false, 20},
       false,
       "",
       NetWait::kRequest},
      {"trickled body",
       {LoopbackServer::Ok(std::string(200, '1')), false, 20},
       false,
       "",
       NetWait::kRequest},
      {"one long header line",
       {"HTTP/1.1 200 OK\r\nX-Long: " + std::string(40000, 'x') + "\r\nContent-Length: 1\r\n\r\n1"},
       false,
       ""},
      {"closed before the headers", {""}, false, ""},
      {"redirect, not followed",
       {"HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1/case0\r\nContent-Length: 0\r\n\r\n"},
       false,
       ""},
      {"chunk size past 2^31", {"HTTP/1.1 200 OK\r\n\r\nffffffff\r\n106"}, false, ""},
      {"zero bytes in the body",
       {LoopbackServer::Ok(std::string("1\0"
                                       "6\0",
                                       4))},
       true,
       std::string("1\0"
                   "6\0",
                   4)},
      {"headers past the bound",
       {[] {
         std::string many = "HTTP/1.1 200 OK\r\n";
         // Each line is just 13 bytes, but 3000 of them make 39,000, so the refusal must come from
         // a bound on the headers together, not on a single line.
         for (int i = 0; i < 3000; ++i) many += "X-Filler: y\r\n";
         return many + "Content-Length: 1\r\n\r\n1";
       }()},
       false,
       ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a path of its own, numbered in table order. The redirect case points at
    // /case0, the path of the first case, whose answer is a good one.
    const std::string path = "/case" + std::to_string(i++);
    server.Set(path, c.route);
    // Set anew for every case, so a wait shortened for one does not carry over to the next.
    SetNetWaits(c.wait);
    const auto start = std::chrono::steady_clock::now();
    CHTTP http;
    EXPECT_EQ(http.Get(Url(path)), c.expected);
    // Held connections stay open until the server ends, so the client has to give up by itself;
    // without this check a very slow refusal would still pass.
    EXPECT_LT(SecondsSince(start), kNetCeilingSeconds);
    if (c.expected) {
      // Built with an explicit length, since the body may contain zero bytes that would end a C
      // string early.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(http.body.data()), http.body.size()),
                c.body);
    }
  }
}

TEST_F(HttpGet, ReadsALongBodyInSeveralBlocksAndFailsWithoutAServer) {
  NetLimits limits = GetNetLimits();
  // 1,048,576 bytes, leaving room for the 300,000 byte body below; the other limits keep their
  // values.
  limits.bodyBytes = 1 << 20;
  SetNetLimits(limits);
  std::string body(300000, '\0');
  // i * 7 alone repeats every 256 bytes; the slow i / 251 term breaks that up, so byte 0 is 0 but
  // byte 256 is 1. Lost or swapped blocks therefore show in the comparison.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + i / 251);
  server.Set("/long", LoopbackServer::Ok(body));
  CHTTP http;
  ASSERT_TRUE(http.Get(Url("/long")));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(http.body.data()), http.body.size()), body);
  // The whole body must come from one request, without a retry.
  EXPECT_EQ(server.Requests("/long"), 1);

  // The same object again starts from an empty body.
  server.Set("/short", LoopbackServer::Ok("x"));
  ASSERT_TRUE(http.Get(Url("/short")));
  EXPECT_EQ(http.body.size(), 1u);

  EXPECT_FALSE(http.Get("https://127.0.0.1/short"));
  // The previous Get left one byte, so a failing Get must empty the body too.
  EXPECT_EQ(http.body.size(), 0u);
  SetNetTestPort(1);  // nothing listens on port 1
  // The route for /short is still set and worked above, so this failure comes from the port alone.
  EXPECT_FALSE(http.Get(Url("/short")));
}

}  // namespace

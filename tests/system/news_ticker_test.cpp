// The news ticker against a loopback server: with networking off nothing connects and the
// offline message scrolls in readable Japanese; every failed fetch (refused, empty, stalled,
// trickling, too long) gives the offline message within the network bounds; text that is not
// UTF-8 still draws; the band and the two copies keep their geometry; the statements open one
// ticker each and close them all.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/task.h"
#include "display/blend_mode.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "net/loopback_server.h"
#include "net/net_limits.h"
#include "net/net_waits.h"
#include "script/interpreter_fixture.h"
#include "system/news/network_news.h"

namespace {

// The tests compare a ticker's whole text with this, so it must match the program's message byte
// for byte.
constexpr char kOffline[] =
    "\xE7\x8F\xBE\xE5\x9C\xA8\xE3\x83\x8D\xE3\x83\x83\xE3\x83\x88\xE3\x83\xAF\xE3\x83\xBC\xE3\x82"
    "\xAF\xE3\x81\xAB\xE6\x8E\xA5\xE7\xB6\x9A\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xAA\xE3"
    "\x81\x84\xE3\x81\x9F\xE3\x82\x81\xE6\x9C\x80\xE6\x96\xB0\xE6\x83\x85\xE5\xA0\xB1\xE3\x82\x92"
    "\xE5\x8F\x96\xE5\xBE\x97\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80"
    "\x80\xE3\x82\xB3\xE3\x83\xB3\xE3\x83\x95\xE3\x82\xA3\xE3\x82\xB0\xE3\x81\xA7\xE3\x83\x8D\xE3"
    "\x83\x83\xE3\x83\x88\xE3\x83\xAF\xE3\x83\xBC\xE3\x82\xAF\xE8\xA8\xAD\xE5\xAE\x9A\xE3\x82\x92"
    "\xE3\x82\xAA\xE3\x83\xB3\xE3\x81\xAB\xE3\x81\x99\xE3\x82\x8B\xE3\x81\x8B\xE3\x80\x81\xE3\x83"
    "\x8D\xE3\x83\x83\xE3\x83\x88\xE3\x83\xAF\xE3\x83\xBC\xE3\x82\xAF\xE6\x8E\xA5\xE7\xB6\x9A\xE5"
    "\x8F\xAF\xE8\x83\xBD\xE3\x81\xAA\xE7\x92\xB0\xE5\xA2\x83\xE3\x81\xA7\xE3\x81\x94\xE5\x88\xA9"
    "\xE7\x94\xA8\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84";
// Characters of the offline message, and where its one full-width blank stands.
constexpr int kOfflineCharacters = 74;
// Counted from 0, like the loop index it is compared with.
constexpr int kOfflineBlank = 30;

// Divides by 255 with rounding, using shifts only. For 200 * 155 = 31000: 31128 >> 8 is 121, and
// (31128 + 121) >> 8 is 122, as 121.57 rounds.
int Div255(int x) {
  return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Runs each test against its own loopback server with both network switches on; tests that want
// the offline message turn one off themselves.
class NewsTicker : public Interpreter {
 protected:
  NewsTicker() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    Interpreter::SetUp();
    NetLimits limits;
    // Small enough that a reply one byte over the limit is cheap to serve; the /long route below
    // is sized from it.
    limits.textBytes = 1000;
    SetNetLimits(limits);
    // Set again for every test because one of them shortens the waits and TearDown does not touch
    // them.
    SetNetWaits();
    // The URLs in the tests name no port, so this is what leads them to the server.
    SetNetTestPort(server.Port());
    settings_->configDesign.enableNetworkConfig = true;
    options_->enableNetwork = true;
  }
  void TearDown() override {
    DeleteTasksOfKind(CNetworkNews::kKind);
    SetNetTestPort(0);
    SetNetLimits(NetLimits());
    Interpreter::TearDown();
  }

  // The order is that of the task list, which need not be the order of opening; tests with two
  // tickers therefore check sums of their places.
  std::vector<CNetworkNews*> Tickers() {
    std::vector<CNetworkNews*> found;
    WalkTasks([&](Task* task) {
      if (auto* news = dynamic_cast<CNetworkNews*>(task)) found.push_back(news);
    });
    return found;
  }

  // Bright dots (the white text; its edge is nearly black) in a rectangle of the main screen.
  int Ink(int x0, int y0, int x1, int y1) {
    int count = 0;
    // The rectangle is cut to the screen, so one that reaches past an edge counts only its visible
    // part and one wholly outside counts 0.
    for (int y = std::max(0, y0); y < std::min(y1, height_); ++y) {
      for (int x = std::max(0, x0); x < std::min(x1, width_); ++x) {
        if (KitTestReadPixel(screen_, x, y).r > 128) ++count;
      }
    }
    return count;
  }

  LoopbackServer server;
};

TEST_F(NewsTicker, NetworkingOffConnectsNothingAndScrollsTheOfflineMessageInReadableJapanese) {
  server.Set("/news", LoopbackServer::Ok("news"));
  // Either switch being off is enough to keep the ticker offline, so each case turns off just one.
  const struct {
    bool offered;
    bool enabled;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    settings_->configDesign.enableNetworkConfig = c.offered;
    options_->enableNetwork = c.enabled;
    auto* news = new CNetworkNews(40, 300, 16, "http://127.0.0.1/news");
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->text, kOffline);
    delete news;
  }
  EXPECT_EQ(server.Requests("/news"), 0);

  // Drawn by the frames: each character of the message leaves ink in its own cell, the
  // full-width blank none, and nothing is drawn in the gap before the second copy.
  auto* news = new CNetworkNews(40, 300, 16, "http://127.0.0.1/news");
  Frame();
  ASSERT_GT(news->width, 0);
  const int x = static_cast<int>(news->firstX);
  // Opened at 40, the ticker has moved two pixels left in its one frame; the cells below are
  // measured from this moved place.
  EXPECT_EQ(x, 38);
  // The band is size + 8 dots high, here 24, so it ends at 324.
  const int top = 300 + 4 - 2, bottom = 300 + 16 + 8;
  // One width serves for every character, as the message is drawn in equal cells. Each cell is
  // narrowed by about a dot on both sides so that a neighbour's edge is not counted as its ink.
  const double cell = static_cast<double>(news->width) / kOfflineCharacters;
  for (int i = 0; i < kOfflineCharacters; ++i) {
    const int from = x + static_cast<int>(cell * i + 1),
              to = x + static_cast<int>(cell * (i + 1) - 1);
    const int ink = Ink(from, top, to, bottom);
    if (i == kOfflineBlank) {
      EXPECT_EQ(ink, 0) << "the full-width blank";
    } else {
      EXPECT_GT(ink, 3) << "character " << i;
    }
  }
  // The gap is measured a few dots in from both ends, clear of the edges of the two copies.
  EXPECT_EQ(Ink(x + news->width + 3, top, x + news->width + CNetworkNews::kGap - 2, bottom), 0);
  EXPECT_EQ(Ink(0, 0, width_, 300), 0);
}

TEST_F(NewsTicker, EveryFailedFetchShowsTheOfflineMessageWithinTheBounds) {
  // A port nobody listens on.
  const int closedSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0, so the system picks a free one, which getsockname reads back. The socket
  // is closed without ever listening, so connecting to that port is refused.
  bind(closedSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(closedSocket, reinterpret_cast<sockaddr*>(&address), &length);
  const int closedPort = ntohs(address.sin_port);
  close(closedSocket);

  server.Set("/empty", LoopbackServer::Ok(""));
  // A reply of nothing but white space counts as no news, just like an empty one.
  server.Set("/blank", LoopbackServer::Ok(" \r\n"));
  server.Set("/missing", LoopbackServer::NotFound());
  // 1001 bytes against a limit of 1000: a text that is too long is given up whole, not cut.
  server.Set("/long", LoopbackServer::Ok(std::string(GetNetLimits().textBytes + 1, 'a')));
  server.Set("/silent", LoopbackServer::Route{"", true});
  // The header promises 100 bytes but only 4 come, so the reader is left waiting in the middle of
  // the body.
  server.Set("/stalled",
             LoopbackServer::Route{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nnews", true});
  // Bytes keep arriving, so it is the wait for the whole request that the case shortens, not the
  // one for a read. At 200 bytes the text is within the size limit, which therefore cannot be what
  // ends it.
  server.Set("/trickle",
             LoopbackServer::Route{LoopbackServer::Ok(std::string(200, 'a')), false, 25});
  const struct {
    const char* path;
    bool refused;
    NetWait wait;  // shortened: the server stalls or trickles past it
  } cases[] = {{"/empty", false, NetWait::kNone},      {"/blank", false, NetWait::kNone},
               {"/missing", false, NetWait::kNone},    {"/long", false, NetWait::kNone},
               {"/silent", false, NetWait::kRead},     {"/stalled", false, NetWait::kRead},
               {"/trickle", false, NetWait::kRequest}, {"/any", true, NetWait::kNone}};
  for (const auto& c : cases) {
    SetNetTestPort(c.refused ? closedPort : server.Port());
    SetNetWaits(c.wait);
    // The fetch is done inside the constructor, so timing that alone gives how long a frame would
    // be held.
    const auto start = std::chrono::steady_clock::now();
    auto* news = new CNetworkNews(0, 0, 20, std::string("http://127.0.0.1") + c.path);
    const double held =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->text, kOffline) << c.path;
    // Ended by the wait the case shortened, not by a generous one.
    EXPECT_LT(held, kNetCeilingSeconds) << c.path;
    std::printf("[ news ] %-9s held the frame %.3f s\n", c.path, held);
    delete news;
  }
  // A fetch that timed out is not tried a second time.
  EXPECT_EQ(server.Requests("/stalled"), 1);
}

TEST_F(NewsTicker, FetchedTextIsTakenAsUtf8AndBadBytesDrawAsReplacementCharacters) {
  // The three bytes after the blank do not form UTF-8, and each becomes one replacement character
  // of its own. The valid text around them is kept, and the line end is trimmed.
  server.Set("/news", LoopbackServer::Ok(
                          "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9 \xFF\x82\xA0 ok\r\n"));
  auto* news = new CNetworkNews(0, 100, 20, "http://127.0.0.1/news");
  EXPECT_EQ(
      news->text,
      "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9 \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD ok");
  Frame();
  EXPECT_GT(news->width, 0);
  EXPECT_GT(Ink(0, 100, news->width, 128), 0);
}

TEST_F(NewsTicker, BandAndCopiesKeepTheirGeometry) {
  // With networking off the text is the offline message, so the test needs no route on the server.
  options_->enableNetwork = false;
  auto* news = new CNetworkNews(0, 50, 20, "");
  const float span = static_cast<float>(news->width + CNetworkNews::kGap);
  ASSERT_GT(news->width, 0);
  // However far it has scrolled, the copies stay one text and one gap apart.
  for (int frame = 0; frame < 2000; ++frame) {
    news->Update();
    // Negative once the first copy has left on the left and been put behind the second. The exact
    // comparison of floats holds because the places stay whole numbers.
    const float apart = news->secondX - news->firstX;
    ASSERT_TRUE(apart == span || apart == -span) << "frame " << frame << ": " << apart;
    // At -width a copy's right edge is at 0, so it must be moved round by then and not drift on
    // unseen.
    ASSERT_GE(news->firstX, -static_cast<float>(news->width));
    ASSERT_GE(news->secondX, -static_cast<float>(news->width));
  }

  // Size 20: the band is 28 dots high, black at 100 of 255 over what lies below.
  const int grey = 200;
  // The background is drawn here directly, outside the ticker's own drawing, so the remembered
  // blend state is dropped before the ticker sets its own.
  SetDrawScreen(screen_);
  SetDrawBlendMode(kBlendNone, 255);
  ForgetBlendCache();
  DrawBox(0, 0, width_, height_, GetColor(grey, grey, grey), 1);
  news->firstX = news->secondX = static_cast<float>(width_);  // both copies off screen
  news->Draw();
  // Black adds nothing, so what remains is the grey at 155 of 255: 200 becomes 122.
  const int banded = Div255(grey * (255 - 100));
  // The band covers rows 50 to 77 over the full width; the dots at 49 and 78 lie just outside it
  // and keep the grey.
  const struct {
    int x, y, value;
  } dots[] = {{0, 49, grey}, {0, 50, banded}, {width_ - 1, 77, banded}, {5, 78, grey}};
  for (const auto& d : dots) {
    EXPECT_EQ(KitTestReadPixel(screen_, d.x, d.y).g, d.value) << d.x << "," << d.y;
  }
  delete news;
}

TEST_F(NewsTicker, EachOpenAddsATickerAndOneCloseRemovesThemAll) {
  server.Set("/a", LoopbackServer::Ok("headline"));
  // The two notification statements, one with arguments and one bare, need only let the script run
  // on to V and W. The wait keeps the tickers open past the first frame so that they can be
  // counted before the close.
  Load(
      "NETWORK.NEWS.OPEN(\"http://127.0.0.1/a\", 10.7, 20, 24)\n"
      "NETWORK.NEWS.OPEN(\"http://127.0.0.1/a\")\n"
      "SMARTPHONE.WINDOW.NOTIFICATION.WINDOW(1, \"x\", 2)\n"
      "V = 1\n"
      "SMARTPHONE.WINDOW.NOTIFICATION.WINDOW\n"
      "W = 2\n"
      "WAIT.FRAME(5)\n"
      "NETWORK.NEWS.CLOSE()\n"
      "X = 3\n");
  Frame();
  const std::vector<CNetworkNews*> tickers = Tickers();
  ASSERT_EQ(tickers.size(), 2u);
  // Each ticker fetches for itself, even when the address is the same.
  EXPECT_EQ(server.Requests("/a"), 2);
  EXPECT_EQ(tickers[0]->text, "headline");
  EXPECT_EQ(tickers[0]->left + tickers[1]->left, 10.0f);  // 10.7 truncated; missing ones are 0
  EXPECT_EQ(tickers[0]->top + tickers[1]->top, 20.0f);
  EXPECT_EQ(Var("V"), 1.0);
  EXPECT_EQ(Var("W"), 2.0);
  // Enough to run out the wait of 5 frames, close the tickers and reach X.
  Frames(10);
  EXPECT_TRUE(Tickers().empty());
  EXPECT_EQ(Var("X"), 3.0);
  // The bare notification statement is not reported for its missing brackets, while the bare OPEN
  // below is.
  EXPECT_EQ(Log().find("括弧がありません"), std::string::npos);

  Load("NETWORK.NEWS.OPEN\n");
  Frame();
  EXPECT_NE(Log().find("括弧がありません"), std::string::npos);
}

TEST_F(NewsTicker, PlacesAndSizesFromTheScriptAreBoundedBeforeTheyAreDrawn) {
  options_->enableNetwork = false;
  constexpr float kBound = static_cast<float>(CNetworkNews::kPlaceBound);
  // Values at the ends of the 32-bit range and beyond it must stop at the bound with their sign
  // kept, not wrap round. The last case lies within the bounds and passes unchanged, its negative
  // left included.
  const struct {
    const char* arguments;
    float left, top;
    int32_t size;
  } cases[] = {
      {"0, 2147483647, 2147483647", 0.0f, kBound, CNetworkNews::kPlaceBound},
      {"2147483647, 0, 20", kBound, 0.0f, 20},
      {"-2147483648, -2147483648, -2147483648", -kBound, -kBound, -CNetworkNews::kPlaceBound},
      {"99999999999, -99999999999, 99999999999", kBound, -kBound, CNetworkNews::kPlaceBound},
      {"-30, 700, 16", -30.0f, 700.0f, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    Load(std::string("NETWORK.NEWS.OPEN(\"u\", ") + c.arguments + ")\n");
    Frames(2);  // made, then drawn and scrolled
    const std::vector<CNetworkNews*> tickers = Tickers();
    ASSERT_EQ(tickers.size(), 1u);
    EXPECT_EQ(tickers[0]->left, c.left);
    EXPECT_EQ(tickers[0]->top, c.top);
    EXPECT_EQ(tickers[0]->size, c.size);
    // Removed in each round, so that the next one again finds exactly one ticker.
    DeleteTasksOfKind(CNetworkNews::kKind);
  }
}

}  // namespace

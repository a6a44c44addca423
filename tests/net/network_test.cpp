/*
 * Drives CNetwork's DownloadFile and FetchText against a loopback server and checks what is left
 * on disk, how often each path was requested and which cause was logged. A test first places local
 * files and sets the server's routes, then makes the call, as the answer depends on both. Around
 * the file under test lie ".crc" for its checksum and size, and ".part" and ".remote.crc", which a
 * finished download must not leave behind. The older and newer payloads differ in size and
 * contents, so a comparison tells which of them is in place.
 */
#include "net/network.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/crc32.h"
#include "net/net_fixture.h"
#include "support/captured_log.h"

namespace {

namespace fs = std::filesystem;

// Padded to eight digits, so 0x1A2B gives "00001A2B". The fixed width matters below: a side file
// cut after its checksum is reported as 8 bytes long.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Without i / 97 the bytes would repeat every 256, and a lost or doubled 8192-byte block would
// leave the contents looking right. With it they repeat only after 97 * 256 = 24832 bytes, so such
// a block shows. The seed sets the first byte, which already tells older from newer.
std::string Payload(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + seed + i / 97);
  return bytes;
}

// The checksum comes first in hexadecimal, then the size in decimal; for `older` the line ends in
// " 5000" and CR LF. Some tests serve the same text without the line end, which must parse as
// well.
std::string SideFile(const std::string& bytes) {
  return Hex(Crc32(bytes.data(), bytes.size())) + " " + std::to_string(bytes.size()) + "\r\n";
}

class Download : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // Only a path is made here. No file is at it until PlaceLocal or a download puts one there,
    // and tests that start without a local file rely on that.
    file = folder / "data/f.bin";
  }

  // Serves `bytes` at /f.bin with the given side file.
  void Serve(const std::string& bytes, const std::string& side) {
    // Setting a path again replaces its answer but does not restart its request count.
    server.Set("/f.bin", LoopbackServer::Ok(bytes));
    server.Set("/f.bin.crc", LoopbackServer::Ok(side));
  }
  // A local file and its side file, as a finished download leaves them.
  void PlaceLocal(const std::string& bytes) {
    folder.Write("data/f.bin", bytes);
    folder.Write("data/f.bin.crc", SideFile(bytes));
  }
  // An empty suffix reads the file itself; ".crc" or ".part" reads its neighbour.
  std::string Local(const std::string& suffix = "") {
    return folder.Contents("data/f.bin" + suffix);
  }
  bool Exists(const std::string& suffix) { return fs::exists(file + suffix); }

  std::string file;
  const std::string older = Payload(5000, 1);
  // Longer than eight blocks of 8192 bytes, so a download takes several reads and ends on a
  // partial block.
  const std::string newer = Payload(70000, 2);
};

// The two side files agree, so the small request for the server's one is enough to decide and the
// file itself is never asked for.
TEST_F(Download, CurrentFileIsKeptWithoutFetchingIt) {
  PlaceLocal(newer);
  Serve(newer, SideFile(newer));
  EXPECT_TRUE(CNetwork().DownloadFile(Url("/f.bin"), file));
  EXPECT_EQ(server.Requests("/f.bin"), 0);
  EXPECT_EQ(server.Requests("/f.bin.crc"), 1);
  EXPECT_FALSE(Exists(".remote.crc"));
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 70000-byte strings on a
  // failure.
  EXPECT_TRUE(Local() == newer);

  // The side file alone is not the file: a missing file is fetched.
  fs::remove(file);
  EXPECT_TRUE(CNetwork().DownloadFile(Url("/f.bin"), file));
  // The first call made no request for the file, so this 1 belongs wholly to the second.
  EXPECT_EQ(server.Requests("/f.bin"), 1);
  EXPECT_TRUE(Local() == newer);
}

TEST_F(Download, ChangedFileReplacesTheOldOneWithItsSideFileAndDrawsProgress) {
  // The lambda captures nothing, so what it records needs static storage. Statics outlive a run of
  // the test, hence the count is set to 0 before use; the fraction is overwritten by each call.
  static int progressCalls;
  static float lastFraction;
  progressCalls = 0;
  SetDownloadProgressSink([](float fraction, int32_t kind) {
    EXPECT_EQ(kind, 4);
    ++progressCalls;
    lastFraction = fraction;
  });
  PlaceLocal(older);
  Serve(newer, SideFile(newer));
  EXPECT_TRUE(CNetwork().DownloadFile(Url("/f.bin"), file));
  // Taken off before the checks, so nothing later in this process reports to it.
  SetDownloadProgressSink(nullptr);
  EXPECT_TRUE(Local() == newer);
  EXPECT_EQ(Local(".crc"), SideFile(newer));
  EXPECT_FALSE(Exists(".part"));
  EXPECT_FALSE(Exists(".remote.crc"));
  // Eight full blocks carry 65536 bytes and the ninth the remaining 4464. There is no further call
  // for the start or the end.
  EXPECT_EQ(progressCalls, 9);  // 70000 bytes in 8192-byte blocks
  EXPECT_FLOAT_EQ(lastFraction, 1.0f);
}

TEST_F(Download, MismatchLeavesTheOldFilesAndTheNextRunStartsAgain) {
  PlaceLocal(older);
  // Flipping the lowest bit keeps the side file well formed and its size right. Only the checksum
  // of the complete body can give the mismatch away, so all of it is fetched before it is refused.
  Serve(newer, Hex(Crc32(newer.data(), newer.size()) ^ 1) + " 70000");
  EXPECT_FALSE(CNetwork().DownloadFile(Url("/f.bin"), file));
  EXPECT_TRUE(Local() == older);
  EXPECT_EQ(Local(".crc"), SideFile(older));
  // The refused bytes stay in ".part", whole but never moved over the file in place.
  EXPECT_TRUE(Local(".part") == newer);

  Serve(newer, SideFile(newer));
  EXPECT_TRUE(CNetwork().DownloadFile(Url("/f.bin"), file));
  // One request from each attempt. The complete ".part" left by the first is not taken as the
  // answer, even though its bytes match the new side file.
  EXPECT_EQ(server.Requests("/f.bin"), 2);
  EXPECT_TRUE(Local() == newer);
  EXPECT_FALSE(Exists(".part"));
}

TEST_F(Download, WithoutALocalSideFileTheFileIsFetchedAndAZeroCrcIsNotCurrent) {
  // A file with no side file beside it cannot be shown to be current, so it is fetched whatever it
  // holds.
  folder.Write("data/f.bin", older);
  Serve(newer, SideFile(newer));
  EXPECT_TRUE(CNetwork().DownloadFile(Url("/f.bin"), file));
  EXPECT_TRUE(Local() == newer);

  fs::remove(file);
  fs::remove(file + ".crc");
  // With neither local file there, a served checksum of zero must not pass for a match with
  // nothing: the call fails and no file appears.
  Serve(newer, "0");
  EXPECT_FALSE(CNetwork().DownloadFile(Url("/f.bin"), file));
  EXPECT_FALSE(Exists(""));
}

TEST_F(Download, BadOrHostileServersFailInTimeSayWhyAndNeverTouchTheFileInPlace) {
  using Ok = LoopbackServer;
  struct Case {
    const char* name;
    LoopbackServer::Route side;
    LoopbackServer::Route file;
    const char* cause;  // in the logged line
    // Shortened: the server stalls or trickles past it.
    NetWait wait = NetWait::kNone;
    // Has no effect while `wait` is kNone, since SetNetWaits gives it only to the wait that is
    // named.
    int milliseconds = kShortNetMilliseconds;
  };
  const LoopbackServer::Route side{Ok::Ok(SideFile(newer))};
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n";
  // The 200 announced bytes are the 8 checksum digits, the 6 characters of " 70000" and 186
  // spaces. The useful part comes first, yet the request must still fail when the padding does not
  // arrive in time.
  const std::string sideHead = "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n";
  const std::string crc = Hex(Crc32(newer.data(), newer.size()));
  // Each case fails at one point: parsing the side file, its bound, the read, the deadline, the
  // status, a redirect or the chunked body. Where the side file is valid, the cause has to come
  // from the file's own request.
  const Case cases[] = {
      {"side file not hexadecimal", {Ok::Ok("zz 70000")}, {Ok::Ok(newer)}, "does not parse"},
      {"side file empty", {Ok::Ok("")}, {Ok::Ok(newer)}, "does not parse"},
      {"side file size not a number", {Ok::Ok(crc + " 7e4")}, {Ok::Ok(newer)}, "does not parse"},
      {"side file past its bound",
       {Ok::Ok(std::string(1000, 'A'))},
       {Ok::Ok(newer)},
       "its length 1000 passes 256 bytes"},
      {"side file cut short",
       {"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n" + crc},
       {},
       "broke off after 8 of 20 bytes"},
      {"longer than its side file says",
       {Ok::Ok(crc + " 69999")},
       {Ok::Ok(newer)},
       "its length 70000 passes 69999 bytes"},
      // The side file's request shares the read wait: it must not be the one that stalls.
      {"file stalls",
       side,
       {head + newer.substr(0, 20000), true},
       "no byte came within 5000 ms",
       NetWait::kRead,
       kRoomyNetMilliseconds},
      {"file closes mid-body",
       side,
       {head + newer.substr(0, 20000)},
       "broke off after 20000 of 70000 bytes"},
      {"10 GB length",
       side,
       {"HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n" + newer},
       "its length 10737418240 passes 70000 bytes"},
      {"file not found", side, {Ok::NotFound()}, "Not Found"},
      // Past its head, which comes at once and well within the deadline (a request that ends
      // within the head finds the server out of reach and leaves the decision to the file in
      // place).
      {"side file trickles",
       {sideHead + crc + " 70000" + std::string(186, ' '), false, 100, sideHead.size()},
       {},
       "past its deadline",
       NetWait::kRequest,
       kRoomyNetMilliseconds},
      {"file trickles", side, {Ok::Ok(newer), false, 1}, "past its deadline", NetWait::kDownload},
      {"file stalls after its head", side, {head, true}, "past its deadline", NetWait::kDownload},
      {"file closes before the headers", side, {""}, "No message received"},
      {"file redirected to https",
       side,
       {"HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1/f.bin\r\nContent-Length: 0\r\n\r\n"},
       "redirect refused: not plain http"},
      {"file redirected to itself",
       side,
       {"HTTP/1.1 302 Found\r\nLocation: /f.bin\r\nContent-Length: 0\r\n\r\n"},
       "redirect refused: more than 5 in a row"},
      {"chunk past the bound",
       side,
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffff\r\n" +
        newer.substr(0, 20000)},
       "ended after 20000 of the 70000 bytes its side file announces"},
  };
  NetLimits limits = GetNetLimits();
  // One MiB is well above 70000, so the bound named in the logged causes is the side file's size
  // and not this one. SetNetWaits in the loop starts from the current limits and leaves this value
  // alone.
  limits.fileBytes = 1 << 20;
  SetNetLimits(limits);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so a case that damaged the old pair would not spoil the next
    // one.
    PlaceLocal(older);
    server.Set("/f.bin.crc", c.side);
    server.Set("/f.bin", c.file);
    // Also puts back to generous any wait that the previous case shortened.
    SetNetWaits(c.wait, c.milliseconds);
    // A new capture for each case, so the cause found below was logged by this one.
    CapturedLog log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CNetwork().DownloadFile(Url("/f.bin"), file));
    // The ceiling of 30 s lies between the longest shortened wait, 5 s, and the generous 60 s. A
    // request that ended by the wrong wait would pass it.
    EXPECT_LT(SecondsSince(start), kNetCeilingSeconds);
    EXPECT_TRUE(Local() == older);
    EXPECT_EQ(Local(".crc"), SideFile(older));
    EXPECT_TRUE(log.Has(c.cause)) << log.Text();
  }
}

TEST_F(Download, ABodyLongerThanItsSideFileSaysEndsAsSoonAsItPassesThatSize) {
  // The side file names the first 20000 bytes; the server sends far more, without a length,
  // and then holds the connection: the copy must stop at the size, not wait for the end.
  const std::string announced = newer.substr(0, 20000);
  std::string endless = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are hexadecimal, so "1000" announces 4096 bytes. Four chunks make 16384 and the
  // fifth 20480, which passes 20000 while 35 more are still to come. No zero chunk follows, so the
  // body never ends by itself.
  for (int i = 0; i < 40; ++i) endless += "1000\r\n" + std::string(4096, 'x') + "\r\n";
  server.Set("/f.bin.crc", LoopbackServer::Ok(SideFile(announced)));
  server.Set("/f.bin", LoopbackServer::Route{endless, true});
  CapturedLog log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CNetwork().DownloadFile(Url("/f.bin"), file));
  // A copy that waited for the server's end would have to sit out the read wait of 60 s.
  EXPECT_LT(SecondsSince(start), GetNetLimits().readMilliseconds / 1000.0);
  EXPECT_TRUE(log.Has("the body passes 20000 bytes")) << log.Text();
  // The bytes that go past the announced size are not written either.
  EXPECT_LE(Local(".part").size(), announced.size());
  EXPECT_FALSE(Exists(""));
}

TEST_F(Download, AnUnreachableServerLeavesTheDecisionToTheLocalFiles) {
  struct Case {
    const char* name;
    // Which of the two local files exist before the call.
    bool file, side;
    std::string url;
    bool expected;
  };
  const std::string https = "https://127.0.0.1/f.bin";
  const Case cases[] = {
      {"both in place", true, true, Url("/gone/f.bin"), true},
      {"file missing", false, true, Url("/gone/f.bin"), false},
      {"side file missing", true, false, Url("/gone/f.bin"), false},
      {"closed before answering", true, true, Url("/mute/f.bin"), true},
      {"https is out of reach", true, true, https, true},
      {"https without files", false, false, https, false},
  };
  // An empty answer closes the connection without a byte. Only the side file needs it, because
  // that is requested first.
  server.Set("/mute/f.bin.crc", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, as a file left by the one before would change the decision.
    fs::remove_all(folder / "data");
    if (c.file) folder.Write("data/f.bin", older);
    if (c.side) folder.Write("data/f.bin.crc", SideFile(older));
    EXPECT_EQ(CNetwork().DownloadFile(c.url, file), c.expected);
    // The call only judges what is there; it neither creates the file nor removes it.
    EXPECT_EQ(Exists(""), c.file);
    if (c.file) {
      EXPECT_TRUE(Local() == older);
    }
  }
}

TEST_F(Download, RedirectedAndChunkedAnswersArriveWhole) {
  PlaceLocal(older);
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Pieces of 30000, 30000 and 10000 bytes, announced as 7530, 7530 and 2710 in hexadecimal.
  // substr cuts the last one at the end of the data.
  for (std::size_t at = 0; at < newer.size(); at += 30000) {
    const std::string piece = newer.substr(at, 30000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  server.Set("/f.bin.crc", LoopbackServer::Ok(SideFile(newer)));
  server.Set("/f.bin", "HTTP/1.1 301 Moved\r\nLocation: /g.bin\r\nContent-Length: 0\r\n\r\n");
  // The zero chunk marks the end of the body; without it the answer would count as broken off.
  server.Set("/g.bin", chunked + "0\r\n\r\n");
  EXPECT_TRUE(CNetwork().DownloadFile(Url("/f.bin"), file));
  EXPECT_TRUE(Local() == newer);
  EXPECT_EQ(server.Requests("/g.bin"), 1);
}

TEST_F(Download, LinksPlantedAtTheSideFilesAreNotFollowed) {
  const std::string victim = folder.Write("victim.txt", "keep me");
  fs::create_directories(folder / "data");
  // The links stand at the names the download writes to. Opening one of them for writing in the
  // usual way would empty the victim.
  fs::create_symlink(victim, file + ".part");
  fs::create_symlink(victim, file + ".remote.crc");
  Serve(newer, SideFile(newer));
  EXPECT_TRUE(CNetwork().DownloadFile(Url("/f.bin"), file));
  EXPECT_EQ(folder.Contents("victim.txt"), "keep me");
  EXPECT_TRUE(Local() == newer);
  // A link renamed into place would still be a link, and the contents would then be read through
  // it from the victim.
  EXPECT_FALSE(fs::is_symlink(file));
}

TEST_F(Download, FetchTextGivesTheWholeResourceOrNothing) {
  server.Set("/news.txt", LoopbackServer::Ok("today's news"));
  // One byte past the bound gives nothing at all, not the text cut to its bound.
  server.Set("/big.txt", LoopbackServer::Ok(std::string(GetNetLimits().textBytes + 1, 'n')));
  server.Set("/stall.txt",
             LoopbackServer::Route{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab", true});
  // One object serves all the fetches, so a failed one must not affect those after it.
  CNetwork network;
  EXPECT_EQ(network.FetchText(Url("/news.txt")), "today's news");
  EXPECT_EQ(network.FetchText(Url("/missing.txt")), "");
  EXPECT_EQ(network.FetchText(Url("/big.txt")), "");
  EXPECT_EQ(network.FetchText("ftp://127.0.0.1/news.txt"), "");
  // Percent signs already there are escaped again, as every character outside the URI's set.
  server.Set("/a%2520b.txt", LoopbackServer::Ok("escaped"));
  EXPECT_EQ(network.FetchText(Url("/a%20b.txt")), "escaped");

  // The shortened wait holds for every later request, so the stalled fetch comes last. Its two
  // bytes do arrive, but a partial text is dropped.
  SetNetWaits(NetWait::kRead);
  CapturedLog log;
  EXPECT_EQ(network.FetchText(Url("/stall.txt")), "");
  EXPECT_TRUE(log.Has("no byte came within 250 ms")) << log.Text();
}

}  // namespace

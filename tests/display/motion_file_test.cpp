// The motion-file reader against files built byte by byte.
#include "display/motion/motion_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/log.h"
#include "display/motion_writer.h"

namespace {

// Each case changes a valid header, writes it with the same part tree and parses the result. An
// accepted header must come back field for field; a refused one gives null and an "Error:" line in
// the log.
TEST(MotionFileTest, HeaderChecks) {
  struct Case {
    const char* what;
    void (*mutate)(MotionHeader&);
    bool accepted;
  } cases[] = {
      {"defaults", [](MotionHeader&) {}, true},
      {"version 204800", [](MotionHeader& h) { h.version = 204800; }, true},
      {"version 204799", [](MotionHeader& h) { h.version = 204799; }, false},
      {"part count 0", [](MotionHeader& h) { h.partCount = 0; }, false},
      {"part count 255", [](MotionHeader& h) { h.partCount = 255; }, true},
      // Kept in 8 bits these would read as 0 and 1 parts.
      {"part count 256", [](MotionHeader& h) { h.partCount = 256; }, false},
      {"part count 257", [](MotionHeader& h) { h.partCount = 257; }, false},
      {"fps 0", [](MotionHeader& h) { h.framesPerSecond = 0; }, false},
      {"fps 60", [](MotionHeader& h) { h.framesPerSecond = 60; }, true},
      {"fps 61", [](MotionHeader& h) { h.framesPerSecond = 61; }, false},
      {"fps 1001", [](MotionHeader& h) { h.framesPerSecond = 1001; }, false},
      {"divisor 0", [](MotionHeader& h) { h.divisor = 0; }, false},
      {"divisor 65535", [](MotionHeader& h) { h.divisor = 65535; }, true},
      {"divisor 65536", [](MotionHeader& h) { h.divisor = 65536; }, false},
      {"format 1", [](MotionHeader& h) { h.format = 1; }, true},
      {"format 2", [](MotionHeader& h) { h.format = 2; }, false},
      {"last frame 9998", [](MotionHeader& h) { h.lastFrame = 9998; }, true},
      {"last frame 9999", [](MotionHeader& h) { h.lastFrame = 9999; }, false},
      // A bake holds every part at every frame: a few bytes must not ask for gigabytes.
      {"255 parts over 1028 frames",
       [](MotionHeader& h) {
         // Frames run from 0 to lastFrame, so 1027 means 1028 frames and 255 * 1028 = 262140 part
         // states. One more frame makes 262395, which is refused.
         h.partCount = 255;
         h.lastFrame = 1027;
       },
       true},
      {"255 parts over 1029 frames",
       [](MotionHeader& h) {
         h.partCount = 255;
         h.lastFrame = 1028;
       },
       false},
  };
  for (const Case& c : cases) {
    MotionHeader fields = ValidHeader();
    c.mutate(fields);
    const auto data = MotionWriter(fields).Tree().Parse();
    EXPECT_EQ(data != nullptr, c.accepted) << c.what;
    if (data) {
      EXPECT_EQ(data->partCount, fields.partCount) << c.what;
      EXPECT_EQ(data->divisor, fields.divisor) << c.what;
      EXPECT_EQ(data->framesPerSecond, fields.framesPerSecond) << c.what;
      EXPECT_EQ(data->lastFrame, fields.lastFrame) << c.what;
    } else {
      EXPECT_NE(g_pendingLogText.find("Error:"), std::string::npos) << c.what;
    }
  }
  // No Tree() is needed to be refused further down: the 31-byte file is parsed as cut, because
  // adding parts would lengthen it again.
  MotionWriter badMagic;
  badMagic.bytes[0] = 'X';
  EXPECT_EQ(badMagic.Tree().Parse(), nullptr);
  MotionWriter shortHeader;
  shortHeader.bytes.resize(31);
  EXPECT_EQ(shortHeader.Parse(), nullptr);
}

TEST(MotionFileTest, ReadsAndClampsPartChunks) {
  MotionWriter w;
  // The root's child count is clamped to 9999 and no ids have to follow it. On another part a
  // count without its ids fails the chunk, as FailedChunkKeepsWhatWasRead shows.
  w.Part(1, -1, -1).Chunk("CHID", {50000});
  // This part mixes values that are out of range, carry extra high bits or sit beside unknown
  // data, and the later chunks must still be read. In the UDAT content the nested size 36 covers
  // nine words: three groups of tag, size and value.
  w.Part(0, 0, -1)
      .Chunk("AREA", {50, -5, 10, 20000})
      .Chunk("ORGX", {-20000})
      .Chunk("ORGY", {0x0001FFFF})  // only the low 16 bits count: -1
      .Chunk("PCID", {2})
      .Chunk("TBDT", {0x102})
      .Chunk("CHID", {1, 0x100 + 1})
      .ChunkSized("NAME", 36, {1, 2, 3, 4, 5, 6, 7, 8, 9})  // unread bytes are skipped
      .Chunk("ZZZZ", {1, 2})                                // unknown tags are skipped
      .Track("POSX", 1, 0x12710,
             {2, 0x10000, 1500, 1, 1, 2, 3, 4,  //
              8, -2500, 7, 0, 0, 0, 0})
      .Track("HIDE", 0, 0, {1, 5, 0x101})
      .Track("VERT", 0, 0, {1, 3, 1, 2, 3, 4, 5, 6, 7, 8, 2, 9, 8, 7, 6})
      .Track("PRIO", 1, 5000, {0})
      // A loop start at frame 4, with an unknown nested chunk beside KEYT and KEYN.
      .Track("UDAT", 0, 0,
             {static_cast<int32_t>(0x59454b55), 36, 0x5459454b, 4, 4, 0x4e59454b, 4, 1, 0x58585858,
              4, 9});
  // The third and last part the header allows for, left without chunks so that data leaking in
  // from a neighbour would show.
  w.Part(0, 1, 0);
  // Chunks of a part past the header's count are ignored.
  w.Part(0, 2, 0).Chunk("AREA", {1, 1, 1, 1});

  const auto data = w.Parse();
  ASSERT_NE(data, nullptr) << g_pendingLogText;
  ASSERT_EQ(data->parts.size(), 3u);
  const MotionPart& root = data->parts[0];
  EXPECT_EQ(root.childCount, 9999);
  EXPECT_TRUE(root.childIds.empty());

  const MotionPart& p = data->parts[1];
  EXPECT_EQ(p.kind, kPartImage);
  // Each corner is clamped to 0..9999 and the second may not precede the first: y1 goes from -5 to
  // 0, x2 from 10 up to x1 = 50, and y2 from 20000 to 9999.
  EXPECT_EQ((std::vector<int32_t>{p.x1, p.y1, p.x2, p.y2}),
            (std::vector<int32_t>{50, 0, 50, 9999}));
  // -20000 is held at -9999.
  EXPECT_EQ(p.originX, -9999);
  EXPECT_EQ(p.originY, -1);
  EXPECT_EQ(p.sourceIndex, 2);
  // The file holds 0x102 and the low byte counts. The child id 0x101 becomes 1 in the same way.
  EXPECT_EQ(p.blend, 2);
  EXPECT_EQ(p.childIds, std::vector<uint8_t>{1});

  const MotionTrack& posX = p.tracks[kTrackPosX];
  EXPECT_EQ(posX.inheritFlag, 1);
  // The rate keeps its low 16 bits: 0x12710 becomes 0x2710, which is 10000.
  EXPECT_EQ(posX.inheritRate, 0x2710);
  ASSERT_EQ(posX.valueKeys.size(), 2u);
  // The key's frame was written as 0x10000, whose low 16 bits are 0.
  EXPECT_EQ(posX.valueKeys[0].frame, 0);
  EXPECT_EQ(posX.valueKeys[0].value, 1500);
  EXPECT_EQ(posX.valueKeys[0].interpolation, kInterpolationLinear);
  EXPECT_EQ(posX.valueKeys[0].params[3], 4);
  EXPECT_EQ(posX.valueKeys[1].frame, 8);
  EXPECT_EQ(posX.valueKeys[1].value, -2500);
  // The file says 7, which is no known interpolation, so the key falls back to a step.
  EXPECT_EQ(posX.valueKeys[1].interpolation, kInterpolationStep);

  ASSERT_EQ(p.tracks[kTrackHide].switchKeys.size(), 1u);
  EXPECT_EQ(p.tracks[kTrackHide].switchKeys[0].frame, 5);
  // Written as 0x101; the low byte is kept.
  EXPECT_EQ(p.tracks[kTrackHide].switchKeys[0].value, 1);
  ASSERT_EQ(p.tracks[kTrackVert].cornerKeys.size(), 1u);
  // A corner key is fourteen words: frame, eight offsets, interpolation and four parameters. Here
  // the offsets run from 1 to 8 and the parameters are 9, 8, 7, 6.
  EXPECT_EQ(p.tracks[kTrackVert].cornerKeys[0].offsets[7], 8);
  EXPECT_EQ(p.tracks[kTrackVert].cornerKeys[0].interpolation, kInterpolationHermite);
  EXPECT_EQ(p.tracks[kTrackVert].cornerKeys[0].params[3], 6);
  EXPECT_TRUE(p.tracks[kTrackPrio].valueKeys.empty());
  // A track without keys still keeps its inheritance words.
  EXPECT_EQ(p.tracks[kTrackPrio].inheritRate, 5000);
  ASSERT_EQ(p.tracks[kTrackUdat].userKeys.size(), 1u);
  // The frame comes from the value under KEYT and the number from the one under KEYN; the third
  // group changes neither.
  EXPECT_EQ(p.tracks[kTrackUdat].userKeys[0].frame, 4);
  EXPECT_EQ(p.tracks[kTrackUdat].userKeys[0].number, 1);

  // The AREA of the surplus fourth part must not land on the last part that counts.
  EXPECT_EQ(data->parts[2].x2, 0);
}

// A chunk that fails, or a file that ends inside one, keeps everything read before it.
TEST(MotionFileTest, FailedChunkKeepsWhatWasRead) {
  // The failing chunk is attached to the last part of the tree, which is parts[2]. The keys case,
  // for example, announces two keys of seven words but supplies seven words in all.
  struct Case {
    const char* what;
    MotionWriter file;
  } cases[] = {
      {"keys beyond the size", MotionWriter().Tree().Track("POSX", 0, 0, {2, 0, 0, 0, 0, 0, 0, 0})},
      {"short AREA", MotionWriter().Tree().Chunk("AREA", {1, 2, 3})},
      {"short NAME", MotionWriter().Tree().Chunk("NAME", {1})},
      {"child count of 1000", MotionWriter().Tree().Chunk("CHID", {1000})},
      {"child ids missing", MotionWriter().Tree().Chunk("CHID", {2, 0})},
      {"user data of 4 bytes", MotionWriter().Tree().Track("UDAT", 0, 0, {0})},
      {"nested size too large", MotionWriter().Tree().Track("UDAT", 0, 0, {0x59454b55, 12})},
      {"file ends in the chunk", MotionWriter().Tree().ChunkSized("AREA", 16, {1, 2})},
      {"file ends in the attributes", MotionWriter().Tree().ChunkSized("POSX", 0, {1})},
  };
  for (Case& c : cases) {
    // This ORGX would set the origin to 7 if reading went on after the failure. The append changes
    // the writer, so the loop takes its cases by non-const reference.
    c.file.Chunk("ORGX", {7}).Part(0, 5, -1);
    const auto data = c.file.Parse();
    ASSERT_NE(data, nullptr) << c.what << ": " << g_pendingLogText;
    EXPECT_EQ(data->parts[2].parentId, 0) << c.what;
    EXPECT_EQ(data->parts[2].originX, 0) << c.what;
    // Id 1 and parent 0 come from the tree itself, so the part outlives its bad chunk and the
    // appended part with id 5 has not replaced it.
    EXPECT_EQ(data->parts[2].id, 1) << c.what;
  }
}

TEST(MotionFileTest, RefusesBrokenFiles) {
  // These faults lie in the structure of the file, so unlike a bad chunk inside a part they refuse
  // everything. Parent -1 is the one negative parent allowed. Parents are followed upwards, which
  // is why a cycle, or a valid parent whose own parent does not exist, is refused as well.
  struct Case {
    const char* what;
    MotionWriter file;
  } cases[] = {
      {"chunk before the first part", MotionWriter().Chunk("NAME", {}).Tree()},
      {"size not a multiple of 4", MotionWriter().Part(1, -1, -1).ChunkSized("ZZZZ", 6, {0, 0})},
      {"first part not the root", MotionWriter().Part(0, -1, -1).Part(0, 0, -1)},
      {"no part at all", MotionWriter()},
      {"parent cycle", MotionWriter().Part(1, -1, -1).Part(0, 0, 1).Part(0, 1, 0)},
      {"own parent", MotionWriter().Part(1, -1, -1).Part(0, 0, 0)},
      {"parent past the parts", MotionWriter().Part(1, -1, -1).Part(0, 0, 2)},
      {"grandparent past the parts", MotionWriter().Part(1, -1, -1).Part(0, 0, 1).Part(0, 1, 5)},
      {"parent id -2", MotionWriter().Part(1, -1, -1).Part(0, 0, -2)},
      {"parent id INT_MAX", MotionWriter().Part(1, -1, -1).Part(0, 0, INT_MAX)},
      {"child past the parts", MotionWriter().Tree().Chunk("CHID", {1, 2})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.file.Parse(), nullptr) << c.what;
    EXPECT_NE(g_pendingLogText.find("Error:"), std::string::npos) << c.what;
  }
}

TEST(MotionFileTest, AttributesComeFromTheNearestInheritanceSource) {
  MotionHeader header = ValidHeader();
  header.partCount = 4;
  MotionWriter w(header);
  w.Part(1, -1, -1);
  // SUCD marks this part as a source for its descendants, and its POSX rate of 7000 is what they
  // should end up with.
  w.Part(0, 0, -1).Chunk("SUCD", {1}).Track("POSX", 1, 7000, {0}).Track("FLPV", 1, 10000, {0});
  // This part has no SUCD, so it is no source: its own POSX words give way to those of id 0, and
  // its child must look past it.
  w.Part(0, 1, 0).Track("POSX", 0, 0, {0}).Track("IMGX", 1, 3000, {0});
  w.Part(0, 2, 1);
  const auto data = w.Parse();
  ASSERT_NE(data, nullptr) << g_pendingLogText;
  // The root takes index 0, so indices 2 and 3 are ids 1 and 2, the child and the grandchild of
  // the source.
  for (int i : {2, 3}) {
    const MotionPart& part = data->parts[i];
    EXPECT_EQ(part.tracks[kTrackPosX].inheritRate, 7000) << i;
    EXPECT_EQ(part.tracks[kTrackFlpV].inheritFlag, 1) << i;
    EXPECT_EQ(part.tracks[kTrackFlpV].inheritRate, 10000) << i;
  }
  // Tracks past FLPV keep their own words.
  EXPECT_EQ(data->parts[2].tracks[kTrackImgX].inheritRate, 3000);
  // The grandchild wrote no IMGX track and does not pick up 3000 from its parent either.
  EXPECT_EQ(data->parts[3].tracks[kTrackImgX].inheritRate, 0);
}

}  // namespace

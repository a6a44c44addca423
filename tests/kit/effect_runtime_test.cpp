/*
 * Tests of the effect runtime as its callers see it: loading, playing, drawing, releasing, and
 * what it refuses. Effects are built as EffectData, serialised to bytes and put in an in-memory
 * file source, so a test decides what a load can find and can then ask which paths were opened and
 * how much was read. The fixture installs that source and a log sink, then creates the manager the
 * tests drive. Log lines gather in one global list and opened paths in the source, so a test
 * clears them just before the load it means to judge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "effect_file_writer.h"
#include "kit/charset.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect_examples.h"
#include "kit/file.h"
#include "kit/system.h"
#include "kit/testing.h"

namespace {

// Files held in memory, so a load can only succeed through the kit's file source.
class MemoryFileSource : public KitFileSource {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;  // every path asked for
  // Summed over all handles until a test sets it back to 0.
  int64_t bytesRead = 0;

  // The path is recorded before the lookup, so a request for a file that is not there shows up in
  // opened too. A handle is the index in open_ plus 1, which leaves 0 free to mean failure: the
  // first file opened gets 1.
  int64_t Open(const char* path) override {
    opened.push_back(path);
    auto it = files.find(path);
    if (it == files.end()) return 0;
    open_.push_back({&it->second, 0});
    return static_cast<int64_t>(open_.size());
  }
  int64_t Size(int64_t handle) override { return static_cast<int64_t>(At(handle).file->size()); }
  // Reads no more than what is left: with 10 bytes and the position at 8, a request for 4 copies 2
  // and returns 2, and the next one returns 0. bytesRead counts the bytes delivered, not those
  // asked for.
  int64_t Read(int64_t handle, void* buffer, int64_t size) override {
    OpenFile& f = At(handle);
    const int64_t left = static_cast<int64_t>(f.file->size()) - f.position;
    const int64_t n = std::min(size, left);
    bytesRead += n;
    std::memcpy(buffer, f.file->data() + f.position, static_cast<size_t>(n));
    f.position += n;
    return n;
  }
  bool Seek(int64_t handle, int64_t position) override {
    At(handle).position = position;
    return true;
  }
  int64_t Tell(int64_t handle) override { return At(handle).position; }
  // Entries of open_ stay after a close, so a handle number is not used twice within one source.
  void Close(int64_t) override {}

 private:
  struct OpenFile {
    const std::string* file;
    int64_t position;
  };
  // The reference holds until the next Open, since adding to the vector may move its elements.
  OpenFile& At(int64_t handle) { return open_[static_cast<size_t>(handle - 1)]; }
  std::vector<OpenFile> open_;
};

// At namespace scope so that the log sink, a lambda that captures nothing, can reach it. It
// outlives each test, which is why SetUp empties it.
std::vector<std::string> g_logged;

// A sprite living 10 frames for each colour texture, drawing it, so that every one is loaded.
void AddSpritesDrawingEach(EffectData& data) {
  for (size_t i = 0; i < data.colorTextures.size(); ++i) {
    EffectNode sprite = effect_examples::Node(kEffectNodeSprite, 1, 10);
    // A sprite names its texture by its index in colorTextures, so sprite i must carry i for each
    // texture to be used once.
    sprite.renderer.texture[kEffectSlotColor] = static_cast<int32_t>(i);
    effect_examples::Add(data, 0, sprite);
  }
}

// Serialises the effect in the version it carries. The string is built from a range rather than a
// C string, so bytes of 0 inside the file are kept.
std::string Written(const EffectData& data) {
  const std::vector<uint8_t> bytes = WriteEffectFile(data, data.version);
  return std::string(bytes.begin(), bytes.end());
}

// Gives each test a fresh source and manager. Tests may replace manager_, as long as it holds a
// manager or null when TearDown destroys it.
class EffectRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    // One sprite living 10 frames.
    EffectData spark = effect_examples::Root(7);
    effect_examples::Add(spark, 0, effect_examples::Node(kEffectNodeSprite, 1, 10));
    source_.files["effects\\spark.efk"] = Written(spark);
    source_.files["effects\\damaged.efk"] = "SKFE";
    source_.files["effects\\empty.efk"] = "";
    SetKitFileSource(&source_);
    g_logged.clear();
    SetKitLogSink([](KitLogLevel, const char* line) { g_logged.push_back(line); });
    manager_ = CreateEffectManager(8000);
    // If this fails, GoogleTest skips the test body but still runs TearDown, which then destroys a
    // null manager.
    ASSERT_NE(manager_, nullptr);
    // Reset last, so that call counts start with the test's own calls and leave out the setup.
    KitTestResetCallLog();
  }
  // The manager goes first, while the source and the sink are still installed. Both are then taken
  // out because source_ dies with the fixture, and the kit must not keep a pointer to it.
  void TearDown() override {
    DestroyEffectManager(manager_);
    SetKitLogSink(nullptr);
    SetKitFileSource(nullptr);
  }
  int Load(const std::u16string& path) { return LoadEffect(manager_, path, 1.0f); }
  int Spark() { return Load(u"effects\\spark.efk"); }

  MemoryFileSource source_;
  EffectManager* manager_ = nullptr;
};

TEST_F(EffectRuntime, RefusesFilesThatCannotBeReadOrAreNotEffectsAndSaysWhy) {
  struct Case {
    const char* what;
    std::u16string path;
  };
  // 0xD800 on its own is the first half of a surrogate pair with no second half, so that path
  // cannot be turned into UTF-8.
  const Case refused[] = {
      {"missing", u"effects\\none.efk"},
      {"empty", u"effects\\empty.efk"},
      {"damaged", u"effects\\damaged.efk"},
      {"no path", u""},
      {"not UTF-16", std::u16string(1, char16_t{0xD800})},
  };
  for (const Case& c : refused) {
    g_logged.clear();
    EXPECT_EQ(Load(c.path), -1) << c.what;
    EXPECT_EQ(g_logged.size(), 1u) << c.what;
  }
  // The list is emptied before each case, so the line looked at here belongs to the last one, the
  // path that is not UTF-16.
  EXPECT_NE(g_logged.at(0).find("effects"), std::string::npos);

  // A file larger than any effect is refused before a byte of it is read; one at the bound is
  // read (and refused by the reader). Either is opened once and read at most once.
  constexpr size_t kBound = size_t{4} << 20;
  // The bound is 4 * 1048576 = 4194304 bytes, so this file is one byte over it and the next is
  // exactly on it.
  source_.files["effects\\huge.efk"] = std::string(kBound + 1, 'x');
  source_.files["effects\\bound.efk"] = std::string(kBound, 'x');
  for (const bool over : {true, false}) {
    g_logged.clear();
    source_.opened.clear();
    source_.bytesRead = 0;
    EXPECT_EQ(Load(over ? u"effects\\huge.efk" : u"effects\\bound.efk"), -1);
    ASSERT_EQ(g_logged.size(), 1u);
    // Checks both directions: the size message must appear for the larger file and must be absent
    // for the one at the bound, which has to fail for another reason.
    EXPECT_EQ(g_logged[0].find("more than an effect may have") != std::string::npos, over)
        << g_logged[0];
    EXPECT_EQ(source_.opened.size(), 1u);
    EXPECT_EQ(source_.bytesRead, over ? 0 : static_cast<int64_t>(kBound));
  }
  // After all these refusals the same manager must still load a good file, and without logging
  // anything.
  g_logged.clear();
  EXPECT_GE(Spark(), 0);
  EXPECT_TRUE(g_logged.empty());
  EXPECT_EQ(LoadEffect(nullptr, u"effects\\damaged.efk", 1.0f), -1);
  EXPECT_EQ(CreateEffectManager(0), nullptr);
}

TEST_F(EffectRuntime, AnEffectExistsFromItsStartUntilItEndsOrIsStopped) {
  const int spark = Spark();
  const int other = Spark();
  EXPECT_NE(other, spark) << "every load is an effect of its own";
  EXPECT_FALSE(EffectExists(manager_, spark)) << "loaded, not started";
  ASSERT_EQ(PlayEffect(manager_, spark, 0, 0, 0), 0);
  EXPECT_TRUE(EffectExists(manager_, spark));
  EXPECT_FALSE(EffectExists(manager_, other));
  // Moving, turning, scaling, colouring and speeding it up keep it playing.
  EXPECT_EQ(SetEffectLocation(manager_, spark, 10, -20, 0), 0);
  EXPECT_EQ(SetEffectRotation(manager_, spark, 0, 0, 1), 0);
  EXPECT_EQ(SetEffectScale(manager_, spark, 2, 2, 2), 0);
  EXPECT_EQ(SetEffectColor(manager_, spark, 255, 255, 255, 128), 0);
  EXPECT_EQ(SetEffectSpeed(manager_, spark, 0.5f), 0);
  EXPECT_TRUE(EffectExists(manager_, spark));
  // The sprite lives 10 frames at half speed: drawn at ages 0 to 10, gone at 10.5.
  for (int update = 1; update <= 22; ++update) {
    ASSERT_EQ(UpdateEffectManager(manager_, 1.0f), 0);
    EXPECT_TRUE(EffectExists(manager_, spark)) << "update " << update;
  }
  ASSERT_EQ(UpdateEffectManager(manager_, 1.0f), 0);
  EXPECT_FALSE(EffectExists(manager_, spark)) << "over";

  // The end of a play does not use up the handle: the same one can be started again without
  // another load.
  PlayEffect(manager_, spark, 0, 0, 0);
  EXPECT_TRUE(EffectExists(manager_, spark)) << "started again";
  EXPECT_EQ(StopEffect(manager_, spark), 0);
  EXPECT_FALSE(EffectExists(manager_, spark));
}

TEST_F(EffectRuntime, ReleasedForeignAndUnknownHandlesFailQuietly) {
  const int spark = Spark();
  PlayEffect(manager_, spark, 0, 0, 0);
  ASSERT_EQ(ReleaseEffect(manager_, spark), 0);
  EXPECT_FALSE(EffectExists(manager_, spark));
  EXPECT_NE(Spark(), spark) << "a released handle is not handed out again";

  EffectManager* fresh = CreateEffectManager(8000);
  ASSERT_NE(fresh, nullptr);
  // Loaded in manager_ and valid there, but fresh has loaded nothing, so the number must mean
  // nothing to it.
  const int live = Spark();
  struct Target {
    const char* what;
    EffectManager* manager;
    int handle;
  };
  const Target targets[] = {
      {"released", manager_, spark},
      {"of another manager", fresh, live},
      {"-1", manager_, -1},
      {"no manager", nullptr, live},
  };
  // Wraps the calls in one signature so that each can be tried on each target: 8 calls on 4
  // targets give 32 checks. StopEffect and ReleaseEffect already have that shape. A new call that
  // takes a handle belongs in this list.
  const std::vector<std::pair<const char*, std::function<int(EffectManager*, int)>>> calls = {
      {"play", [](EffectManager* m, int h) { return PlayEffect(m, h, 0, 0, 0); }},
      {"stop", StopEffect},
      {"release", ReleaseEffect},
      {"location", [](EffectManager* m, int h) { return SetEffectLocation(m, h, 1, 2, 3); }},
      {"rotation", [](EffectManager* m, int h) { return SetEffectRotation(m, h, 1, 2, 3); }},
      {"scale", [](EffectManager* m, int h) { return SetEffectScale(m, h, 1, 1, 1); }},
      {"colour", [](EffectManager* m, int h) { return SetEffectColor(m, h, 1, 2, 3, 4); }},
      {"speed", [](EffectManager* m, int h) { return SetEffectSpeed(m, h, 2.0f); }},
  };
  for (const Target& t : targets) {
    for (const auto& [name, call] : calls)
      EXPECT_EQ(call(t.manager, t.handle), -1) << name << " " << t.what;
    // Checked apart from the list because it answers with false instead of -1.
    EXPECT_FALSE(EffectExists(t.manager, t.handle)) << t.what;
  }
  EXPECT_EQ(UpdateEffectManager(nullptr, 1.0f), -1);
  EXPECT_EQ(SetEffectProjection2D(nullptr, 640, 480), -1);
  // The fixture knows nothing of this second manager, so the test destroys it. Destroying null
  // must do nothing.
  DestroyEffectManager(fresh);
  DestroyEffectManager(nullptr);
}

TEST_F(EffectRuntime, AHandleKeptFromAnEndedRuntimeIsUnknownToTheNextOne) {
  // As when the graphics device is lost and restored while a sprite holds its handle.
  const int kept = Spark();
  DestroyEffectManager(manager_);
  // Stored back in manager_ so that Load uses the new manager and TearDown destroys it.
  manager_ = CreateEffectManager(8000);
  ASSERT_NE(manager_, nullptr);
  // This is the first load of the new manager, as kept was of the old one. If every manager
  // numbered its effects from the same start, the two handles would be equal and the stale one
  // would play this effect.
  const int fresh = Spark();
  ASSERT_NE(fresh, -1);
  EXPECT_EQ(PlayEffect(manager_, kept, 0, 0, 0), -1);
  EXPECT_FALSE(EffectExists(manager_, kept));
  EXPECT_EQ(PlayEffect(manager_, fresh, 0, 0, 0), 0);
}

TEST_F(EffectRuntime, EffectsDrawOnlyBetweenTheRenderersBeginAndEnd) {
  const int spark = Spark();
  EXPECT_EQ(DrawEffect(manager_, spark), -1);
  EXPECT_EQ(EndEffectRender(manager_), -1);
  ASSERT_EQ(BeginEffectRender(manager_), 0);
  EXPECT_EQ(BeginEffectRender(manager_), -1) << "already begun";
  // The refused second begin must leave the first in force, so drawing still works. The effect was
  // not started either: a handle the manager knows is enough for the call to succeed.
  EXPECT_EQ(DrawEffect(manager_, spark), 0);
  EXPECT_EQ(DrawEffect(manager_, spark + 100), -1);
  EXPECT_EQ(EndEffectRender(manager_), 0);
  EXPECT_EQ(DrawEffect(manager_, spark), -1);
  EXPECT_EQ(BeginEffectRender(nullptr), -1);
}

TEST_F(EffectRuntime, TheCallLogKeepsWhatEachCallWasGiven) {
  const int spark = Spark();
  SetEffectLocation(manager_, spark, 12, -34, 0);
  SetEffectColor(manager_, spark, 255, 255, 255, 127);
  SetEffectSpeed(manager_, spark, 1.5f);
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(KitTestCallCount(KitCall::LoadEffect), 1);
  // Arguments are logged as doubles with the handle first and the manager left out. The numbers
  // used here, 1.5 among them, are exact as float and as double, so they can be compared for
  // equality.
  EXPECT_EQ(KitTestLastArgs(KitCall::SetEffectLocation),
            (std::vector<double>{static_cast<double>(spark), 12, -34, 0}));
  EXPECT_EQ(KitTestLastArgs(KitCall::SetEffectColor),
            (std::vector<double>{static_cast<double>(spark), 255, 255, 255, 127}));
  EXPECT_EQ(KitTestLastArgs(KitCall::SetEffectSpeed),
            (std::vector<double>{static_cast<double>(spark), 1.5}));
  EXPECT_EQ(KitTestLastArgs(KitCall::UpdateEffectManager), (std::vector<double>{1.0}));
}

TEST_F(EffectRuntime, FeaturesAFlatPlayerLeavesOutAreLoggedOnceALoad) {
  EffectData data = effect_examples::Root(1610);
  EffectNode distortion = effect_examples::Node(kEffectNodeSprite, 1, 10);
  distortion.renderer.material = 6;
  effect_examples::Add(data, 0, distortion);
  // The same feature a second time: three sprites must give two log lines, one for each feature
  // and not one for each node.
  effect_examples::Add(data, 0, distortion);
  EffectNode lit = effect_examples::Node(kEffectNodeSprite, 1, 10);
  lit.renderer.material = 7;
  effect_examples::Add(data, 0, lit);
  source_.files["effects\\fancy.efk"] = Written(data);
  g_logged.clear();
  const int h = Load(u"effects\\fancy.efk");
  ASSERT_GE(h, 0);
  ASSERT_EQ(g_logged.size(), 2u);
  EXPECT_NE(g_logged[0].find("distortion"), std::string::npos);
  EXPECT_NE(g_logged[1].find("unlit"), std::string::npos);
  PlayEffect(manager_, h, 0, 0, 0);
  // 20 updates run past the 10 frames the sprites live, so the whole play is covered.
  for (int i = 0; i < 20; ++i) UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(g_logged.size(), 2u) << "playing logs nothing more";
}

TEST_F(EffectRuntime, NamesInsideAnEffectGoThroughTheResolver) {
  EffectData data = effect_examples::Root(7);
  data.colorTextures = {u"Texture/glow.png"};
  data.models = {u"Model/rock.efkmodel"};
  AddSpritesDrawingEach(data);
  source_.files["effects\\named.efk"] = Written(data);
  // The resolver fills this list by reference, so it has to outlive every load that may call the
  // resolver.
  std::vector<std::string> asked;
  // Only the texture is found, elsewhere; the model may not be read.
  SetEffectNameResolver(manager_, [&asked](const std::string& path) {
    asked.push_back(path);
    return path == "effects\\Texture\\glow.png" ? std::string("found\\glow.png") : std::string();
  });
  source_.opened.clear();
  // The load succeeds although the model is turned down and found\glow.png is not in the source
  // either: a missing named file does not fail the effect. Names reach the resolver joined to the
  // effect's folder, with backslashes.
  ASSERT_GE(Load(u"effects\\named.efk"), 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"effects\\Texture\\glow.png",
                                             "effects\\Model\\rock.efkmodel"}));
  auto opened = [&](const std::string& path) {
    return std::count(source_.opened.begin(), source_.opened.end(), path) > 0;
  };
  EXPECT_TRUE(opened("found\\glow.png"));
  EXPECT_FALSE(opened("effects\\Texture\\glow.png"));
  EXPECT_FALSE(opened("effects\\Model\\rock.efkmodel"));
}

TEST_F(EffectRuntime, NamesLeadingOutOfTheEffectsPathAreRefusedWhateverTheResolver) {
  EffectData data = effect_examples::Root(1610);
  // The effect lies one folder deep. "../../" climbs two, and "Texture/../../../" goes down one
  // and up three, so both end above the top. The last name is given its length, 7, because a plain
  // literal would stop at the 0.
  data.colorTextures = {u"../../etc/passwd", u"Texture/../../../x.png",
                        u"/dev/zero",        u"\\\\server\\x.png",
                        u"C:/x.png",         std::u16string(u"a\0b.png", 7)};
  data.models = {u"../../rock.efkmodel"};
  data.curves = {u"/etc/curve.efkcurve"};
  AddSpritesDrawingEach(data);
  source_.files["effects\\hostile.efk"] = Written(data);
  // What the name with a 0 would be cut to is there, and still not read.
  source_.files["effects\\a"] = "";
  // The round without a resolver has to come first, since nothing here takes the resolver off the
  // manager again.
  for (const bool resolving : {false, true}) {
    SCOPED_TRACE(resolving ? "a resolver that allows all" : "no resolver");
    std::vector<std::string> asked;
    if (resolving) {
      SetEffectNameResolver(manager_, [&asked](const std::string& path) {
        asked.push_back(path);
        return path;
      });
    }
    source_.opened.clear();
    g_logged.clear();
    ASSERT_GE(Load(u"effects\\hostile.efk"), 0);
    // These names are refused before the resolver is asked, so one that allows everything cannot
    // let them through.
    EXPECT_TRUE(asked.empty());
    // The effect itself, and nothing it names.
    EXPECT_EQ(source_.opened, std::vector<std::string>(1, "effects\\hostile.efk"));
    ASSERT_EQ(g_logged.size(), 8u);
    EXPECT_NE(g_logged[0].find("\"..\" leads out of the effect's folder"), std::string::npos);
    EXPECT_NE(g_logged[2].find("an absolute name"), std::string::npos);
    EXPECT_NE(g_logged[5].find("a\\x00b.png: the name holds a 0"), std::string::npos);
  }
}

TEST_F(EffectRuntime, ANameThatIsNoFileIsRefusedShowingWhatTheEffectHolds) {
  struct Case {
    std::u16string stored;
    const char* line;  // after "effect <path>: "
  } cases[] = {{u".", "texture .: the name names no file"},
               {u"./", "texture ./: the name names no file"},
               {u"./.", "texture ./.: the name names no file"},
               {u"Texture/", "texture Texture/: the name names no file"},
               {u"", "texture \"\": the name is empty"},
               {std::u16string(1, char16_t{0xD800}) + u"x.png",
                "texture \\uD800x.png: the name is not readable text"},
               // Control characters never reach a log line as they are: the escape that clears
               // a terminal, a C1 command, a line break.
               {u"\x1b[2J\u009b1m\n/", "texture \\x1b[2J\\xc2\\x9b1m\\x0a/: the name names no file"},
               {u"\x1b" + std::u16string(1, char16_t{0xDC00}) + u"\u00e9.png",
                "texture \\x1b\\uDC00\u00e9.png: the name is not readable text"}};
  // At the top of the game's folder as well as in a folder of its own.
  for (const char* path : {"bare.efk", "effects\\named.efk"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path) + " " + c.line);
      EffectData data = effect_examples::Root(1610);
      data.colorTextures = {c.stored};
      AddSpritesDrawingEach(data);
      // Each case overwrites the file under the same path while effects loaded from it earlier are
      // still held, so every load has to read the effect file anew.
      source_.files[path] = Written(data);
      std::u16string wide;
      // The source and the log use UTF-8 paths, but a load takes UTF-16.
      ASSERT_TRUE(Utf8ToUtf16(path, wide));
      source_.opened.clear();
      g_logged.clear();
      ASSERT_GE(Load(wide), 0);
      EXPECT_EQ(source_.opened, std::vector<std::string>(1, path));
      ASSERT_EQ(g_logged.size(), 1u);
      EXPECT_NE(g_logged[0].find(std::string("effect ") + path + ": " + c.line), std::string::npos)
          << g_logged[0];
    }
  }
}

// Effects often keep their textures beside their own folder ("..\Texture\x.png"): such a name is
// handed to the resolver with its steps taken, and refused only where no resolver can judge it.
TEST_F(EffectRuntime, ANameClimbingWithinTheEffectsPathGoesToTheResolverJoined) {
  EffectData data = effect_examples::Root(1610);
  // From data\effects, the first name drops "effects" and gives data\Texture\glow.png. The second
  // enters x and climbs three times, out of x, effects and data, which ends exactly at the top and
  // leaves y.png. One more step up would lead outside.
  data.colorTextures = {u"../Texture/./glow.png", u"x/../../../y.png"};
  AddSpritesDrawingEach(data);
  source_.files["data\\effects\\near.efk"] = Written(data);
  g_logged.clear();
  ASSERT_GE(Load(u"data\\effects\\near.efk"), 0);
  EXPECT_EQ(g_logged.size(), 2u) << "no resolver: neither name is read";
  std::vector<std::string> asked;
  SetEffectNameResolver(manager_, [&asked](const std::string& path) {
    asked.push_back(path);
    return std::string();
  });
  // The same file again: the refusals of the first load must not be remembered once there is a
  // resolver. Its empty answers turn both names down, yet the effect loads.
  ASSERT_GE(Load(u"data\\effects\\near.efk"), 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"data\\Texture\\glow.png", "y.png"}));
}

// Regression: an effect started every frame read every file it names again at each load.
TEST_F(EffectRuntime, EffectsLoadedTogetherShareWhatTheyNameUntilTheLastIsReleased) {
  EffectCurveFile curve;
  // The smallest consistent curve: a B-spline needs as many knots as points plus order, here 2 + 2
  // = 4.
  curve.points.resize(2);
  curve.knots = {0, 0, 1, 1};
  curve.order = 2;
  const std::vector<uint8_t> curveBytes = WriteEffectCurveFile(curve);
  source_.files["effects\\path.efkcurve"] = std::string(curveBytes.begin(), curveBytes.end());
  EffectData data = effect_examples::Root(1610);
  // Named twice in one effect, so a single read also shows sharing within an effect.
  data.curves = {u"path.efkcurve", u"path.efkcurve"};
  effect_examples::Add(data, 0, effect_examples::Node(kEffectNodeSprite, 1, 10));
  source_.files["effects\\curved.efk"] = Written(data);
  // Counts over the whole test, since opened is not cleared here.
  auto reads = [&] {
    return std::count(source_.opened.begin(), source_.opened.end(), "effects\\path.efkcurve");
  };
  // Each started while the one before still plays, and released after.
  int before = Load(u"effects\\curved.efk");
  ASSERT_GE(before, 0);
  PlayEffect(manager_, before, 0, 0, 0);
  for (int frame = 0; frame < 10; ++frame) {
    // The next effect is loaded before the previous one is released, so some effect holds the
    // curve at every moment. Releasing first would leave a gap in which it could be dropped and
    // read again.
    const int next = Load(u"effects\\curved.efk");
    ASSERT_GE(next, 0);
    PlayEffect(manager_, next, 0, 0, 0);
    ReleaseEffect(manager_, before);
    UpdateEffectManager(manager_, 1.0f);
    before = next;
  }
  // 11 loads, each naming the curve twice, and one read.
  EXPECT_EQ(reads(), 1);
  // Once no effect holds it, the next load reads it again.
  ReleaseEffect(manager_, before);
  // The updates let the manager drop the curve during an update after the release, and not
  // necessarily in the release itself.
  for (int k = 0; k < 3; ++k) UpdateEffectManager(manager_, 1.0f);
  ASSERT_GE(Load(u"effects\\curved.efk"), 0);
  EXPECT_EQ(reads(), 2);
}

}  // namespace

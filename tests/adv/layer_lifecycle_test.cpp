// Layers by name, through their save records, and from creation to deletion: parents, fades,
// freezes and the overlap cross-fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "adv/layer_fixture.h"
#include "app/main_object.h"
#include "debug/debug_system.h"
#include "display/sprite.h"
#include "kit/movie.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "support/movie_maker.h"

namespace {

// Takes layers through their whole life: made from a file name, copied into a save record and
// rebuilt from it, tied to a parent, faded and deleted. Most tests load a layer into a host slot,
// change it, let frames pass and then look at its fields, its record, the screen or the number of
// live layer tasks. A layer is a task of its own, so one detached from its slot lives on and is
// found by counting or walking tasks, not through GetLayer. The restore tests that save first keep
// one order: save to the record, delete the layers, restore, then fetch the new pointer, as the
// old one is gone.
class LayerLifecycleTest : public LayerFixture {
 protected:
  // Reads a field by its byte offset, so that the checks pin the layout of the record and not just
  // its member names. The bytes are copied because offsets such as 257 are not aligned for the
  // type read. This overload would hide the fixture's pixel reader of the same name, hence the
  // using declaration below it.
  template <typename T>
  T At(const AdvLayerSaveRecord& record, size_t offset) const {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
  }
  using LayerFixture::At;
};

// The constructor alone settles all of these values, and none of the named files is written, so
// they come from the name and the loop argument. "(l)" loops to frame 0, "(L90)" to frame 90, and
// "(lx)", with no number to read, to 0 again. The path is stored in lower case, while the display
// name drops the folder and keeps its capitals.
TEST_F(LayerLifecycleTest, NamesDecideLoopAlphaAndFolders) {
  struct Case {
    const char* file;
    // True only in the first case, a still image; in the others a loop can only come from the mark
    // in the name.
    bool loopArgument;
    bool loop;
    int32_t loopFrame;
    bool rightHalfAlpha, underChara, underCg;
    const char* fileName;
    const char* displayName;
  };
  const Case cases[] = {
      {"BG\\A.png", true, false, 0, false, false, false, "bg\\a.png", "A.png"},
      {"movie\\op(l).ogv", false, true, 0, false, false, false, "movie\\op(l).ogv", "op(l).ogv"},
      {"movie\\op(L90).ogv", false, true, 90, false, false, false, "movie\\op(l90).ogv",
       "op(L90).ogv"},
      {"movie\\op(lx).ogv", false, true, 0, false, false, false, "movie\\op(lx).ogv", "op(lx).ogv"},
      {"ev\\smoke(a).ogv", false, false, 0, true, false, false, "ev\\smoke(a).ogv", "smoke(a).ogv"},
      {"Chara\\girl.png", false, false, 0, false, true, false, "chara\\girl.png", "girl.png"},
      {"CG\\ev01.png", false, false, 0, false, false, true, "cg\\ev01.png", "ev01.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<CAdvLayer> layer(new CAdvLayer(c.loopArgument, false, 0, c.file));
    EXPECT_EQ(layer->loop, c.loop);
    EXPECT_EQ(layer->loopFrame, c.loopFrame);
    EXPECT_EQ(layer->rightHalfAlpha, c.rightHalfAlpha);
    EXPECT_EQ(layer->underChara, c.underChara);
    EXPECT_EQ(layer->underCg, c.underCg);
    EXPECT_EQ(layer->fileName, c.fileName);
    EXPECT_EQ(layer->displayName, c.displayName);
  }
}

// The variant is a second file with two more characters before the extension. Image a has one and
// image b has none, so the three cases cover present and on, present but off, and on but absent.
TEST_F(LayerLifecycleTest, SwimsuitVariantOnlyWhenSwitchedOnAndPresent) {
  std::filesystem::create_directories(game_.Path() / "data/chara");
  WritePng(game_ / "data/chara/a_水着.png", 4, 4, kLayerRed);
  WritePng(game_ / "data/chara/a_水着透け.png", 4, 4, kLayerBlue);
  WritePng(game_ / "data/chara/b_水着.png", 4, 4, kLayerRed);
  struct Case {
    const char* file;
    bool switchOn;
    bool variant;
  };
  for (const Case& c :
       {Case{"chara\\a_水着.png", true, true}, Case{"chara\\a_水着.png", false, false},
        Case{"chara\\b_水着.png", true, false}}) {
    SCOPED_TRACE(std::string(c.file) + (c.switchOn ? " on" : " off"));
    // Set before the layer is made, because the sprite is checked straight after construction.
    options_->waterGunEnabled = c.switchOn;
    std::unique_ptr<CAdvLayer> layer(new CAdvLayer(false, false, 0, c.file));
    EXPECT_EQ(layer->seeThroughSprite != nullptr, c.variant);
    if (c.variant) {
      EXPECT_TRUE(layer->seeThroughSprite->loaded);
    }
  }
}

TEST_F(LayerLifecycleTest, RecordRoundTripRebuildsTheLayer) {
  std::filesystem::create_directories(game_.Path() / "data/fig");
  // Ten digit cells of 4 pixels each, to match the cell count of 10 given to Load below.
  WritePng(game_ / "data/fig/digits.png", 40, 4, kLayerBlue);
  WritePng(game_ / "data/mask.png", 4, 4, kLayerBlue);
  CAdvLayer* layer = Load(7);
  ASSERT_NE(layer, nullptr);
  layer->SetPosition(12.5f, -3.25f);
  layer->depthZ = 900.0f;
  layer->baseX = 1.0f;
  layer->baseY = 2.0f;
  layer->SetScale(1.5f, 0.5f);
  layer->SetAngle(30.0f);
  layer->SetAlpha(0.75f);
  layer->SetPivot(1, 3);
  layer->colourR = 0.5f;
  layer->drawMode = 1;
  layer->anchorMode = 1;
  layer->SetPriority(3100.0f);
  layer->EnsureScreenSurface();
  ASSERT_TRUE(layer->mask.Load("mask.png"));
  layer->mask.SetPosition(5.0f, 6.0f);
  layer->maskFileName = "mask.png";
  // Counters 1 and 3 leave gaps on purpose: a record that packed the used counters together would
  // bring them back under the wrong index. Their values become 1235 and 1237.
  for (int k : {1, 3}) {
    CSurfaceFigure& figure = layer->counters[k].figure;
    ASSERT_TRUE(figure.Load(10, "fig\\digits.png"));
    figure.SetValue(1234 + k);
    figure.offsetX = 10 * k;
    figure.zeroWidth = 6;
    figure.rolling = true;
    figure.rollMaximum = 99;
  }
  // Six pastes are tried and five are kept. Each has its index as x, so the fifth can be told by x
  // = 4.
  for (int i = 0; i < 6; ++i) layer->PasteImage(i, 0, 3, "bg\\blue.png", 1.0f);
  EXPECT_EQ(layer->pasteCount, 5);

  AdvLayerSaveRecord& record = Record(7);
  layer->SaveToRecord(record);
  // The offsets are those of the saved format, so a failure here means that records already
  // written would be misread. They also agree with each other: the mask name at 285 has 256 bytes
  // up to the mask position at 541.
  EXPECT_EQ(At<int32_t>(record, 257), 1) << "draw mode";
  EXPECT_EQ(At<float>(record, 269), 3100.0f) << "priority";
  EXPECT_EQ(At<float>(record, 273), 12.5f) << "position x";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record) + 285), "mask.png");
  EXPECT_EQ(At<float>(record, 541), 5.0f) << "mask x";
  EXPECT_EQ(At<int32_t>(record, 557), 1) << "pivot x";
  EXPECT_EQ(At<float>(record, 597), 0.5f) << "red";
  // Counters start at 799 and take 326 bytes each, so counter 1 starts at 1125 and its value lies
  // at 1274. Five of them fill 1630 bytes, which leads to the pastes at 2429.
  EXPECT_EQ(At<uint8_t>(record, 799 + 326), 1) << "counter 1 in use";
  EXPECT_EQ(At<int64_t>(record, 799 + 326 + 149), 1235) << "counter 1 value";
  EXPECT_EQ(At<uint8_t>(record, 799 + 326 + 173), 1) << "roll switch";
  // A paste takes 145 bytes, so the fifth starts at 2429 + 580 = 3009 and its x lies at 3138.
  EXPECT_EQ(At<uint8_t>(record, 2429 + 145 * 4), 1) << "fifth paste";
  EXPECT_EQ(At<int32_t>(record, 2429 + 145 * 4 + 129), 4) << "fifth paste x";

  // A reset drops the layers, their records stay; the layers are rebuilt from them.
  host_->DeleteLayersKeepingRecords();
  EXPECT_EQ(LiveLayers(), 0);
  // The unary plus passes a copy of the value. EXPECT_EQ takes its arguments by reference, which
  // does not go with fields at unaligned offsets.
  EXPECT_EQ(+record.inUse, 1);
  host_->RestoreLayers();
  CAdvLayer* back = host_->GetLayer(7);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->positionX, 12.5f);
  EXPECT_EQ(back->positionY, -3.25f);
  EXPECT_EQ(back->depthZ, 900.0f);
  EXPECT_EQ(back->baseY, 2.0f);
  EXPECT_EQ(back->scaleX, 1.5f);
  EXPECT_EQ(back->angle, 30.0f);
  EXPECT_EQ(back->alpha, 0.75f);
  EXPECT_EQ(back->pivotY, 3.0f);
  // The pivot has to reach the sprite too, not only the layer's own field.
  EXPECT_EQ(back->sprite->anchorY, 3);
  EXPECT_EQ(back->colourR, 0.5f);
  EXPECT_EQ(back->drawMode, 1);
  EXPECT_EQ(back->anchorMode, 1);
  EXPECT_EQ(back->GetPriority(), 3100.0f);
  EXPECT_TRUE(back->mask.loaded);
  EXPECT_EQ(back->mask.positionX, 5.0f);
  EXPECT_NE(back->workSurface, nullptr);
  // Goes through all the counters, so that one which was not in use must come back unloaded. The
  // rolling flag differs from the record, where the roll switch was stored as 1.
  for (int k = 0; k < kLayerCounterCount; ++k) {
    SCOPED_TRACE(k);
    const CSurfaceFigure& figure = back->counters[k].figure;
    EXPECT_EQ(figure.loaded, k == 1 || k == 3);
    if (!figure.loaded) continue;
    EXPECT_EQ(figure.value, 1234 + k);
    EXPECT_EQ(figure.offsetX, 10 * k);
    EXPECT_EQ(figure.zeroWidth, 6);
    EXPECT_FALSE(figure.rolling) << "a restored counter does not roll";
  }
  EXPECT_EQ(back->pasteCount, 5) << "the sixth paste is not applied again";
  EXPECT_EQ(back->pastes[4].x, 4);
}

// The record is filled by hand with the pending mark in place of a pivot. Restoring loads the 4 x
// 4 image and settles the pivot at 4 / 2 = 2, in the layer and in the record as well.
TEST_F(LayerLifecycleTest, PendingPivotBecomesHalfTheImageOnRestore) {
  AdvLayerSaveRecord& record = Record(3);
  MarkLayerSaveRecord(3, "bg\\red.png");
  record.pivotX = record.pivotY = kPivotPending;
  record.scaleX = record.scaleY = record.alpha = 1.0f;
  host_->RestoreLayers();
  CAdvLayer* layer = host_->GetLayer(3);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(+record.pivotX, 2);
  EXPECT_EQ(+record.pivotY, 2);
  EXPECT_EQ(layer->pivotX, 2.0f);
}

TEST_F(LayerLifecycleTest, UnterminatedNamesAreReadWithinTheirFields) {
  AdvLayerSaveRecord& record = Record(4);
  // Leaves no terminator in any name, so each read has to stop at the end of its own field: 256
  // characters for the file and the mask, 127 for a paste. The file name comes out as small
  // letters because the layer stores its path in lower case.
  std::memset(&record, 'A', sizeof record);
  // Four 'A' bytes read as an integer give 0x41414141, over a billion, so the numbers that the
  // restore depends on get usable values again.
  record.inUse = 1;
  record.pivotX = record.pivotY = 0;
  for (auto& counter : record.counters) counter.cellCount = 10;
  for (auto& paste : record.pastes) paste.kind = 3;
  host_->RestoreLayers();
  CAdvLayer* layer = host_->GetLayer(4);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->fileName, std::string(256, 'a'));
  EXPECT_EQ(layer->maskFileName, std::string(256, 'A'));
  EXPECT_EQ(layer->pasteCount, 5);
  EXPECT_EQ(layer->pastes[0].fileName.size(), 127u);
}

TEST_F(LayerLifecycleTest, NumberedLoopMovieKeepsItsFrameThroughARestore) {
  CAdvLayer* layer = Load(2, "movie\\op(l90).ogv");
  ASSERT_NE(layer, nullptr);
  layer->SaveToRecord(Record(2));
  // The loop field holds 1 and not 90; the frame number still stands in the file name, which is
  // read again when the layer is rebuilt.
  EXPECT_EQ(+Record(2).loop, 1);
  host_->DeleteLayersKeepingRecords();
  host_->RestoreLayers();
  CAdvLayer* back = host_->GetLayer(2);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->loop);
  EXPECT_EQ(back->loopFrame, 90) << "the movie goes on returning to frame 90";
}

TEST_F(LayerLifecycleTest, NumberedLoopMovieReturnsToItsFrameAtEveryEndOthersFadeOut) {
  const std::vector<uint8_t> movie = MakeMovie(MovieRecipe{});  // 10 frames at 30 fps
  ASSERT_FALSE(movie.empty());
  for (const char* name : {"data/movie/op(l5).mpg", "data/movie/op.mpg"}) {
    game_.Write(name, std::string(movie.begin(), movie.end()));
  }
  CAdvLayer* looping = Load(1, "movie\\op(l5).mpg");
  CAdvLayer* once = Load(2, "movie\\op.mpg");
  ASSERT_TRUE(looping->sprite->sources[0]->movie);
  const int graph = looping->sprite->sources[0]->graph;
  // The second lap shows that the movie can return more than once. Ten frames at 30 fps last about
  // 333 ms, and from frame 5 only about 167 ms are left, so 400 ms passes the end both times.
  for (int lap = 0; lap < 2; ++lap) {
    SCOPED_TRACE(lap);
    KitTestAdvanceClock(400);  // past the last frame
    Frames(1);
    const int frame = TellMovieToGraphToFrame(graph);
    EXPECT_GE(frame, 5);
    EXPECT_LE(frame, 6);
    EXPECT_EQ(GetMovieStateToGraph(graph), 1);
    EXPECT_EQ(looping->fadeTo, 1.0f);
  }
  // The pointer is still good here: the fade began in the first lap, and two updates use only two
  // of its 30 frames.
  EXPECT_EQ(once->fadeTo, 0.0f) << "a movie without a loop mark fades out at its end";
  EXPECT_EQ(once->fadeLength, 30.0f);
}

// A movie that ends while as many other layers fade out as the bound allows starts its own fade
// from its update and goes on with that update; room is made by the other layer nearest its end.
TEST_F(LayerLifecycleTest, AMovieEndingWhileTheMostLayersFadeFadesAndTheNearestOtherGoes) {
  const std::vector<uint8_t> movie = MakeMovie(MovieRecipe{});  // 10 frames at 30 fps
  ASSERT_FALSE(movie.empty());
  game_.Write("data/movie/op.mpg", std::string(movie.begin(), movie.end()));
  CAdvLayer* once = Load(0, "movie\\op.mpg");
  ASSERT_TRUE(once->sprite->sources[0]->movie);
  for (int i = 0; i < CAdvLayer::kMaxFadingLayers; ++i) {
    CAdvLayer* layer = Load(1);
    // Frees slot 1 for the next layer while this one stays alive as a task.
    host_->DetachLayer(1);
    // 40 to 167 frames, all longer than the movie's 30, shuffled so that the nearest (40) is
    // neither the first nor the last layer made.
    layer->FadeOut(40.0f + static_cast<float>((i * 37 + 64) % 128), 0);
  }
  ASSERT_EQ(LiveLayers(), CAdvLayer::kMaxFadingLayers + 1);

  KitTestAdvanceClock(400);  // past the movie's last frame
  Frames(1);
  ASSERT_EQ(host_->GetLayer(0), once);
  EXPECT_EQ(once->fadeTo, 0.0f);
  EXPECT_EQ(once->fadeRemaining, 29.0f) << "its update went on into the fade";
  std::vector<float> lengths;
  // The detached layers have no slot, so they are reached through the task list. The kind must be
  // checked before the cast, as other tasks may be in the list.
  WalkTasks([&lengths](Task* task) {
    if (task->kind == kLayerTaskKind) lengths.push_back(static_cast<CAdvLayer*>(task)->fadeLength);
  });
  // The lengths are those the fades were given, not what is left of them, so each layer can still
  // be told by its number: 30 is the movie, and 41 in second place means that 40 is gone.
  std::sort(lengths.begin(), lengths.end());
  ASSERT_EQ(lengths.size(), static_cast<size_t>(CAdvLayer::kMaxFadingLayers));
  EXPECT_EQ(lengths[0], 30.0f);
  EXPECT_EQ(lengths[1], 41.0f) << "the 40-frame fade made room";
  EXPECT_EQ(lengths.back(), 167.0f);

  // With the update above this makes 30, the whole of the movie's fade. The next shortest, 41
  // frames, still has 11 to go, so only the movie leaves.
  Frames(29);
  EXPECT_EQ(host_->GetLayer(0), nullptr) << "the movie faded out and went";
  EXPECT_EQ(LiveLayers(), CAdvLayer::kMaxFadingLayers - 1);
}

TEST_F(LayerLifecycleTest, ReleasedParentDeletesItsChildAtTheNextUpdate) {
  for (const int drawOnlyFrames : {0, 2}) {
    SCOPED_TRACE(drawOnlyFrames);
    CAdvLayer* parent = Load(1);
    CAdvLayer* child = Load(2);
    ASSERT_TRUE(child->SetParent(parent));
    // Takes away the parent alone. The child goes in its own next update, which also clears its
    // record.
    host_->ReleaseLayer(1);
    Frames(drawOnlyFrames, false);
    EXPECT_EQ(host_->GetLayer(2), child) << "draw-only frames keep the child";
    Frames(1);
    EXPECT_EQ(host_->GetLayer(2), nullptr);
    EXPECT_EQ(+Record(2).inUse, 0);
    EXPECT_EQ(LiveLayers(), 0);
  }
}

TEST_F(LayerLifecycleTest, ParentClosingACycleIsRefused) {
  CAdvLayer* a = Load(1);
  CAdvLayer* b = Load(2);
  CAdvLayer* c = Load(3);
  ASSERT_TRUE(b->SetParent(a));
  ASSERT_TRUE(c->SetParent(b));
  // The chain is a, b under a, c under b. Putting a under c would close it into a ring, and a walk
  // up the parents would have no end.
  EXPECT_FALSE(a->SetParent(c));
  EXPECT_FALSE(a->SetParent(a));
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_NE(g_debugSystem->logPanel.Text().find("refused"), std::string::npos);
  // The refusal leaves the chain usable: all three stand at 0, so c lands at the centre less its
  // pivot of 2.
  EXPECT_EQ(c->GetScreenX(false, false), 640 - 2);
}

TEST_F(LayerLifecycleTest, FadeOutUnderOneFrameDeletesAtOnce) {
  // NaN is in the list because a plain "frames < 1" is false for it. The pointer from Load must
  // not be used after such a call, as the layer is already deleted.
  for (const float frames : {0.0f, 0.5f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(frames);
    Load(5)->FadeOut(frames, 0);
    EXPECT_EQ(host_->GetLayer(5), nullptr);
    EXPECT_EQ(LiveLayers(), 0);
  }
  CAdvLayer* layer = Load(5);
  host_->DetachLayer(5);
  layer->FadeOut(1.0f, 0);
  EXPECT_EQ(LiveLayers(), 1);
  Frames(1);
  EXPECT_EQ(LiveLayers(), 0) << "a one-frame fade ends in the next update";
}

TEST_F(LayerLifecycleTest, SystemScreenFreezesLayersThatStillDraw) {
  CAdvLayer* layer = Load(0);
  layer->MoveTo(100.0f, 0.0f, 10, 1);
  main_->systemScreenOpen = 1;
  Frames(3);
  // The move has set the position to its target of 100, and the offset of -100 still shows the
  // layer at its start. Three frozen frames change neither the offset nor the counter.
  EXPECT_EQ(layer->moveOffsetX, -100.0f);
  EXPECT_EQ(layer->frameCounter, 0);
  EXPECT_EQ(At(640, 360), kLayerRed) << "drawn where it stood";
  main_->systemScreenOpen = 0;
  Frames(3);
  // The first live frame shows the start, so three of them give -100, -90 and -80.
  EXPECT_EQ(layer->moveOffsetX, -80.0f);
}

TEST_F(LayerLifecycleTest, OverlapFadeOutWaitsOnlyForALayerAtLeastEightyPercentShown) {
  settings_->systemDesign.overlapFadeoutDelayTimer = 12;
  // 0.8f lies on the bound itself and must already count as shown enough. The old sprite is kept
  // for the cross-fade in both cases; only the delay differs.
  for (const auto& [alpha, delay] : {std::pair{0.5f, 0}, std::pair{0.8f, 12}}) {
    SCOPED_TRACE(alpha);
    CAdvLayer* layer = Load(1);
    layer->SetAlpha(alpha);
    layer->ChangeImage(3, "bg\\blue.png");
    EXPECT_EQ(layer->fadeOutDelay, delay);
    EXPECT_NE(layer->previousSprite, nullptr);
    host_->ReleaseLayer(1);
  }
}

TEST_F(LayerLifecycleTest, DisplayModeZeroDuringAnOverlapDrawsNothingUntilItEnds) {
  settings_->systemDesign.overlapFadeinTimer = 4;
  settings_->systemDesign.overlapFadeoutTimer = 4;
  settings_->systemDesign.overlapFadeoutDelayTimer = 0;
  CAdvLayer* layer = Load(0);
  layer->ChangeImage(3, "bg\\blue.png");
  // Comes while the overlap is still running, so the new red image has to wait. Six updates in all
  // outlast the 4-frame fades, and then it shows.
  layer->ChangeImage(0, "bg\\red.png");
  Frames(1);
  EXPECT_NE(At(640, 360), kLayerRed);
  EXPECT_NE(At(640, 360), kLayerBlue);
  Frames(5);
  EXPECT_EQ(At(640, 360), kLayerRed);
}

}  // namespace

// The matte renderer's bookkeeping without a GPU: the uniform arena and deferred submissions,
// texture recycling, field textures, the packed uniform blocks and the bundle loader.

#include "halcy/errors/halcy_error.h"
#include "halcy/liquid/gpu_geometry_renderer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace halcy {
namespace {

using Arena = HalcyUniformArena<int>;

// Stands in for the GPU side of an arena: buffers are integers numbered from 1, and sizes records
// what was asked for. The callbacks capture this, so the fixture must outlive the arena and stay
// where it is.
struct ArenaFixture {
  int allocations = 0;
  std::vector<int> sizes;
  // Read at the moment of each write, so a test can turn failure on after some writes have already
  // succeeded.
  bool failWrites = false;
  Arena make(int alignment, int blockSize) {
    return Arena(
        alignment,
        [this](int bytes) {
          sizes.push_back(bytes);
          return ++allocations;
        },
        blockSize, [this](int, std::span<const std::byte>, int) { return !failWrites; });
  }
};

std::vector<std::byte> bytesOf(int n) {
  return std::vector<std::byte>(static_cast<size_t>(n));
}

// The first 100 bytes start at 0; the second request moves from 100 up to the next multiple of 256
// and ends at 356. 9000 bytes exceed the 8192-byte block, so they go to buffer 2, made at exactly
// that size.
TEST(UniformArena, AlignsWithinABlockAndGivesOversizedRequestsABufferOfTheirOwn) {
  ArenaFixture f;
  Arena arena = f.make(256, 8192);
  const auto a = arena.emplace(bytesOf(100));
  const auto b = arena.emplace(bytesOf(100));
  EXPECT_EQ(a, std::make_pair(1, 0));
  EXPECT_EQ(b, std::make_pair(1, 256));
  const auto big = arena.emplace(bytesOf(9000));
  EXPECT_EQ(big, std::make_pair(2, 0));
  EXPECT_EQ(f.sizes.back(), 9000);
  // The cursor is the unaligned end of the last record, 256 + 100. The oversized buffer neither
  // moves it nor counts as a block of the slot.
  EXPECT_EQ(arena.cursor(), 356);
  EXPECT_EQ(arena.blocks(0).size(), 1u);
}

// A block holds 32 records, here 32 * 256 = 8192 bytes, so the 33rd lands at offset 0 of a second
// one. Slots turn over in a cycle of four.
TEST(UniformArena, The33rdRecordOpensASecondBlockAndFourFramesComeBackToTheFirst) {
  ArenaFixture f;
  const int record = 256;
  Arena arena = f.make(256, halcyUniformBlockSize(record, 256));
  std::pair<int, int> last;
  for (int i = 0; i < 33; ++i) last = arena.emplace(bytesOf(record));
  EXPECT_EQ(last.second, 0);
  EXPECT_EQ(arena.blocks(0).size(), 2u);
  for (int i = 0; i < 4; ++i) arena.nextFrame();
  EXPECT_EQ(arena.slot(), 0);
  // Back in slot 0 the arena starts again at the beginning of buffer 1. The count stays at two
  // because the slot kept its blocks instead of allocating new ones.
  EXPECT_EQ(arena.emplace(bytesOf(record)), std::make_pair(1, 0));
  EXPECT_EQ(f.allocations, 2);
}

// After 10 bytes the next aligned place is 256, which the message reports. The cursor must stay at
// 10 on failure, or the arena would count bytes that were not written.
TEST(UniformArena, AFailedWriteThrowsWithItsPlaceAndLeavesTheCursor) {
  ArenaFixture f;
  Arena arena = f.make(256, 8192);
  arena.emplace(bytesOf(10));
  f.failWrites = true;
  try {
    arena.emplace(bytesOf(20));
    FAIL();
  } catch (const GlassStateError& error) {
    EXPECT_STREQ(error.what(), "Failed to write 20 uniform bytes at 256 into a 8192-byte block.");
  }
  EXPECT_EQ(arena.cursor(), 10);
}

// The arguments after the bytes are the layout size, the alignment and the frame stamp. A repeated
// stamp stays in the same slot; a changed one moves on by one, modulo four.
TEST(UniformArena, StagingAdvancesOncePerFrameStampAndGrowsForLargerLayouts) {
  int allocations = 0;
  HalcyUniformStaging<int> staging([&](int) { return ++allocations; },
                                   [](int, std::span<const std::byte>, int) { return true; });
  const auto bytes = bytesOf(64);
  staging.emplace(bytes, 64, 256, 1);
  const int slot = staging.arena()->slot();
  staging.emplace(bytes, 64, 256, 1);
  EXPECT_EQ(staging.arena()->slot(), slot);
  staging.emplace(bytes, 64, 256, 2);
  EXPECT_EQ(staging.arena()->slot(), (slot + 1) % 4);
  // Layout sizes are rounded up to the alignment before the block is sized: 32 and 64 both become
  // 256, giving 256 * 32 = 8192, while 600 becomes 768 and needs a larger block.
  staging.emplace(bytes, 32, 256, 2);
  EXPECT_EQ(staging.arena()->blockSize(), 8192);
  staging.emplace(bytes, 600, 256, 2);
  EXPECT_EQ(staging.arena()->blockSize(), 768 * 32);
}

// Fifteen items wait; adding the sixteenth reaches the limit given to the constructor and submits
// the whole queue from within add.
TEST(DeferredSubmissions, TheSixteenthFlushesAndAThrowingSubmitIsReportedAndSkipped) {
  std::vector<int> submitted;
  HalcyDeferredSubmissions<int> queue(16, [&](int& item) {
    // The value -1 marks the item whose submission fails, so the test can see that the items
    // around it still go through.
    if (item == -1) throw std::runtime_error("lost device");
    submitted.push_back(item);
  });
  for (int i = 0; i < 15; ++i) queue.add(i);
  EXPECT_TRUE(submitted.empty());
  queue.add(15);
  EXPECT_EQ(submitted.size(), 16u);
  EXPECT_TRUE(queue.isEmpty());

  QStringList reports;
  setHalcyErrorReporter([&](const HalcyError& e, const QString& context) {
    reports << context + u':' + e.summary();
  });
  // Flushing an empty queue is harmless and must not reach the reporter.
  queue.flush();
  EXPECT_TRUE(reports.isEmpty());
  submitted.clear();
  queue.add(1);
  queue.add(-1);
  queue.add(3);
  queue.flush();
  // The reporter captures the local reports by reference, so it has to be removed before the test
  // returns; a later report would otherwise write to a dead list.
  setHalcyErrorReporter({});
  EXPECT_EQ(submitted, (std::vector<int>{1, 3}));
  EXPECT_EQ(reports,
            QStringList{QStringLiteral("while submitting a glass geometry pass:lost device")});
}

namespace {
// Lives at namespace scope because a Qt message handler is a plain function pointer, and a lambda
// converted to one can't capture a local.
std::vector<std::pair<QtMsgType, QString>> submissionLog;
}  // namespace

// With no reporter installed, a failed submission goes to Qt's message log. The single item is
// well under the limit of 16, so it is submitted by flush and not by add.
TEST(DeferredSubmissions, AFailedSubmitIsLoggedAtInformationalLevelWithItsContext) {
  submissionLog.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        submissionLog.emplace_back(type, text);
      });
  HalcyDeferredSubmissions<int> queue(16, [](int&) { throw std::runtime_error("lost device"); });
  queue.add(1);
  queue.flush();
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // test's handler in place for later tests.
  qInstallMessageHandler(previous);
  ASSERT_EQ(submissionLog.size(), 1u);
  EXPECT_EQ(submissionLog[0].first, QtInfoMsg);
  EXPECT_EQ(submissionLog[0].second,
            QStringLiteral("[Halcy] while submitting a glass geometry pass | lost device"));
}

// The gate is given three callables: how to submit, whether to defer now, and how to schedule work
// for the end of the frame.
TEST(DeferredSubmissions, TheGateSubmitsAtOnceOutsideAFrameAndAfterItInside) {
  std::vector<int> submitted;
  bool deferring = true;
  std::vector<std::function<void()>> afterFrame;
  HalcySubmissionGate<int> gate(
      [&](int& i) { submitted.push_back(i); }, [&] { return deferring; },
      [&](std::function<void()> f) { afterFrame.push_back(std::move(f)); });
  gate.submitOrDefer(1);
  gate.submitOrDefer(2);
  EXPECT_TRUE(submitted.empty());
  // Two deferred items share one after-frame callback. Running it submits both in the order they
  // were added, even though deferring is still true at that point.
  ASSERT_EQ(afterFrame.size(), 1u);
  afterFrame[0]();
  EXPECT_EQ(submitted, (std::vector<int>{1, 2}));
  deferring = false;
  gate.submitOrDefer(3);
  EXPECT_EQ(submitted.back(), 3);
}

// A texture with a size and an identity but no pixels; the id lets tests tell a reused texture
// from a new one of the same size.
struct FakeTarget : GlassTargetTexture {
  QSize pixels;
  int id;
  FakeTarget(QSize size, int id) : pixels(size), id(id) {}
  QSize size() const override { return pixels; }
};

// The factory numbers its textures from 1 through a captured this, and rings give their textures
// back to this pool, so the fixture must outlive them.
struct RingFixture {
  GlassTexturePool pool;
  int made = 0;
  GlassTextureRing ring(bool exact) {
    return GlassTextureRing(
        exact, [this](int w, int h) { return std::make_shared<FakeTarget>(QSize(w, h), ++made); },
        pool);
  }
  // The unchecked cast holds because this fixture's factory makes nothing but FakeTarget; it must
  // not be given a null texture.
  static int idOf(const GlassRingTexture& t) {
    return static_cast<FakeTarget*>(t.texture.get())->id;
  }
};

// next takes the frame, the height, the capacity as height and width, then the width. Going from
// 200 to 210 grows the width to 200 * 1.5 = 300, while the height of 100 already suffices and
// stays.
TEST(TextureRing, GrowsOnlyTheShortDimensionByHalfAgainTowardsTheCapacity) {
  RingFixture f;
  GlassTextureRing ring = f.ring(false);
  EXPECT_EQ(ring.next(1, 100, 1088, 1920, 200).texture->size(), QSize(200, 100));
  EXPECT_EQ(ring.next(2, 100, 1088, 1920, 210).texture->size(), QSize(300, 100));
  EXPECT_TRUE(ring.spares().empty());
  // Half again would be 1500, so the capacity of 1024 caps it. A need of 1100 is beyond the
  // capacity and wins over it, because the texture must still hold the content.
  EXPECT_EQ(GlassTextureRing::grow(1000, 1010, 1024), 1024);
  EXPECT_EQ(GlassTextureRing::grow(1000, 1100, 1024), 1100);
}

// With unchanged sizes, frame 3 gets back the texture of frame 1, so the one from frame 2 is left
// alone for a frame.
TEST(TextureRing, AlternatesBetweenTwoTexturesAcrossFramesAndHandsOutAThirdWithinOne) {
  RingFixture f;
  GlassTextureRing ring = f.ring(false);
  const int first = RingFixture::idOf(ring.next(1, 64, 1088, 1920, 64));
  const int second = RingFixture::idOf(ring.next(2, 64, 1088, 1920, 64));
  EXPECT_NE(first, second);
  EXPECT_EQ(RingFixture::idOf(ring.next(3, 64, 1088, 1920, 64)), first);
  // A second request in the same frame must not return the texture just handed out, or one pass
  // would overwrite the other's result.
  const int again = RingFixture::idOf(ring.next(3, 64, 1088, 1920, 64));
  EXPECT_NE(again, first);
}

// claimReleased takes the frame, width, height and whether the size must match exactly. A texture
// released in frame 10 can't be claimed in frame 10; in frame 11 the 300 by 150 one serves a 200
// by 150 request unless exactness is asked for.
TEST(TextureRing, ClaimsReleasedTexturesByExactnessAreaAndAge) {
  RingFixture f;
  auto release = [&](QSize size, long frame) {
    f.pool.release({std::make_shared<FakeTarget>(size, 100 + size.width()), frame});
  };
  release(QSize(300, 150), 10);
  EXPECT_FALSE(f.pool.claimReleased(10, 200, 150, false));
  EXPECT_FALSE(f.pool.claimReleased(11, 200, 150, true));
  EXPECT_TRUE(f.pool.claimReleased(11, 200, 150, false));
  release(QSize(400, 300), 10);
  // 400 by 300 is four times the requested area and is refused as too wasteful, where 1.5 times
  // was accepted. The earlier texture is gone from the pool because it was claimed.
  EXPECT_FALSE(f.pool.claimReleased(11, 200, 150, false));
  while (f.pool.frame() < 131) f.pool.advanceFrame();
  // By frame 131 the texture released in frame 10 is 121 frames old and has been dropped.
  EXPECT_TRUE(f.pool.released().empty());
}

// Two requests in frame 2 make each ring hold more than its usual alternation needs before both
// are released into the shared pool.
TEST(TextureRing, ReleasingTwoRingsKeepsTheLastFourInThePool) {
  RingFixture f;
  auto fill = [&](GlassTextureRing& ring) {
    ring.next(1, 64, 1088, 1920, 64);
    ring.next(2, 64, 1088, 1920, 64);
    ring.next(2, 64, 1088, 1920, 64);
  };
  GlassTextureRing a = f.ring(false);
  GlassTextureRing b = f.ring(false);
  fill(a);
  fill(b);
  // Read before the release, which empties the ring and resets its width to 0.
  const int aCurrent = RingFixture::idOf(*a.current());
  a.release(5);
  b.release(5);
  ASSERT_EQ(f.pool.released().size(), 4u);
  EXPECT_EQ(RingFixture::idOf(f.pool.released()[0]), aCurrent);
  EXPECT_EQ(a.width(), 0);
}

struct FakeField : GlassFieldTexture {
  QSize pixels;
  explicit FakeField(QSize size) : pixels(size) {}
  QSize size() const override { return pixels; }
};

// Builds a new sample array on each call, with four floats per sample. Copies of a returned field
// share that array, which matters because uploads are recognised by the array and not by its
// contents.
GlassField fieldOf(int cols, int rows) {
  GlassField field;
  field.samples =
      std::make_shared<const std::vector<float>>(static_cast<size_t>(cols * rows * 4), 0.5f);
  field.cols = cols;
  field.rows = rows;
  field.step = 1;
  return field;
}

// 30 by 17 samples round up to a 32 by 32 texture. The second call, in a later frame, finds the
// same array and uploads nothing.
TEST(FieldTextures, UploadsANewSampleArrayOnceInTexturesRoundedTo16AndKeepsFour) {
  std::vector<QSize> made;
  GlassFieldTextures textures([&](int w, int h) {
    made.emplace_back(w, h);
    return std::make_shared<FakeField>(QSize(w, h));
  });
  int uploads = 0;
  auto count = [&](const GlassFieldTexturePtr&, const GlassField&) { ++uploads; };
  const GlassField field = fieldOf(30, 17);
  textures.upload(field, 1, count);
  textures.upload(field, 2, count);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(made.front(), QSize(32, 32));
  // Shares the sample array but has other dimensions, so the held upload doesn't fit and a new one
  // is needed.
  GlassField narrower = field;
  narrower.cols = 20;
  textures.upload(narrower, 2, count);
  EXPECT_EQ(uploads, 2);
  // Each pass brings a new array and so a new upload. With room for four textures, these push out
  // the original field.
  for (int i = 0; i < 4; ++i) textures.upload(fieldOf(40, 40), 2, count);
  EXPECT_EQ(textures.count(), 4);
  EXPECT_FALSE(textures.held(field, 3));
}

// A GPU side that records what it is asked to do.
struct RecordingBackend : GlassMatteBackend {
  std::vector<GlassMattePass> passes;
  int targets = 0;
  bool inFrame = false;
  std::vector<std::function<void()>> perFrame;
  GlassTargetTexturePtr createTarget(int w, int h) override {
    return std::make_shared<FakeTarget>(QSize(w, h), ++targets);
  }
  GlassFieldTexturePtr createFieldTexture(int w, int h) override {
    return std::make_shared<FakeField>(QSize(w, h));
  }
  QSize viewCapacity() const override { return {1920, 1088}; }
  int uniformAlignment() const override { return 256; }
  // A constant stamp makes every render of a fixture count as the same frame.
  qint64 frameStamp() const override { return 1; }
  bool deferring() const override { return inFrame; }
  // Drops the callback, so deferred passes stay queued until a test flushes them itself.
  void afterFrame(std::function<void()>) override {}
  void everyFrame(std::function<void()> callback) override {
    perFrame.push_back(std::move(callback));
  }
  // Stores a copy, because the pass is lent by reference and tests look at it after render has
  // returned.
  void submit(GlassMattePass& pass) override { passes.push_back(pass); }
};

// A block layout as a program would declare it: matrix, the header vectors, then the arrays.
SharedGeometryResources layoutForTests() {
  // The offsets are in bytes. The arrays follow one another without gaps: shapeData at 128,
  // rseData at 1664, shapeTints at 4736, shapeResponses at 5248, shapeBounds at 5760, and the end
  // at 6272.
  SharedGeometryResources shared;
  GeometryBlockOffsets& g = shared.geometry;
  // Assigns just the header part inherited by g; the array offsets are filled in below.
  static_cast<MatteHeaderOffsets&>(g) = {0, 64, 72, 96, 112, 80};
  g.shapeData = 128;
  g.rseData = g.shapeData + 384 * 4;
  g.shapeTints = g.rseData + 768 * 4;
  g.shapeResponses = g.shapeTints + 128 * 4;
  g.shapeBounds = g.shapeResponses + 128 * 4;
  shared.uniformSize = g.shapeBounds + 128 * 4;
  // Copies the header out of the larger struct, so that the fused and field blocks begin with the
  // same offsets as the geometry block.
  const MatteHeaderOffsets header = g;
  shared.fusedOffsets = {header, 128, 144};
  shared.fusedUniformSize = 144 + 32 * 4;
  shared.fieldOffsets = {header, 128, 144};
  shared.fieldUniformSize = 160;
  return shared;
}

// The members are initialised in order of declaration: the context needs the pool and backend, and
// the renderer needs the context. Reordering them would use members that don't exist yet.
struct RendererFixture {
  GlassTexturePool pool;
  std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
  std::shared_ptr<GlassMatteContext> context = std::make_shared<GlassMatteContext>(backend, pool);
  GpuMatteRenderer renderer{std::make_shared<const SharedGeometryResources>(layoutForTests()),
                            context};

  // The offset counts bytes and the index counts floats. memcpy reads the value without requiring
  // the byte array to be aligned for a float.
  static float at(const QByteArray& block, int offset, int index = 0) {
    float f;
    std::memcpy(&f, block.constData() + offset + 4 * index, sizeof f);
    return f;
  }
  float geometry(int offset, int index = 0) const {
    return at(renderer.uniformData(), offset, index);
  }
};

// Gives every shape 12 values of 1, so a written row can be told from a cleared one, which reads
// 0.
MatteRenderRequest requestOf(int width, int height, int shapes = 1) {
  MatteRenderRequest r;
  r.width = width;
  r.height = height;
  r.shapeCount = shapes;
  r.shapeRows.assign(static_cast<size_t>(12 * shapes), 1.0);
  r.refractionAmount = 10;
  r.refractionHeight = 40;
  return r;
}

// 100 by 30 rounds up to 128 by 64. At 8 pixels a cell that is a grid of 16 by 8, which the
// tint-only region matches; the full material region is twice as wide and two rows taller.
TEST(MatteRenderer, RoundsToSixtyFourAndSizesTheMaterialGridFromIt) {
  struct Case {
    bool tintOnly;
    QSize material;
  };
  for (const Case c : {Case{false, QSize(32, 10)}, Case{true, QSize(16, 8)}}) {
    RendererFixture f;
    MatteRenderRequest r = requestOf(100, 30);
    r.writeMaterials = true;
    r.writeTintOnly = c.tintOnly;
    r.appearanceData.assign(256, 0.25f);
    const MatteRenderResult result = f.renderer.render(r);
    EXPECT_EQ(result.width, 128);
    EXPECT_EQ(result.height, 64);
    EXPECT_EQ(f.renderer.materialRegion(), c.material);
    // The geometry pass comes first and the material pass second, so index 1 is the one whose
    // pipeline depends on tintOnly.
    ASSERT_EQ(f.backend->passes.size(), 2u);
    EXPECT_EQ(f.backend->passes[1].pipeline,
              c.tintOnly ? GlassMattePipeline::tintMaterial : GlassMattePipeline::material);
    const int contour = layoutForTests().geometry.contourProps;
    EXPECT_EQ(f.geometry(contour, 1), 8);
    EXPECT_EQ(f.geometry(contour, 2), 16);
    EXPECT_EQ(f.geometry(contour, 3), 8);
    EXPECT_TRUE(f.renderer.materialImage());
  }
}

// 20 shapes fill floats 0 to 239 and the next 10 fill 0 to 119, so 120 to 239 must be zeroed or
// old shapes would remain in the block.
TEST(MatteRenderer, ClearsOnlyThePreviousRowsAndFillsTheMissingBounds) {
  RendererFixture f;
  const GeometryBlockOffsets g = layoutForTests().geometry;
  f.renderer.render(requestOf(64, 64, 20));
  MatteRenderRequest r = requestOf(64, 64, 10);
  // Eight values are the bounds of two shapes. From index 8 on, the rest get a box from -1e9 to
  // 1e9, large enough to exclude nothing.
  r.boundsData.assign(8, 5.0);
  f.renderer.render(r);
  EXPECT_EQ(f.geometry(g.shapeData, 119), 1);
  for (int i : {120, 200, 239}) EXPECT_EQ(f.geometry(g.shapeData, i), 0) << i;
  EXPECT_EQ(f.geometry(g.shapeBounds, 7), 5);
  EXPECT_EQ(f.geometry(g.shapeBounds, 8), -1e9f);
  EXPECT_EQ(f.geometry(g.shapeBounds, 10), 1e9f);
  EXPECT_EQ(f.geometry(g.shapeBounds, 127), 1e9f);
  EXPECT_FALSE(f.renderer.materialImage());
}

// Without an explicit range the refraction height is used, but at least 12: 40 stays 40 and 5
// becomes 12. An explicit range has a lower floor of 1, so 0.2 becomes 1.
TEST(MatteRenderer, WritesTheOpticalHeaderWithTheEdgeRangeDefault) {
  struct Case {
    double height;
    std::optional<double> range;
    float written;
  };
  for (const Case c : {Case{40, std::nullopt, 40}, Case{5, std::nullopt, 12}, Case{5, 0.2, 1}}) {
    RendererFixture f;
    MatteRenderRequest r = requestOf(64, 64, 3);
    r.refractionHeight = c.height;
    r.edgeDistanceRange = c.range;
    f.renderer.render(r);
    const int optical = layoutForTests().geometry.opticalProps;
    EXPECT_EQ(f.geometry(optical, 0), c.height);
    EXPECT_EQ(f.geometry(optical, 1), 0.5f);
    EXPECT_EQ(f.geometry(optical, 2), c.written);
    EXPECT_EQ(f.geometry(optical, 3), 3);
  }
}

// The 256 floats are 128 tints followed by 128 responses. Empty data means no change, so the
// values from the first render survive the second.
TEST(MatteRenderer, RejectsAppearanceDataOfTheWrongLengthAndKeepsTintsWithoutAny) {
  RendererFixture f;
  const GeometryBlockOffsets g = layoutForTests().geometry;
  MatteRenderRequest r = requestOf(64, 64);
  r.appearanceData.assign(256, 0.5f);
  f.renderer.render(r);
  r.appearanceData.clear();
  f.renderer.render(r);
  EXPECT_EQ(f.geometry(g.shapeTints, 0), 0.5f);
  EXPECT_EQ(f.geometry(g.shapeResponses, 127), 0.5f);
  r.appearanceData.assign(128, 0.5f);
  const size_t before = f.backend->passes.size();
  try {
    f.renderer.render(r);
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("appearanceData.length"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find(": 128"), std::string::npos);
  }
  // The length is checked before a pass is queued, so a rejected request leaves no partial work
  // behind.
  EXPECT_EQ(f.backend->passes.size(), before);
}

// A field made of boxes goes to the fused pipeline, which computes from the boxes themselves; the
// sampling callback must therefore not run.
TEST(MatteRenderer, PicksThePipelineByField) {
  RendererFixture f;
  MatteRenderRequest r = requestOf(64, 64);
  bool sampled = false;
  r.field = std::make_shared<const GlassBoxField>(
      std::vector{HalcyRoundedRect::fromRect(QRectF(0, 0, 40, 20), 30)}, 3, [&] {
        sampled = true;
        return GlassField{};
      });
  r.fieldScale = 2;
  f.renderer.render(r);
  EXPECT_FALSE(sampled);
  ASSERT_EQ(f.backend->passes.back().pipeline, GlassMattePipeline::fused);
  const QByteArray& fused = f.renderer.fusedUniformData();
  const FusedBlockOffsets o = layoutForTests().fusedOffsets;
  EXPECT_EQ(RendererFixture::at(fused, o.fusedLaw, 0), 1);
  // The 3 given to the field is a length and is multiplied by the scale of 2.
  EXPECT_EQ(RendererFixture::at(fused, o.fusedLaw, 1), 6);
  // Centre, half size and the radius clamped to the smaller half side, all scaled.
  for (int i = 0; i < 5; ++i) {
    // The 40 by 20 box has its centre at 20, 10 and half sides of 20 and 10; the radius of 30 is
    // cut to 10. Doubling gives 40, 20, 40, 20, 20.
    EXPECT_EQ(RendererFixture::at(fused, o.fusedBoxes, i),
              (std::array{40.f, 20.f, 40.f, 20.f, 20.f}[i]))
        << i;
  }

  r.field = std::make_shared<const GlassField>(fieldOf(30, 17));
  f.renderer.render(r);
  // Refers into the backend's vector, so it is valid until the next render appends a pass.
  const GlassMattePass& field = f.backend->passes.back();
  EXPECT_EQ(field.pipeline, GlassMattePipeline::field);
  EXPECT_TRUE(field.fieldUpload);
  const FieldBlockOffsets fo = layoutForTests().fieldOffsets;
  // 30 columns in a texture of 32 texels, a power of two, and so one more.
  EXPECT_EQ(RendererFixture::at(f.renderer.fieldUniformData(), fo.fieldSize, 2), 1.0f / 33);
  // Rendering the same samples again finds them already uploaded, so the pass carries no upload.
  f.renderer.render(r);
  EXPECT_FALSE(f.backend->passes.back().fieldUpload);
}

// Releasing the output returns its single target to the pool for reuse. A second dispose must do
// nothing.
TEST(MatteRenderer, HoldsOutputUntilReleasedAndDisposesOnce) {
  RendererFixture f;
  EXPECT_FALSE(f.renderer.holdsOutput());
  f.renderer.render(requestOf(64, 64));
  EXPECT_TRUE(f.renderer.holdsOutput());
  f.renderer.releaseOutput();
  EXPECT_FALSE(f.renderer.holdsOutput());
  EXPECT_EQ(f.pool.released().size(), 1u);
  f.renderer.dispose();
  f.renderer.dispose();
  EXPECT_TRUE(f.renderer.disposed());
}

TEST(MatteRenderer, DefersPassesInAFrameUntilTheyAreFlushed) {
  RendererFixture f;
  f.backend->inFrame = true;
  f.renderer.render(requestOf(64, 64));
  EXPECT_TRUE(f.backend->passes.empty());
  // The backend discards after-frame callbacks, so this explicit flush is what gets the queued
  // pass submitted.
  f.context->flushPendingSubmissions();
  EXPECT_EQ(f.backend->passes.size(), 1u);
}

// tryCreateCached does not start a load, so it gives nothing until fromAsset has loaded the key.
// fromAsset here calls back before it returns, which lets the test check made straight away.
TEST(RendererLoader, LoadsABundleOnceAndKeepsAFailure) {
  auto backend = std::make_shared<RecordingBackend>();
  auto context = std::make_shared<GlassMatteContext>(backend);
  int loads = 0;
  GpuGeometryRendererLoader loader(
      [&](const QString& key) -> SharedGeometryResources {
        ++loads;
        if (key == u"broken") throw GlassStateError(glassBundleIncompleteMessage().toStdString());
        return layoutForTests();
      },
      context);
  EXPECT_FALSE(loader.tryCreateCached(QStringLiteral("good")));
  std::vector<std::shared_ptr<GpuGeometryRenderer>> made;
  loader.fromAsset(QStringLiteral("good"), [&](auto r) { made.push_back(r); });
  loader.fromAsset(QStringLiteral("good"), [&](auto r) { made.push_back(r); });
  ASSERT_EQ(made.size(), 2u);
  // The loaded resources are shared, but each request gets a renderer of its own.
  EXPECT_NE(made[0], made[1]);
  EXPECT_TRUE(loader.tryCreateCached(QStringLiteral("good")));
  auto* renderer = static_cast<GpuMatteRenderer*>(made[0].get());
  // A new renderer starts with zeroed blocks already at their full reflected size.
  EXPECT_EQ(renderer->uniformData(), QByteArray(layoutForTests().uniformSize, '\0'));
  EXPECT_EQ(renderer->fusedUniformData().size(), layoutForTests().fusedUniformSize);

  for (int i = 0; i < 2; ++i) {
    loader.fromAsset(QStringLiteral("broken"), [&](auto r) { EXPECT_FALSE(r); });
  }
  // One load for each key, although both were requested twice: the failure is remembered like a
  // success and is not retried.
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(loader.failure(QStringLiteral("broken")), glassBundleIncompleteMessage());
  EXPECT_FALSE(loader.tryCreateCached(QStringLiteral("broken")));
}

}  // namespace
}  // namespace halcy

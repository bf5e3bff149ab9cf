#pragma once

// Recycling of the matte renderer's render targets and its cache of uploaded field textures.
// A texture is reused one frame after it was put aside (three for field textures): that delay
// stands in for GPU fences.

#include "halcy/glass/glass_outline.h"

#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace halcy {

// Mesa's software rasteriser compiles a program anew for each pattern of its textures' sides
// being powers of two or not: sides that never are keep one program per draw state, which the
// window's warm-up then has drawn. The side itself when it is not one, else one texel more.
constexpr int halcyOffPowerOfTwo(int texels) {
  return texels > 1 && (texels & (texels - 1)) == 0 ? texels + 1 : texels;
}

// A render-target texture of the GPU side (8-bit RGBA).
class GlassTargetTexture {
 public:
  virtual ~GlassTargetTexture() = default;
  virtual QSize size() const = 0;
};
using GlassTargetTexturePtr = std::shared_ptr<GlassTargetTexture>;

struct GlassRingTexture {
  GlassTargetTexturePtr texture;
  // The frame at which it was last put aside (0 when new).
  long frame = 0;
  int width() const { return texture->size().width(); }
  int height() const { return texture->size().height(); }
};

class GlassTextureRing;

// Process-wide: the frame counter and the pool of textures given up by rings.
class GlassTexturePool {
 public:
  static constexpr int kMaximumReleased = 4;
  static constexpr long kMaximumAge = 120;

  static GlassTexturePool& shared();

  long frame() const { return _frame; }
  // Once per frame sent to the screen: ages spares and released textures out.
  void advanceFrame();
  void release(GlassRingTexture texture);
  std::optional<GlassRingTexture> claimReleased(long frame, int width, int height, bool exact);
  const std::vector<GlassRingTexture>& released() const { return _released; }

  // A renderer whose rings keep spares: after 120 frames without a render they are dropped.
  struct SpareHolder {
    std::function<long()> lastRender;
    std::function<void()> dropSpares;
  };
  void holdSpares(const void* renderer, SpareHolder holder);
  void forgetSpares(const void* renderer);
  bool holdsSpares(const void* renderer) const;

 private:
  long _frame = 0;
  std::vector<GlassRingTexture> _released;
  std::vector<std::pair<const void*, SpareHolder>> _withSpares;
};

// Rotates a renderer's target between a current texture and spares of the same or larger size.
class GlassTextureRing {
 public:
  using Allocate = std::function<GlassTargetTexturePtr(int width, int height)>;

  GlassTextureRing(bool exact, Allocate allocate,
                   GlassTexturePool& pool = GlassTexturePool::shared())
      : _exact(exact), _allocate(std::move(allocate)), _pool(pool) {}

  const GlassRingTexture& next(long frame, int height, int capacityHeight, int capacityWidth,
                               int width);
  void releaseCurrent(long frame);
  void release(long frame);
  void dropSpares(const std::function<bool(const GlassRingTexture&)>& keep = {});

  const std::optional<GlassRingTexture>& current() const { return _current; }
  const std::vector<GlassRingTexture>& spares() const { return _spares; }
  int width() const { return _width; }
  int height() const { return _height; }
  bool holdsTextures() const { return _current || !_spares.empty(); }

  // ceil(1.5 × old) towards the capacity, never below the need; a new ring takes the need.
  static int grow(int old, int need, int capacity);

 private:
  bool _exact;
  Allocate _allocate;
  GlassTexturePool& _pool;
  std::optional<GlassRingTexture> _current;
  std::vector<GlassRingTexture> _spares;
  int _width = 0;
  int _height = 0;
};

// A float texture holding a field's samples on the GPU side.
class GlassFieldTexture {
 public:
  virtual ~GlassFieldTexture() = default;
  virtual QSize size() const = 0;
};
using GlassFieldTexturePtr = std::shared_ptr<GlassFieldTexture>;

// A renderer's uploaded field textures, at most four; samples are uploaded only for an array
// not uploaded before (identity of the array, not its content).
class GlassFieldTextures {
 public:
  static constexpr int kMaximumTextures = 4;
  // Makes a texture of the size (not a render target) and its staging room of width × height × 16
  // bytes.
  using Create = std::function<GlassFieldTexturePtr(int width, int height)>;
  // Writes the samples into the staging room and records the copy into cols × rows texels.
  using Upload = std::function<void(const GlassFieldTexturePtr& texture, const GlassField& field)>;

  explicit GlassFieldTextures(Create create) : _create(std::move(create)) {}

  GlassFieldTexturePtr held(const GlassField& field, long frame);
  GlassFieldTexturePtr upload(const GlassField& field, long frame, const Upload& upload);
  void clear() { _entries.clear(); }
  int count() const { return static_cast<int>(_entries.size()); }

  static int roundUp16(int v) { return (v + 15) / 16 * 16; }

 private:
  struct Entry {
    GlassFieldTexturePtr texture;
    std::shared_ptr<const std::vector<float>> samples;
    int cols = 0;
    int rows = 0;
    long lastUsed = -3;
  };
  Create _create;
  std::vector<Entry> _entries;
};

}  // namespace halcy

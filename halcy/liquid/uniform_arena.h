#pragma once

// Uniform space and queued submissions of the matte renderer, generic over the buffer and the
// submitted item so that their bookkeeping runs without a GPU.

#include "halcy/errors/halcy_error.h"
#include "halcy/liquid/geometry_encoder.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace halcy {

// Hands out room for uniform blocks inside a few large reused buffers, one list per frame in
// flight, so that a frame never overwrites bytes the GPU may still read for an earlier one.
template <typename Buffer>
class HalcyUniformArena {
 public:
  static constexpr int kFrameSlots = 4;
  using Allocate = std::function<Buffer(int bytes)>;
  using Write =
      std::function<bool(const Buffer& buffer, std::span<const std::byte> bytes, int offset)>;

  HalcyUniformArena(int alignment, Allocate allocate, int blockSize, Write write)
      : _blockSize(blockSize),
        _alignment(std::max(1, alignment)),
        _allocate(std::move(allocate)),
        _write(std::move(write)) {}

  int blockSize() const { return _blockSize; }
  int alignment() const { return _alignment; }
  int slot() const { return _slot; }
  int cursor() const { return _cursor; }
  const std::vector<Buffer>& blocks(int slot) const { return _slots[static_cast<size_t>(slot)]; }

  std::pair<Buffer, int> emplace(std::span<const std::byte> bytes) {
    const int n = static_cast<int>(bytes.size());
    if (n > _blockSize) {
      // Too large for a block: a buffer of its own that the arena does not keep.
      Buffer own = _allocate(n);
      check(own, bytes, 0);
      return {std::move(own), 0};
    }
    std::vector<Buffer>& blocks = _slots[static_cast<size_t>(_slot)];
    int offset = (_cursor + _alignment - 1) / _alignment * _alignment;
    if (blocks.empty()) {
      blocks.push_back(_allocate(_blockSize));
      _block = 0;
      offset = 0;
    } else if (offset + n > _blockSize) {
      ++_block;
      if (_block >= static_cast<int>(blocks.size())) blocks.push_back(_allocate(_blockSize));
      offset = 0;
    }
    const Buffer& block = blocks[static_cast<size_t>(_block)];
    check(block, bytes, offset);
    _cursor = offset + n;
    return {block, offset};
  }

  void nextFrame() {
    _slot = (_slot + 1) % kFrameSlots;
    _block = 0;
    _cursor = 0;
  }

 private:
  void check(const Buffer& buffer, std::span<const std::byte> bytes, int offset) {
    if (_write(buffer, bytes, offset)) return;
    throw GlassStateError(
        QStringLiteral("Failed to write %1 uniform bytes at %2 into a %3-byte block.")
            .arg(bytes.size())
            .arg(offset)
            .arg(_blockSize)
            .toStdString());
  }

  int _blockSize;
  int _alignment;
  Allocate _allocate;
  Write _write;
  std::array<std::vector<Buffer>, kFrameSlots> _slots;
  int _slot = 0;
  int _block = 0;
  int _cursor = 0;
};

// Queues items recorded while a frame is being made and submits them later, in order; the
// threshold forces an early flush. A failing submission is reported and the rest still go.
template <typename Item>
class HalcyDeferredSubmissions {
 public:
  using Submit = std::function<void(Item&)>;

  HalcyDeferredSubmissions(int threshold, Submit submit)
      : _threshold(threshold), _submit(std::move(submit)) {}

  void add(Item item) {
    _queue.push_back(std::move(item));
    if (static_cast<int>(_queue.size()) >= _threshold) flush();
  }

  void flush() {
    if (_queue.empty()) return;
    // Items added while flushing go to the fresh queue.
    std::vector<Item> taken = std::exchange(_queue, {});
    for (Item& item : taken) {
      try {
        _submit(item);
      } catch (const std::exception& error) {
        // Informational: the glass shows its last geometry and the next frame tries again.
        halcyReportError(HalcyError(QString::fromUtf8(error.what()), {}, {}),
                         QStringLiteral("while submitting a glass geometry pass"),
                         HalcyReportLevel::info);
      }
    }
  }

  bool isEmpty() const { return _queue.empty(); }
  int size() const { return static_cast<int>(_queue.size()); }

 private:
  int _threshold;
  Submit _submit;
  std::vector<Item> _queue;
};

// The block size the renderer's arena needs for a layout: room for 32 aligned records.
inline int halcyUniformBlockSize(int layoutSize, int alignment) {
  const int a = std::max(1, alignment);
  return (layoutSize + a - 1) / a * a * 32;
}

// The renderer's uniform space: one arena, replaced only when a layout needs larger blocks, and
// advanced at most once per frame (by the frame's time stamp).
template <typename Buffer>
class HalcyUniformStaging {
 public:
  struct View {
    Buffer buffer;
    int offset = 0;
    int length = 0;
  };

  HalcyUniformStaging(typename HalcyUniformArena<Buffer>::Allocate allocate,
                      typename HalcyUniformArena<Buffer>::Write write)
      : _allocate(std::move(allocate)), _write(std::move(write)) {}

  View emplace(std::span<const std::byte> bytes, int layoutSize, int alignment, qint64 frameStamp) {
    const int needed = halcyUniformBlockSize(layoutSize, alignment);
    if (!_arena || _arena->blockSize() < needed)
      _arena.emplace(alignment, _allocate, needed, _write);
    if (!_stamp || *_stamp != frameStamp) {
      _arena->nextFrame();
      _stamp = frameStamp;
    }
    auto [buffer, offset] = _arena->emplace(bytes);
    return {std::move(buffer), offset, static_cast<int>(bytes.size())};
  }

  const HalcyUniformArena<Buffer>* arena() const { return _arena ? &*_arena : nullptr; }

 private:
  typename HalcyUniformArena<Buffer>::Allocate _allocate;
  typename HalcyUniformArena<Buffer>::Write _write;
  std::optional<HalcyUniformArena<Buffer>> _arena;
  std::optional<qint64> _stamp;
};

// Submits at once outside a frame; inside one, queues and flushes after the frame (or earlier,
// when the queue fills or the layer reaches the scene).
template <typename Item>
class HalcySubmissionGate {
 public:
  static constexpr int kThreshold = 16;
  HalcySubmissionGate(typename HalcyDeferredSubmissions<Item>::Submit submit,
                      std::function<bool()> deferring,
                      std::function<void(std::function<void()>)> afterFrame)
      : _submit(submit),
        _pending(kThreshold, std::move(submit)),
        _deferring(std::move(deferring)),
        _afterFrame(std::move(afterFrame)) {}

  void submitOrDefer(Item item) {
    if (!_deferring()) {
      _submit(item);
      return;
    }
    _pending.add(std::move(item));
    if (_flushScheduled) return;
    _flushScheduled = true;
    _afterFrame([this] {
      _flushScheduled = false;
      if (!_pending.isEmpty()) flushPendingSubmissions();
    });
  }
  void flushPendingSubmissions() { _pending.flush(); }
  const HalcyDeferredSubmissions<Item>& pending() const { return _pending; }

 private:
  typename HalcyDeferredSubmissions<Item>::Submit _submit;
  HalcyDeferredSubmissions<Item> _pending;
  std::function<bool()> _deferring;
  std::function<void(std::function<void()>)> _afterFrame;
  bool _flushScheduled = false;
};

}  // namespace halcy

#include "core/widgets/feed/feed_layout_engine.h"

#include "core/widgets/feed/letter_feed_controller.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lyrette {

FeedConstraints FeedConstraints::inViewport(double scrollOffset, double viewport, double cache,
                                            bool reverse) {
  const double cacheStart = std::max(0.0, scrollOffset - cache);
  return FeedConstraints{
      .scrollOffset = scrollOffset,
      .remainingPaintExtent = viewport,
      .viewportExtent = viewport,
      .cacheOrigin = cacheStart - scrollOffset,
      .remainingCacheExtent = scrollOffset + viewport + cache - cacheStart,
      .reverse = reverse,
  };
}

FeedLayoutEngine::FeedLayoutEngine(FeedChildSource& source, FeedHost& host)
    : _source(source), _host(host) {}

FeedLayoutEngine::~FeedLayoutEngine() {
  detach();
}

void FeedLayoutEngine::attach() {
  _attached = true;
  if (_controller) _controller->_sliver = this;
}

void FeedLayoutEngine::detach() {
  if (!_attached) return;
  _attached = false;
  if (!_controller || _controller->_sliver != this) return;
  _controller->_sliver = nullptr;
  // The engine may be gone by then: the controller checks on its own.
  QMetaObject::invokeMethod(
      _controller.data(),
      [controller = _controller] {
        if (controller && !controller->_sliver && !controller->_disposed) {
          controller->_setGeometry(FeedGeometry::empty());
        }
      },
      Qt::QueuedConnection);
}

void FeedLayoutEngine::setController(LetterFeedController* controller) {
  if (controller == _controller) return;
  const bool attached = _attached;
  if (attached) detach();
  _controller = controller;
  if (attached) attach();
}

void FeedLayoutEngine::setLeadingInset(double inset) {
  const double change = inset - _leadingInset;
  if (change == 0) return;
  _leadingInset = inset;
  // The letters at the tail move with the inset instead of staying put.
  if (_tailInBand) {
    _anchorOffset += change;
    for (auto& entry : _snapshot) entry.second += change;
  }
  _host.markNeedsLayout();
}

void FeedLayoutEngine::setLeadingOcclusion(double occlusion) {
  if (occlusion == _leadingOcclusion) return;
  _leadingOcclusion = occlusion;
  _host.markNeedsLayout();
}

void FeedLayoutEngine::setTrailingOcclusion(double occlusion) {
  if (occlusion == _trailingOcclusion) return;
  _trailingOcclusion = occlusion;
  _host.markNeedsLayout();
}

std::optional<int> FeedLayoutEngine::_revealing() const {
  return _controller ? _controller->_revealing : std::nullopt;
}

bool FeedLayoutEngine::_holds(const QString& key) const {
  return _positionOfKey(key) >= 0;
}

qsizetype FeedLayoutEngine::_positionOfKey(const QString& key) const {
  for (qsizetype i = 0; i < qsizetype(_children.size()); ++i) {
    if (_children[size_t(i)].key == key) return i;
  }
  return -1;
}

qsizetype FeedLayoutEngine::_positionOfIndex(int index) const {
  const auto it = std::lower_bound(_children.begin(), _children.end(), index,
                                   [](const Child& child, int i) { return child.index < i; });
  return it != _children.end() && it->index == index ? qsizetype(it - _children.begin()) : -1;
}

double FeedLayoutEngine::_estimateBefore(int index) const {
  if (_children.empty()) return std::numeric_limits<double>::quiet_NaN();
  double total = 0;
  for (const Child& child : _children) total += child.extent;
  return _leadingInset + total / double(_children.size()) * index;
}

void FeedLayoutEngine::_sync(int count) {
  // Children follow their letters to new indexes; the children of letters that left go.
  std::vector<Child> kept;
  kept.reserve(_children.size());
  for (Child& child : _children) {
    const int index = _source.indexOfKey(child.key);
    if (index < 0 || index >= count) {
      _source.dropChild(child.key);
      continue;
    }
    child.index = index;
    kept.push_back(std::move(child));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Child& a, const Child& b) { return a.index < b.index; });
  _children = std::move(kept);
}

std::optional<double> FeedLayoutEngine::_layOut(Child& child) {
  const auto extent = _source.layoutChild(child.key, child.index);
  if (extent) child.extent = std::max(*extent, 0.0);
  return extent;
}

bool FeedLayoutEngine::_insert(qsizetype position, int index) {
  Child child{.key = _source.keyAt(index), .index = index};
  if (!_layOut(child)) return false;
  _children.insert(_children.begin() + position, std::move(child));
  return true;
}

void FeedLayoutEngine::_drop(qsizetype from, qsizetype to) {
  if (from >= to) return;
  for (qsizetype i = from; i < to; ++i) _source.dropChild(_children[size_t(i)].key);
  _children.erase(_children.begin() + from, _children.begin() + to);
}

void FeedLayoutEngine::_forget() {
  _tailInBand = false;
  _anchor.reset();
  _anchorOffset = 0;
  _snapshot.clear();
  _anchorSlot = -1;
  _tailLaidOut = false;
}

FeedSliverGeometry FeedLayoutEngine::_correction(double by) {
  return FeedSliverGeometry{.scrollOffsetCorrection = by};
}

FeedSliverGeometry FeedLayoutEngine::_emptyLayout() {
  _forget();
  _publish(FeedGeometry::empty());
  return {};
}

FeedLayoutEngine::Origin FeedLayoutEngine::_resolveOrigin(int count) {
  auto placement = _controller ? _controller->_takePlacement() : std::nullopt;
  const auto restartAt = std::exchange(_restartAt, std::nullopt);
  if (placement) _dropAnchor = false;
  if (placement && placement->isTailFor(count)) {
    return Origin{.index = 0, .offset = _leadingInset, .aim = Aim::tail};
  }
  if (!placement && _dropAnchor) {
    _dropAnchor = false;
    return Origin{.index = 0, .offset = _leadingInset};
  }
  if (!placement && restartAt) {
    const double estimate = _estimateBefore(1) - _leadingInset;
    const int index =
        estimate > 0 ? std::clamp(int((*restartAt - _leadingInset) / estimate), 0, count - 1) : 0;
    return Origin{.index = index,
                  .offset = index == 0 ? _leadingInset : _leadingInset + estimate * index};
  }
  if (placement) {
    const int index = placement->index();
    const qsizetype at = _positionOfIndex(index);
    Origin origin{.index = index,
                  .offset = at >= 0 ? _children[size_t(at)].offset : _estimateBefore(index)};
    if (at >= 0) origin.key = _children[size_t(at)].key;
    if (placement->offset()) {
      origin.aim = Aim::offset;
      origin.amount = *placement->offset();
    } else {
      origin.aim = Aim::fraction;
      origin.amount = placement->fraction();
    }
    return origin;
  }
  if (_anchor) {
    const qsizetype at = _positionOfKey(*_anchor);
    if (at >= 0) {
      return Origin{.key = _anchor, .index = _children[size_t(at)].index, .offset = _anchorOffset};
    }
  }
  // The letter after a vanished anchor takes its place; else the one before stays put.
  const qsizetype slots = qsizetype(_snapshot.size());
  for (qsizetype slot = _anchorSlot + 1; slot < slots; ++slot) {
    const qsizetype at = _positionOfKey(_snapshot[size_t(slot)].first);
    if (at >= 0) {
      return Origin{.key = _children[size_t(at)].key,
                    .index = _children[size_t(at)].index,
                    .offset = _anchorOffset};
    }
  }
  for (qsizetype slot = std::min(_anchorSlot, slots) - 1; slot >= 0; --slot) {
    const qsizetype at = _positionOfKey(_snapshot[size_t(slot)].first);
    if (at >= 0) {
      return Origin{.key = _children[size_t(at)].key,
                    .index = _children[size_t(at)].index,
                    .offset = _snapshot[size_t(slot)].second};
    }
  }
  return Origin{.index = 0, .offset = _snapshot.empty() ? _leadingInset : _anchorOffset};
}

FeedSliverGeometry FeedLayoutEngine::layout(const FeedConstraints& constraints) {
  _constraints = constraints;
  const double s = constraints.scrollOffset;
  const double viewport = constraints.viewportExtent;
  const double origin = viewport - constraints.remainingPaintExtent - s;
  const double bandStart = std::max(std::max(_leadingInset, _leadingOcclusion) - origin, s);
  const double bandEnd = viewport - _trailingOcclusion - origin;
  _band = FeedBand{bandStart, bandEnd, constraints.reverse};
  const double cacheStart = s + constraints.cacheOrigin;
  const double cacheEnd = cacheStart + constraints.remainingCacheExtent;

  const int count = std::max(_source.letterCount(), 0);
  _sync(count);
  if (count == 0) {
    _dropAll();
    return _emptyLayout();
  }

  const Origin start = _resolveOrigin(count);
  qsizetype pos = start.key ? _positionOfKey(*start.key) : -1;
  if (pos < 0) pos = _positionOfIndex(start.index);
  bool fresh = false;
  if (pos < 0) {
    _dropAll();
    if (!_insert(0, start.index)) return _emptyLayout();
    pos = 0;
    fresh = true;
  }
  // Only a run of consecutive indexes ending at the origin stays.
  for (qsizetype q = pos; q > 0; --q) {
    if (_children[size_t(q - 1)].index != _children[size_t(q)].index - 1) {
      _drop(0, q);
      pos -= q;
      break;
    }
  }

  if (!fresh && !_layOut(_children[size_t(pos)])) {
    _dropAll();
    return _emptyLayout();
  }
  {
    Child& child = _children[size_t(pos)];
    child.offset =
        std::isnan(start.offset) ? _leadingInset + child.extent * child.index : start.offset;
  }

  if (start.aim != Aim::none) {
    if (_controller) _controller->_placing = true;
    const Child& child = _children[size_t(pos)];
    double correction = 0;
    switch (start.aim) {
      case Aim::offset:
        correction = _band->centreCorrection(child.offset, child.extent, start.amount);
        break;
      case Aim::tail:
        correction = _band->tailCorrection(child.offset);
        break;
      default:
        correction = _band->placementCorrection(child.offset, child.extent, start.amount);
        break;
    }
    // Never before scroll offset 0.
    correction = std::max(correction, -s);
    _anchor = child.key;
    _anchorOffset = child.offset;
    if (std::abs(correction) > feedEpsilon) {
      _tailLaidOut = false;
      _tailInBand = false;
      return _correction(correction);
    }
  }

  // Toward the tail.
  qsizetype first = pos;
  double e = _children[size_t(pos)].offset;
  while (_children[size_t(first)].index >= 1 &&
         (e > cacheStart || e <= _leadingInset + feedEpsilon)) {
    const int want = _children[size_t(first)].index - 1;
    if (first > 0 && _children[size_t(first - 1)].index == want) {
      if (!_layOut(_children[size_t(first - 1)])) break;
      --first;
    } else {
      if (!_insert(first, want)) break;
      ++pos;
    }
    e -= _children[size_t(first)].extent;
    _children[size_t(first)].offset = e;
    if (e < _leadingInset - feedEpsilon) {
      // The letters before the origin do not fit: keep the origin where it shows.
      _anchor = _children[size_t(pos)].key;
      _anchorOffset = _children[size_t(pos)].offset + (_leadingInset - e);
      _tailLaidOut = false;
      _tailInBand = false;
      _corrected();
      return _correction(_leadingInset - e);
    }
  }

  // A gap before the tail.
  if (_children[size_t(first)].index == 0 && e > _leadingInset + feedEpsilon) {
    const double gap = e - _leadingInset;
    const double moved = _children[size_t(pos)].offset - gap;
    if (std::min(s, gap) > feedEpsilon) {
      _anchor = _children[size_t(pos)].key;
      _anchorOffset = moved;
      _tailLaidOut = false;
      _corrected();
      return _correction(-std::min(s, gap));
    }
    for (qsizetype q = first; q <= pos; ++q) _children[size_t(q)].offset -= gap;
  }

  // Away from the tail.
  qsizetype last = pos;
  double end = _children[size_t(pos)].end();
  while (_children[size_t(last)].index != count - 1 && end < cacheEnd) {
    const int want = _children[size_t(last)].index + 1;
    if (last + 1 < qsizetype(_children.size()) && _children[size_t(last + 1)].index == want) {
      if (!_layOut(_children[size_t(last + 1)])) break;
    } else if (!_insert(last + 1, want)) {
      break;
    }
    ++last;
    _children[size_t(last)].offset = end;
    end += _children[size_t(last)].extent;
  }

  // What lies outside the cache goes, except a letter being revealed.
  const auto revealing = _revealing();
  _drop(last + 1, qsizetype(_children.size()));
  _drop(0, first);
  last -= first;
  qsizetype leading = 0;
  while (leading < last && _children[size_t(leading)].end() <= cacheStart &&
         _children[size_t(leading)].index != revealing) {
    ++leading;
  }
  _drop(0, leading);
  last -= leading;
  qsizetype trailing = last;
  while (trailing > 0 && _children[size_t(trailing)].offset >= cacheEnd &&
         _children[size_t(trailing)].index != revealing) {
    --trailing;
  }
  _drop(trailing + 1, qsizetype(_children.size()));

  const Child& front = _children.front();
  const Child& back = _children.back();
  const double from = front.offset;
  const double to = back.end();
  FeedSliverGeometry geometry;
  if (back.index == count - 1) {
    geometry.scrollExtent = to;
  } else {
    const double average = (to - from) / double(back.index - front.index + 1);
    geometry.scrollExtent = to + average * double(count - back.index - 1);
  }
  const auto inside = [](double a, double b, double lo, double hi) {
    return std::max(0.0, std::min(b, hi) - std::max(a, lo));
  };
  geometry.paintExtent = inside(from, to, s, s + constraints.remainingPaintExtent);
  geometry.cacheExtent = inside(from, to, cacheStart, cacheEnd);
  geometry.visible = geometry.paintExtent > 0;
  _tailLaidOut = front.index == 0;

  _settle(count);
  return geometry;
}

void FeedLayoutEngine::_corrected() {
  if (_controller && _controller->_sliding) _controller->_correctedWhileSliding();
}

void FeedLayoutEngine::_settle(int count) {
  const auto seqAt = [this](int index) { return _source.seqOf(index); };
  if (_constraints.remainingPaintExtent <= 0) {
    if (_anchor && !_holds(*_anchor)) _anchor.reset();
    _snapshot.clear();
    for (const Child& child : _children) _snapshot.emplace_back(child.key, child.offset);
    _anchorSlot = _anchor ? _positionOfKey(*_anchor) : -1;
    _tailInBand = false;
    _publish(FeedGeometry::offScreen(_latest));
    return;
  }

  std::vector<FeedLetterSpan> letters;
  letters.reserve(_children.size());
  for (const Child& child : _children) {
    letters.push_back(FeedLetterSpan{child.index, child.offset, child.extent, seqAt(child.index),
                                     _canAnchor(child.index)});
  }
  const FeedSurvey survey = surveyFeed(*_band, letters, count);

  qsizetype slot = survey.firstOverlappingAnchor;
  if (slot == FeedSurvey::none) slot = survey.firstAnchor;
  if (slot == FeedSurvey::none && _anchor) slot = _positionOfKey(*_anchor);
  if (slot < 0) slot = 0;
  const Child& anchor = _children[size_t(slot)];
  _anchor = anchor.key;
  _anchorOffset = anchor.offset;
  _anchorSlot = slot;

  _snapshot.clear();
  for (const Child& child : _children) _snapshot.emplace_back(child.key, child.offset);
  _tailInBand = _children.front().index == 0 && survey.beyondTail == 0;
  _publish(survey.geometry(seqAt(anchor.index), seqAt(0)));
}

void FeedLayoutEngine::_publish(const FeedGeometry& geometry) {
  _latest = geometry;
  if (_publishPending) return;
  _publishPending = true;
  _host.postFrame([this, life = std::weak_ptr<int>(_life)] {
    if (life.expired()) return;
    _publishPending = false;
    if (!_controller) return;
    if (_attached && _controller->_sliver == this && !_controller->_disposed) {
      _controller->_setGeometry(_latest);
    }
    _controller->_placing = false;
  });
}

std::optional<double> FeedLayoutEngine::revealDelta(int index) const {
  const qsizetype at = _positionOfIndex(index);
  if (at < 0 || !_band) return std::nullopt;
  const Child& child = _children[size_t(at)];
  return _band->placementCorrection(child.offset, child.extent,
                                    LetterFeedController::revealFraction);
}

int FeedLayoutEngine::approachOf(int index) const {
  if (_children.empty()) return 0;
  return (_children.back().index < index) == _constraints.reverse ? -1 : 1;
}

QCoro::Task<> FeedLayoutEngine::afterFrame() {
  QFuture<void> future;
  {
    // Held by the callback alone: a host that drops its callbacks as it goes ends the wait.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    future = promise->future();
    _host.postFrame([promise] { promise->finish(); });
  }
  co_await future;
}

}  // namespace lyrette

#include "halcy/menu_layer/menu_motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace halcy {

namespace {

using GainTable = std::array<std::pair<double, double>, 8>;

// Piecewise linear in the visible height; flat beyond both ends.
double lookUp(const std::pair<double, double>* points, std::size_t count, double h) {
  if (h <= points[0].first) return points[0].second;
  for (std::size_t i = 1; i < count; ++i) {
    if (points[i].first >= h) {
      const auto [h0, v0] = points[i - 1];
      const auto [h1, v1] = points[i];
      return v0 + (v1 - v0) * (h - h0) / (h1 - h0);
    }
  }
  return points[count - 1].second;
}

QRectF centred(QPointF centre, double width, double height) {
  return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

QRectF lerpRect(const QRectF& a, const QRectF& b, double t) {
  return QRectF(a.left() + (b.left() - a.left()) * t, a.top() + (b.top() - a.top()) * t,
                a.width() + (b.width() - a.width()) * t,
                a.height() + (b.height() - a.height()) * t);
}

}  // namespace

double HalcyMenuMotion::kickAmplitude(double height) {
  static constexpr std::pair<double, double> points[] = {{62, 0.814},  {104, 0.814}, {146, 1.0},
                                                         {188, 1.488}, {230, 1.628}, {272, 1.61},
                                                         {356, 1.563}, {440, 1.481}};
  return lookUp(points, std::size(points), height);
}

double HalcyMenuMotion::closeGainAt(double height) {
  static constexpr std::pair<double, double> points[] = {
      {62, 0.814}, {104, 0.814}, {146, 1.0}, {230, 1.644}, {440, 1.61}};
  return lookUp(points, std::size(points), height);
}

double HalcyMenuMotion::followGainAt(double height) {
  static constexpr std::pair<double, double> points[] = {
      {62, 0.814}, {104, 0.814}, {146, 1.0}, {230, 1.488}, {440, 1.777}};
  return lookUp(points, std::size(points), height);
}

HalcyMenuPlacement HalcyMenuMotion::place(QSizeF overlay, QRectF source, QMarginsF insets,
                                          QSizeF menu) {
  const double w = menu.width();
  const double h = menu.height();
  const bool downward =
      source.center().y() <= (insets.top() + overlay.height() - insets.bottom()) / 2;
  double left = source.center().x() - w / 2;
  if (left < insets.left() + 8 || left + w > overlay.width() - insets.right() - 8)
    left = source.center().x() >= overlay.width() / 2 ? source.right() - w : source.left();
  left = std::max(insets.left(), std::min(left, overlay.width() - insets.right() - w));
  // The menu covers its source, growing away from the edge it starts on.
  double top = downward ? source.top() : source.bottom() - h;
  top = std::max(insets.top(), std::min(top, overlay.height() - insets.bottom() - h));
  return {downward, QRectF(left, top, w, h), QPointF()};
}

HalcyMenuPlacement HalcyMenuMotion::placeAttached(const HalcyMenuAttachment& attachment,
                                                  QSizeF overlay, QMarginsF insets, QSizeF menu) {
  const QRectF p = attachment.previewRect;
  const double w = menu.width();
  const double h = menu.height();
  const double margin = attachment.margin;
  const double gap = attachment.gap;
  const double topLimit = insets.top() + margin;
  const double bottomLimit = overlay.height() - insets.bottom() - margin;
  const double top = p.top() - attachment.headroom;
  bool below = true;
  double dy = 0;
  if (top >= topLimit && p.bottom() + gap + h <= bottomLimit) {
    below = true;
  } else if (top - gap - h < topLimit || p.bottom() > bottomLimit) {
    below = true;
    dy = std::min(bottomLimit - (p.bottom() + gap + h), 0.0);
    // The preview never rises above the top limit; the menu then overlaps it at the bottom.
    if (top + dy < topLimit) dy = topLimit - top;
  } else {
    below = false;
  }
  const double right = overlay.width() - insets.right() - margin;
  double dx = p.right() > right ? right - p.right() : 0;
  if (p.left() + dx < insets.left() + margin) dx = insets.left() + margin - p.left();
  const QRectF shifted = p.translated(dx, dy);
  double left = shifted.center().x() - w / 2;
  if (left < insets.left() + 8 || left + w > overlay.width() - insets.right() - 8)
    left = shifted.center().x() >= overlay.width() / 2 ? shifted.right() - w : shifted.left();
  left = std::max(insets.left() + margin, std::min(left, right - w));
  const double menuTop = below ? std::min(shifted.bottom() + gap, bottomLimit - h)
                               : shifted.top() - attachment.headroom - gap - h;
  return {below, QRectF(left, menuTop, w, h), QPointF(dx, dy)};
}

double HalcyMenuMotion::cap() const {
  return std::max(62.0, std::min(_overlaySize.height() - _insets.top() - _insets.bottom(),
                                 _tuning->metrics.maxHeight));
}

double HalcyMenuMotion::visibleRoot(const HalcyMenuLayout& layout) const {
  return std::min(layout.height, cap());
}

void HalcyMenuMotion::rebuildRoot(bool reversed) {
  _root = _rootBuilder(reversed);
  _reversed = reversed;
}

void HalcyMenuMotion::placeAt(double scale) {
  _sourceScale = scale;
  _scaledSourceRect =
      centred(_sourceRect.center(), _sourceRect.width() * scale, _sourceRect.height() * scale);
  const double h = visibleRoot(*_root);
  const QSizeF size(_tuning->menuWidth, h);
  HalcyMenuPlacement placement;
  if (_attachment) {
    placement = placeAttached(*_attachment, _overlaySize, _insets, size);
    _attachmentShift = placement.shift;
  } else {
    placement = place(_overlaySize, _scaledSourceRect, _insets, size);
    _attachmentShift = QPointF();
  }
  _menuLeft = placement.rect.left();
  _downward = placement.downward;
  _anchorY = _downward ? placement.rect.top() : placement.rect.bottom();
  // A menu that opens upwards lists its entries bottom-up.
  if (!_downward != _reversed) rebuildRoot(!_downward);
  _rootHeight.snap(now(), h);
  _kickAmplitude = kickAmplitude(h);
  _closeGain = closeGainAt(h);
  _followGain = followGainAt(h);
}

void HalcyMenuMotion::relayout(std::optional<HalcyMenuAttachment> attachment, QSizeF overlaySize,
                               QRectF sourceRect, QMarginsF insets) {
  bump();
  if (_phase != Phase::idle) return;
  _attachment = std::move(attachment);
  _overlaySize = overlaySize;
  _sourceRect = sourceRect;
  _insets = insets;
  _sourceHeight = sourceRect.height();
  _press.setSize(sourceRect.size());
  rebuildRoot(_reversed);
  const double t = now();
  _rootHeight.snap(t, visibleRoot(*_root));
  placeAt(_press.scale(t));
}

void HalcyMenuMotion::updateLayout(bool animate, double now) {
  bump();
  runAdvance(now);
  rebuildRoot(_reversed);
  if (_highlightRow && *_highlightRow >= static_cast<int>(_root->targets.size())) {
    // The old row has no target any more, so there is nothing to report.
    _highlightRow.reset();
    _highlightCard = 0;
  }
  const double h = visibleRoot(*_root);
  if (_phase != Phase::idle && animate) {
    const double target = _rootHeight.target();
    const bool same = std::abs(h - target) < 1e-6;
    const bool grows = h > target;
    if (_pendingLayoutGeneration >= 0 &&
        static_cast<std::uint64_t>(_pendingLayoutGeneration) == _layoutGeneration) {
      if (same) {
        ++_layoutGeneration;
        return;
      }
      if (grows == _pendingGrows) {
        _pendingHeight = h;
        return;
      }
    }
    if (same) return;
    const auto generation = ++_layoutGeneration;
    _pendingLayoutGeneration = static_cast<std::int64_t>(generation);
    _pendingHeight = h;
    _pendingGrows = grows;
    _timeline.insert(
        [this, generation](double s) {
          if (_layoutGeneration != generation) return;
          _pendingLayoutGeneration = -1;
          _rootHeight.retarget(s, _pendingHeight,
                               _pendingGrows ? _tuning->growSpring : _tuning->shrinkSpring);
        },
        now + (grows ? _tuning->growDelay : _tuning->shrinkDelay));
    return;
  }
  ++_layoutGeneration;
  _rootHeight.snap(this->now(), h);
  if (_phase == Phase::idle) placeAt(_press.scale(this->now()));
}

QRectF HalcyMenuMotion::frameAt(double t) const {
  const double height = _rootHeight.value(t);
  double top = _downward ? _anchorY : _anchorY - height;
  top = std::max(_insets.top(), std::min(top, _overlaySize.height() - _insets.bottom() - height));
  return QRectF(_menuLeft, top, _tuning->menuWidth, height);
}

HalcyMenuMotion::Flex HalcyMenuMotion::flexAt(double t) const {
  const double sx = _flexScaleX.value(t);
  const double sy = _flexScaleY.value(t);
  const double dx = _flexDriftX.value(t);
  const double dy = _flexDriftY.value(t);
  if (sx == 1 && sy == 1 && dx == 0 && dy == 0) return {};
  const QRectF frame = menu();
  Flex flex;
  flex.heightDelta = frame.height() * (sy - 1);
  flex.widthDelta = frame.width() * (sx - 1);
  // The edge at the source stays put; the menu stretches away from it.
  flex.shift = QPointF(dx, dy + direction() * flex.heightDelta / 2);
  return flex;
}

double HalcyMenuMotion::openingRadius(double t) const {
  const double final = std::min(frameAt(t).height() / 2, _tuning->cornerRadius);
  return _startRadius + (final - _startRadius) * _radius.value(t);
}

double HalcyMenuMotion::closingRadius(double p) const {
  if (std::abs(_progressAtClose) < 0.001) return 125;
  return (_radiusAtClose - 125) * p / _progressAtClose + 125;
}

double HalcyMenuMotion::localRadius(double p, double h) const {
  const double r = _phase == Phase::closing ? closingRadius(p) : openingRadius(now());
  return std::clamp(r, 0.0, std::min(h / 2, 125.0));
}

HalcyMenuBlob HalcyMenuMotion::blobFor(QRectF rect, bool flexed) const {
  const double p = progress();
  const Flex f = flexed ? flexAt(now()) : Flex{};
  const QPointF source = _sourceRect.center();
  if (_attachment) {
    const QSizeF startSize = HalcyMenuAttachment::blobSize(_sourceRect.size(), menu().height());
    const QRectF start = centred(source, startSize.width(), startSize.height());
    const QRectF target = centred(rect.center() + f.shift, rect.width() + f.widthDelta,
                                  rect.height() + f.heightDelta);
    const QRectF now = lerpRect(start, target, p);
    const double s =
        rect.width() > 0 ? ((rect.width() - start.width()) * p + start.width()) / rect.width() : 1;
    const double r0 = std::min(start.width(), start.height());
    const double radius =
        std::clamp(r0 / 2 + (std::min(rect.height() / 2, _tuning->cornerRadius) - r0 / 2) *
                                std::clamp(p, 0.0, 1.0),
                   0.0, std::min(now.width(), now.height()) / 2);
    const QSizeF size =
        s > 0 ? QSizeF(rect.width(), ((rect.height() - start.height()) * p + start.height()) / s)
              : rect.size();
    return {now, radius, s, size};
  }
  const double k = _sourceHeight * 0.5 / std::max(rect.width(), rect.height());
  const double a = k + (1 - k) * p;
  const QPointF centre =
      source + (rect.center() - source) * p + f.shift + QPointF(0, direction() * _kick1.x);
  const double h = rect.width() + (rect.height() - rect.width()) * p;
  const QRectF blob = centred(centre, rect.width() * a + f.widthDelta, h * a + f.heightDelta);
  return {blob, localRadius(p, h) * a, a, QSizeF(rect.width(), h)};
}

HalcyMenuBlob HalcyMenuMotion::buttonBlob() const {
  const double p = progress();
  const double s0 = sourceScaleAt(now());
  const QPointF source = _sourceRect.center();
  const QPointF centre = source + (menu().center() - source) * (_tuning->buttonDrift * p) +
                         QPointF(0, direction() * _kick2.x);
  // The button shrinks to a quarter and drifts a quarter of the way towards the menu.
  const double s = s0 + (_tuning->buttonScale - s0) * p;
  const QRectF rect = centred(centre, _sourceRect.width() * s, _sourceRect.height() * s);
  return {rect, std::min(rect.width(), rect.height()) / 2, s, _sourceRect.size()};
}

std::optional<std::pair<QRectF, QRectF>> HalcyMenuMotion::stretch() const {
  if (flexAt(now()).isZero()) return std::nullopt;
  const QRectF frame = menu();
  const QRectF unflexed = blobFor(frame, false).rect;
  if (!(unflexed.width() > 0) || !(unflexed.height() > 0)) return std::nullopt;
  return std::make_pair(unflexed, blobFor(frame).rect);
}

QPointF HalcyMenuMotion::contentStretch() const {
  const auto s = stretch();
  if (!s) return {1, 1};
  return {s->second.width() / s->first.width(), s->second.height() / s->first.height()};
}

QPointF HalcyMenuMotion::unflexed(QPointF point) const {
  const auto s = stretch();
  if (!s) return point;
  const QRectF& u = s->first;
  const QRectF& f = s->second;
  return {u.left() + (point.x() - f.left()) * u.width() / f.width(),
          u.top() + (point.y() - f.top()) * u.height() / f.height()};
}

double HalcyMenuMotion::relativeKick() const {
  const double height = menu().height();
  return height > 0 ? _kick1.x / height : 0;
}

double HalcyMenuMotion::contentScaleOf(const HalcyMenuBlob& blob) const {
  return blob.scale + _tuning->kickScale * relativeKick();
}

double HalcyMenuMotion::contentScale() const {
  return contentScaleOf(rootBlob());
}

QRectF HalcyMenuMotion::contentRectUnflexed() const {
  const QRectF m = menu();
  const HalcyMenuBlob b = blobFor(m, false);
  const double c = contentScaleOf(b);
  const double w = m.width() * c;
  const double h = m.height() * c;
  if (m.width() >= m.height()) return centred(b.rect.center(), w, h);
  // Tall content hangs from the blob's top edge and is revealed downwards.
  return QRectF(b.rect.center().x() - w / 2, b.rect.top(), w, h);
}

QRectF HalcyMenuMotion::contentRect() const {
  const QRectF u = contentRectUnflexed();
  const auto s = stretch();
  if (!s) return u;
  const QRectF& unflexedRect = s->first;
  const QRectF& flexedRect = s->second;
  const double sx = flexedRect.width() / unflexedRect.width();
  const double sy = flexedRect.height() / unflexedRect.height();
  return QRectF(flexedRect.left() + (u.left() - unflexedRect.left()) * sx,
                flexedRect.top() + (u.top() - unflexedRect.top()) * sy, u.width() * sx,
                u.height() * sy);
}

double HalcyMenuMotion::contentBlur() const {
  return std::max(
      0.0, (1 - progress()) * _tuning->blurPerProgress + _tuning->blurPerKick * relativeKick());
}

std::vector<HalcyMenuCard> HalcyMenuMotion::cards() const {
  return {HalcyMenuCard{_root, QRectF(0, 0, _tuning->menuWidth, _root->height), 1}};
}

HalcyGlassOutlinePtr HalcyMenuMotion::silhouetteFor(bool optics) {
  if (_phase == Phase::idle) return nullptr;
  const HalcyMenuBlob menuBlob = rootBlob();
  if (_attachment) return halcyGlassContainerOutline({menuBlob.rrect()}, optics);
  const HalcyMenuBlob button = buttonBlob();
  const double r = fusionRadius();
  HalcyGlassOutlinePtr outline;
  if (r >= 1) outline = _fusion->outline(menuBlob.rrect(), button.rrect(), optics, r);
  if (!outline) outline = halcyGlassContainerOutline({menuBlob.rrect(), button.rrect()}, optics);
  if (optics) _opticsWanted = true;
  prefetchSilhouette();
  return outline;
}

void HalcyMenuMotion::prefetchSilhouette() {
  if (!_fusion->prefetches() || !framePeriod || !frameTime || !(*framePeriod > 0)) return;
  const double t = _timeline.time();
  if (_lastPrefetch == t) return;
  _lastPrefetch = t;
  const double period = *framePeriod;
  // The first frame on the display's grid after t.
  double next = *frameTime + std::floor((t - *frameTime) / period + 1) * period;
  if (next <= t) next += period;
  for (int i = 0; i < 3; ++i) prefetchAt(next + i * period);
}

void HalcyMenuMotion::prefetchAt(double t) {
  const Kick kick1 = _kick1;
  const Kick kick2 = _kick2;
  const double lastSample = _lastSample;
  const auto steps = _kickSteps;
  struct Restore {
    HalcyMenuMotion& motion;
    Kick kick1, kick2;
    double lastSample;
    std::uint64_t steps;
    ~Restore() {
      motion._samplingOverride.reset();
      motion._kick1 = kick1;
      motion._kick2 = kick2;
      motion._lastSample = lastSample;
      motion._kickSteps = steps;
    }
  } restore{*this, kick1, kick2, lastSample, steps};
  sample(t);
  _samplingOverride = t;
  const double r = _fusions.radiusAt(t);
  if (r >= 1) _fusion->prefetch(rootBlob().rrect(), buttonBlob().rrect(), _opticsWanted, r);
}

}  // namespace halcy

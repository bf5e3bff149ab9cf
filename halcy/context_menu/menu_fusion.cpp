#include "halcy/context_menu/menu_fusion.h"

#include "halcy/context_menu/menu_silhouette.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcy {

QRectF HalcyMenuBlob::localRect() const {
  QRectF local(QPointF(), size);
  local.moveCenter(rect.center());
  return local;
}

QSizeF HalcyMenuAttachment::fitPreview(QSizeF overlay, QMarginsF insets, QSizeF preview) {
  if (preview.width() <= 0 || preview.height() <= 0) return preview;
  const double width = std::max(overlay.width() - insets.left() - insets.right() - 32, 0.0);
  const double height = std::max(overlay.height() - insets.top() - insets.bottom() - 32, 0.0);
  const double scale = std::min({width / preview.width(), height / preview.height(), 1.0});
  return preview * scale;
}

QSizeF HalcyMenuAttachment::blobSize(QSizeF size, double height) {
  return QSizeF(0.4 * std::min(size.width(), height), 0.4 * std::min(size.width(), size.height()));
}

std::size_t qHash(const HalcyMenuAttachment& attachment, std::size_t seed) {
  const QRectF& s = attachment.sourceRect;
  const QRectF& p = attachment.previewRect;
  return qHashMulti(seed, s.x(), s.y(), s.width(), s.height(), p.x(), p.y(), p.width(), p.height(),
                    attachment.gap);
}

double HalcyFusionTurns::radiusAt(double time) const {
  double value = 0;
  for (const Turn& turn : _turns)
    value = std::max(value, _envelope(turn.opening, time - turn.start));
  if (value < 0.2) return 0;
  return std::min(value, 20.0);
}

bool HalcyFusionTurns::endedAt(double time) {
  std::erase_if(_turns, [&](const Turn& turn) { return _ended(turn.opening, time - turn.start); });
  return _turns.empty();
}

HalcyMenuFusion::HalcyMenuFusion(HalcyFusionPool* pool)
    : _pool(pool ? *pool : HalcyFusionPool::process()) {}

HalcyMenuFusion::~HalcyMenuFusion() {
  // Nothing computed for this cache is handed to anyone after it has gone (not virtual here:
  // a subclass has already gone).
  HalcyMenuFusion::settle();
}

bool HalcyMenuFusion::prefetches() const {
  return _pool.supported();
}

double HalcyMenuFusion::stepOf(double radius) {
  return std::clamp(radius / 3, 2.0, 6.0);
}

int HalcyMenuFusion::reachOf(double radius) {
  // No kernel for a radius that is not a positive number; never past what an int holds.
  if (!(radius > 0) || !std::isfinite(radius)) return 0;
  const double reach = std::ceil(3 * radius / stepOf(radius) - 1e-9);
  return static_cast<int>(std::min(reach, static_cast<double>(std::numeric_limits<int>::max())));
}

bool HalcyMenuFusion::sameGrid(double radius1, double radius2) {
  return (stepOf(radius1) < 4) == (stepOf(radius2) < 4) && reachOf(radius1) == reachOf(radius2);
}

void HalcyMenuFusion::writeKey(HalcyFusionKey& key, const HalcyRoundedRect& a,
                               const HalcyRoundedRect& b, bool optics, double radius) {
  key = {a.left, a.top,   a.right,  a.bottom,    a.topLeft.x, b.left,
         b.top,  b.right, b.bottom, b.topLeft.x, radius,      optics ? 1.0 : 0.0};
}

HalcyGlassOutlinePtr HalcyMenuFusion::outline(const HalcyRoundedRect& a, const HalcyRoundedRect& b,
                                              bool optics, double radius) {
  if (!halcyMenuSilhouetteFits(a, b, radius)) return nullptr;
  if (_cached && a == _lastA && b == _lastB && radius == _lastRadius && (_hasOptics || !optics)) {
    return _cached;
  }
  _lastA = a;
  _lastB = b;
  _lastRadius = radius;
  writeKey(_key, a, b, optics, radius);
  std::optional<HalcyGlassOutlineParts> taken;
  if (_pool.supported()) taken = _pool.take(_key);
  _hasOptics = taken ? (taken->samples && !taken->samples->empty()) : optics;
  const HalcyGlassOutlineParts parts =
      taken ? std::move(*taken) : halcyMenuSilhouetteParts(a, b, optics, radius);
  _cached = halcyGlassOutlineFromParts(parts);
  return _cached;
}

void HalcyMenuFusion::prefetch(const HalcyRoundedRect& a, const HalcyRoundedRect& b, bool optics,
                               double radius) {
  if (!_pool.supported() || !halcyMenuSilhouetteFits(a, b, radius)) return;
  _prefetched = true;
  HalcyFusionKey key;
  writeKey(key, a, b, optics, radius);
  _pool.request(key, this);
}

void HalcyMenuFusion::settle() {
  if (!_prefetched) return;
  _prefetched = false;
  _pool.reset(this);
}

}  // namespace halcy

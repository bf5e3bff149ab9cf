#include "halcy/live/live_clipper.h"

namespace halcy {

HalcyLiveClipper::HalcyLiveClipper(QQuickItem* parent)
    : HalcyLiveItem(parent), _frame(new QQuickItem(this)), _content(new QQuickItem(_frame)) {
  _frame->setClip(true);
}

HalcyLiveClipper::~HalcyLiveClipper() {
  _binding.bindLive(nullptr, {}, false);
}

void HalcyLiveClipper::setClipper(std::function<QRectF(QSizeF)> clip, HalcyListenable* listenable,
                                  std::function<double()> select) {
  _clip = std::move(clip);
  _binding.bindLive(nullptr, {}, false);
  _changes.reset();
  if (listenable && select) {
    _changes = std::make_unique<HalcyChanges<double>>(*listenable, std::move(select));
  }
  // A new clipper always reclips; afterwards only selected-value changes do.
  _binding.bindLive(_changes.get(), [this] { reclip(); });
}

void HalcyLiveClipper::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyLiveItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) reclip();
}

void HalcyLiveClipper::reclip() {
  const QRectF clip = _clip ? _clip(size()) : QRectF(QPointF(0, 0), size());
  ++_reclips;
  // The frame is the clip; the content keeps its place in the clipper's coordinates.
  _frame->setPosition(clip.topLeft());
  _frame->setSize(clip.size());
  _content->setPosition(-clip.topLeft());
  _content->setSize(size());
}

}  // namespace halcy

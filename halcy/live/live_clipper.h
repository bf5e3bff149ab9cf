#pragma once

#include "halcy/live/frame_sync.h"
#include "halcy/live/live_item.h"

#include <QRectF>

#include <functional>
#include <memory>

namespace halcy {

// Clips its content to a rectangle built from its size; it reclips only when a selected value
// of a listenable changes (or the size does). Qt Quick clips to rectangles only.
class HalcyLiveClipper : public HalcyLiveItem {
  Q_OBJECT

 public:
  explicit HalcyLiveClipper(QQuickItem* parent = nullptr);
  ~HalcyLiveClipper() override;

  // The clip is clip(size); reclips when select() changes on a notification of listenable.
  void setClipper(std::function<QRectF(QSizeF)> clip, HalcyListenable* listenable,
                  std::function<double()> select);
  QQuickItem* content() const { return _content; }
  int reclips() const { return _reclips; }

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void reclip();

  QQuickItem* _frame;
  QQuickItem* _content;
  std::function<QRectF(QSizeF)> _clip;
  std::unique_ptr<HalcyChanges<double>> _changes;
  int _reclips = 0;
};

}  // namespace halcy

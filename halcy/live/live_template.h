#pragma once

#include "halcy/live/live_item.h"

#include <QVariantMap>

#include <functional>

namespace halcy {

// An item whose own properties (opacity, scale, …) a builder gives on every notification of a
// frame sync; each is written only when it differs, so nothing is rebuilt.
class HalcyLiveTemplate : public HalcyLiveItem {
  Q_OBJECT

 public:
  explicit HalcyLiveTemplate(QQuickItem* parent = nullptr);

  // Swapping the sync moves the listener from the old one to the new one.
  void bind(HalcyListenable* sync, std::function<QVariantMap()> builder);
  int writes() const { return _writes; }

 private:
  void applyTemplate(const QVariantMap& properties);

  int _writes = 0;
};

}  // namespace halcy

#include "halcy/live/live_semantics.h"

namespace halcy {

HalcyLiveSemantics::HalcyLiveSemantics(QQuickItem* parent) : HalcyLiveItem(parent) {}

void HalcyLiveSemantics::bind(HalcyListenable* notifier,
                              std::function<HalcySemanticsProperties()> properties) {
  _binding.bindLive(notifier,
                    [this, properties = std::move(properties)] { setProperties(properties()); });
}

void HalcyLiveSemantics::setProperties(const HalcySemanticsProperties& properties) {
  if (properties == _properties) return;
  _properties = properties;
  ++_updates;
  Q_EMIT semanticsChanged();
}

HalcyLiveApart::HalcyLiveApart(QQuickItem* parent) : HalcyLiveItem(parent) {}

void HalcyLiveApart::bind(HalcyListenable* listenable, std::function<bool()> apart) {
  _binding.bindLive(listenable, [this, apart = std::move(apart)] { setApart(apart()); });
}

void HalcyLiveApart::setApart(bool apart) {
  if (apart == _apart) return;
  _apart = apart;
  if (QObject* layer = halcyItemLayer(this)) layer->setProperty("enabled", apart);
  requestRepaint();
}

bool HalcyLiveApart::hasOwnLayer() const {
  QObject* layer = halcyItemLayer(this);
  return layer && layer->property("enabled").toBool();
}

}  // namespace halcy

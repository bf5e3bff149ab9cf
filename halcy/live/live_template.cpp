#include "halcy/live/live_template.h"

namespace halcy {

HalcyLiveTemplate::HalcyLiveTemplate(QQuickItem* parent) : HalcyLiveItem(parent) {}

void HalcyLiveTemplate::bind(HalcyListenable* sync, std::function<QVariantMap()> builder) {
  _binding.bindLive(sync, [this, builder = std::move(builder)] {
    if (builder) applyTemplate(builder());
  });
}

void HalcyLiveTemplate::applyTemplate(const QVariantMap& properties) {
  for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
    const QByteArray name = it.key().toUtf8();
    if (property(name.constData()) == it.value()) continue;
    setProperty(name.constData(), it.value());
    ++_writes;
  }
}

}  // namespace halcy

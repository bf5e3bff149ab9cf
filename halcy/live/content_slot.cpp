#include "halcy/live/content_slot.h"

namespace halcy {

HalcyContentSlot::HalcyContentSlot(QQuickItem* host, QQuickItem* content)
    : _host(host), _content(content) {
  _content->setParent(host);
  _content->setParentItem(host);
  fit();
}

QQmlListProperty<QObject> HalcyContentSlot::data() const {
  // Every item's "data" is the list QML fills with children; read through the meta-object.
  return _content->property("data").value<QQmlListProperty<QObject>>();
}

void HalcyContentSlot::fit() {
  if (_content) _content->setSize(_host->size());
}

void HalcyContentSlot::replace(QQuickItem* replacement) {
  QQuickItem* old = _content;
  replacement->setParent(_host);
  replacement->setParentItem(_host);
  if (old) {
    replacement->setZ(old->z());
    for (QQuickItem* child : old->childItems()) child->setParentItem(replacement);
    for (QObject* child : old->children()) child->setParent(replacement);
  }
  _content = replacement;
  fit();
  if (old) {
    // Later, not now: QML may still hold the old item's data list while it builds.
    old->setParentItem(nullptr);
    old->deleteLater();
  }
}

}  // namespace halcy

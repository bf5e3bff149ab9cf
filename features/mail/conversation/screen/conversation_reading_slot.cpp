#include "features/mail/conversation/screen/conversation_reading_slot.h"

#include <QtQml/qqml.h>
#include <QMetaEnum>

#include <algorithm>

namespace lyrette {

namespace {

QMetaEnum parts() {
  return QMetaEnum::fromType<ConversationReadingOrder>();
}

}  // namespace

QString readingOrderText(ConversationReadingOrder part) {
  return QStringLiteral("ConversationReadingOrder.") +
         QString::fromLatin1(parts().valueToKey(int(part)));
}

ConversationReadingSlot::ConversationReadingSlot(QObject* attachee)
    : QObject(attachee), _item(qobject_cast<QQuickItem*>(attachee)) {
  if (_item) connect(_item, &QQuickItem::parentChanged, this, &ConversationReadingSlot::_order);
}

ConversationReadingSlot* ConversationReadingSlot::qmlAttachedProperties(QObject* attachee) {
  return new ConversationReadingSlot(attachee);
}

ConversationReadingSlot* ConversationReadingSlot::of(QQuickItem* item) {
  auto* slot = qobject_cast<ConversationReadingSlot*>(
      qmlAttachedPropertiesObject<ConversationReadingSlot>(item, false));
  return slot && slot->_placed ? slot : nullptr;
}

void ConversationReadingSlot::setPosition(ConversationReadingOrder position) {
  const bool changed = position != _position;
  _position = position;
  _placed = true;
  if (changed) Q_EMIT positionChanged();
  _order();
}

QString ConversationReadingSlot::part() const {
  return QString::fromLatin1(parts().valueToKey(int(_position)));
}

void ConversationReadingSlot::setPart(const QString& name) {
  bool known = false;
  const int value = parts().keyToValue(name.toLatin1().constData(), &known);
  if (known) setPosition(ConversationReadingOrder(value));
}

void ConversationReadingSlot::_order() {
  QQuickItem* parent = _item ? _item->parentItem() : nullptr;
  if (!parent || !_placed) return;
  QList<QQuickItem*> placed;
  for (QQuickItem* child : parent->childItems())
    if (of(child)) placed.append(child);
  std::stable_sort(placed.begin(), placed.end(),
                   [](QQuickItem* a, QQuickItem* b) { return of(a)->key() < of(b)->key(); });
  for (qsizetype i = 1; i < placed.size(); ++i) placed.at(i)->stackAfter(placed.at(i - 1));
}

}  // namespace lyrette

#pragma once

#include "features/mail/conversation/data/conversation_state.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

// "ConversationReadingOrder." and the value's name.
QString readingOrderText(ConversationReadingOrder part);

// Puts a part of the conversation screen at its reading position, attached to the part's
// item: items placed under one parent keep their places among the parent's children in the
// order of their keys, which is the order in which screen readers (and Tab) meet them.
// Painting follows z, so it stays as it was.
class ConversationReadingSlot : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Attached to the parts of the conversation screen")
  QML_ATTACHED(ConversationReadingSlot)
  // The position by its name: "back", "capsule", "thread", "latest" or "field".
  Q_PROPERTY(QString part READ part WRITE setPart NOTIFY positionChanged)
  // The ordinal sort key: the position's index.
  Q_PROPERTY(int key READ key NOTIFY positionChanged)

 public:
  explicit ConversationReadingSlot(QObject* attachee = nullptr);

  static ConversationReadingSlot* qmlAttachedProperties(QObject* attachee);
  // The slot of an item that was placed, else null.
  static ConversationReadingSlot* of(QQuickItem* item);

  ConversationReadingOrder position() const { return _position; }
  void setPosition(ConversationReadingOrder position);
  QString part() const;
  // An unknown name leaves the item where it is.
  void setPart(const QString& name);
  int key() const { return readingPositionOf(_position); }

 Q_SIGNALS:
  void positionChanged();

 private:
  void _order();

  QPointer<QQuickItem> _item;
  ConversationReadingOrder _position = ConversationReadingOrder::thread;
  bool _placed = false;
};

}  // namespace lyrette

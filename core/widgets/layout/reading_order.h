#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

// Puts the child items of a list in the order they show, top to bottom (then start to end):
// Tab and a screen reader follow the item tree, and a list that moves a row up (new activity,
// another sort) or grows from the bottom keeps its delegates where they were made. Used by
// lists whose rows reorder: set container to the list's contentItem.
class ReadingOrder : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* container READ container WRITE setContainer NOTIFY containerChanged)

 public:
  explicit ReadingOrder(QObject* parent = nullptr);

  QQuickItem* container() const { return _container; }
  void setContainer(QQuickItem* container);

  // Restacks the children of container as they show; true when any moved.
  static bool arrange(QQuickItem* container);

 Q_SIGNALS:
  void containerChanged();

 private:
  void watchChildren();
  void arrangeLater();

  QPointer<QQuickItem> _container;
  bool _pending = false;
};

}  // namespace lyrette

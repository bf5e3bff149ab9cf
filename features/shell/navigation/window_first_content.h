#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QQuickItem>

namespace lyrette {

// Whether the window this item is in has drawn its first content (halcy::HalcyFirstContent):
// what a start may make only after its first rows.
class WindowFirstContent : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

 public:
  using QQuickItem::QQuickItem;

  bool shown() const { return _shown; }

 Q_SIGNALS:
  void shownChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void follow(QQuickWindow* window);
  void setShown(bool shown);

  bool _shown = false;
  QMetaObject::Connection _watch;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>

#include <optional>

namespace lyrette {

// Tells its owner the size of its one child, once per distinct size and after the frame that
// laid it out; nothing when it left the window before that frame ended. It takes the child's
// size as its own.
class ReportSize : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit ReportSize(QQuickItem* parent = nullptr);

 Q_SIGNALS:
  void sizeReported(QSizeF size);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void watch(QQuickItem* child);
  void measured();

  QPointer<QQuickItem> _child;
  std::optional<QSizeF> _reported;
  QMetaObject::Connection _pending;
  std::vector<QMetaObject::Connection> _watching;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

class MailRowItem;

// Names the pin mark a mail row (its parent) draws, for assistive technology: while the row is
// pinned it holds a child named "pinMark", at the row's pin box, that is read out as the pinned
// label. It follows the row from C++: a list builds many rows and few are pinned, so an
// unpinned row pays for no bindings, no accessible object and no texts.
class MailRowPinMark : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MailRowPinMark(QQuickItem* parent = nullptr);

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void attach();
  void follow();

  QPointer<MailRowItem> _row;
  QMetaObject::Connection _face;
  QMetaObject::Connection _boxes;
  QPointer<QQuickItem> _mark;
};

}  // namespace lyrette

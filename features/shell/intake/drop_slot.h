#pragma once

#include "features/shell/intake/drop_slot_model.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

// The drop slot's state: on every new hover over the window it asks where a brought link
// would land and puts its overlay entry on top of the window's root item, above pages,
// sheets and toasts. The entry stays there after the hover ends and follows the model.
// In place it renders nothing.
class DropSlotState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::DropSlotModel* model READ model CONSTANT)
  // The card's layer; set once by the view.
  Q_PROPERTY(QQuickItem* entry READ entry WRITE setEntry NOTIFY entryChanged)

 public:
  explicit DropSlotState(QQuickItem* parent = nullptr);
  ~DropSlotState() override;

  DropSlotModel* model() const { return _model.get(); }
  QQuickItem* entry() const { return _entry; }
  void setEntry(QQuickItem* entry);
  bool isInserted() const;

 Q_SIGNALS:
  void entryChanged();

 protected:
  void componentComplete() override;

 private:
  void _hoverStep();
  void _insert();
  void _followWindow();

  std::unique_ptr<DropSlotModel> _model;
  QPointer<QQuickItem> _entry;
  QPointer<QQuickWindow> _followed;
  std::vector<QMetaObject::Connection> _windowConnections;
};

}  // namespace lyrette

#pragma once

#include "features/shell/navigation/space_navigator.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>

namespace lyrette {

// What a space's root view shares: it follows its space's navigator and forwards the three
// impulses while it lives. Owned by the root view, so nothing reaches a view that is gone.
class SpaceRoot : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(
      lyrette::SpaceNavigator* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
 public:
  explicit SpaceRoot(QObject* parent = nullptr) : QObject(parent) {}
  ~SpaceRoot() override;

  SpaceNavigator* navigator() const { return _navigator; }
  // The same navigator again changes nothing; another moves the three subscriptions.
  void setNavigator(SpaceNavigator* navigator);

 Q_SIGNALS:
  void navigatorChanged();
  void rootReselected();
  void refreshRequested();
  void searchRequested();

 private:
  void unsubscribe();

  QPointer<SpaceNavigator> _navigator;
  std::array<QMetaObject::Connection, 3> _subscriptions;
};

}  // namespace lyrette

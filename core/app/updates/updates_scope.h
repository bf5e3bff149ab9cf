#pragma once

#include "core/app/updates/updates_state_controller.h"
#include "core/scopes/scope_attached.h"
#include "core/scopes/scope_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace lyrette {

class UpdatesScopeAttached;

// Hands the process's updates controller to the views below (the about page's updates row).
// The app root sets the controller from the Dependencies record. Views follow the state
// through `UpdatesScope.state` and reach the controller through `UpdatesScope.controller`.
class UpdatesScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(UpdatesScopeAttached)
  Q_PROPERTY(lyrette::UpdatesStateController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)
  Q_PROPERTY(lyrette::UpdatesState state READ state NOTIFY stateChanged)

 public:
  explicit UpdatesScope(QQuickItem* parent = nullptr);

  UpdatesStateController* controller() const { return _controller.get(); }
  void setController(UpdatesStateController* controller);
  UpdatesState state() const { return controller() ? controller()->state() : UpdatesState{}; }

  // The scope error naming UpdatesScope when none (or none with a controller) is above context.
  static UpdatesState stateOf(const QQuickItem* context);
  static UpdatesStateController& controllerOf(const QQuickItem* context);

  static UpdatesScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void controllerChanged();
  // The state changed by equality, or the controller was replaced.
  void stateChanged();

 private:
  ScopeController<UpdatesStateController> _controller;
};

// `UpdatesScope.state` and `UpdatesScope.controller` for any item (the initial state and null
// outside a scope).
class UpdatesScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  LYRETTE_SCOPE_ATTACHED_PROPERTIES(lyrette::UpdatesStateController, lyrette::UpdatesState)

 public:
  explicit UpdatesScopeAttached(QQuickItem* item);
};

}  // namespace lyrette

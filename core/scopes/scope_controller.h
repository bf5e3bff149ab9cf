#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace lyrette {

// The controller a scope is handed from outside (the app root sets it): held weakly, with one
// of its signals forwarded to the scope while it is set. A member of the scope, so the
// forwarding ends in the scope's own destructor, before its base classes go: a signal sent
// while the scope is being torn down never reaches a half-destroyed object.
template <typename Controller>
class ScopeController {
 public:
  ScopeController() = default;
  ScopeController(const ScopeController&) = delete;
  ScopeController& operator=(const ScopeController&) = delete;
  ~ScopeController() { QObject::disconnect(_connection); }

  Controller* get() const { return _controller; }

  // Holds controller (may be null) and forwards its signal `from` to scope's signal `to`.
  // False, with nothing changed, when that controller is already held.
  template <typename Scope, typename From, typename To>
  bool set(Controller* controller, Scope* scope, From from, To to) {
    if (_controller == controller) return false;
    QObject::disconnect(_connection);
    _controller = controller;
    if (controller) _connection = QObject::connect(controller, from, scope, to);
    return true;
  }

 private:
  QPointer<Controller> _controller;
  QMetaObject::Connection _connection;
};

}  // namespace lyrette

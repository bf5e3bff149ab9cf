#pragma once

#include "core/scopes/scope_attached.h"
#include "features/invites/controllers/invite_accept_flow.h"
#include "features/invites/controllers/invites_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>

namespace lyrette {

class InvitesScopeAttached;

// Owns the invites controller for as long as the signed-in shell lives and offers the invites
// operations to the views below. Built under the app's DependencyInherited: when it first
// finds one above itself it creates the controller and starts loading the list.
class InvitesScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(InvitesScopeAttached)
  Q_PROPERTY(lyrette::InvitesStateController* controller READ controller NOTIFY controllerChanged)
  Q_PROPERTY(lyrette::InvitesState state READ state NOTIFY stateChanged)

 public:
  explicit InvitesScope(QQuickItem* parent = nullptr);
  ~InvitesScope() override;

  InvitesStateController* controller() const { return _controller.get(); }
  InvitesState state() const { return _controller ? _controller->state() : InvitesState{}; }

  // The ports of the accept flow; the shell gives them when it mounts the scope.
  void setAcceptPorts(InviteAcceptPorts ports);

  QCoro::Task<std::optional<PendingInvite>> createInvite(std::optional<QString> label,
                                                         std::optional<int> usageLimit);
  QCoro::Task<bool> revokeInvite(QString id);
  QCoro::Task<> refresh();
  // Runs the accept flow for this scope; the sheet context is the card it started from.
  QCoro::Task<bool> acceptWithWelcome(QString token, QPointer<QObject> sheetContext = nullptr);

  // The nearest scope above context; the scope error naming InvitesScope when none.
  static InvitesScope& scopeControllerOf(const QQuickItem* context);
  static InvitesState stateOf(const QQuickItem* context);

  static InvitesScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void controllerChanged();
  void stateChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void _build();
  InvitesStateController& _required() const;

  std::unique_ptr<InvitesStateController> _controller;
  std::optional<InviteAcceptPorts> _ports;
};

class InvitesScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::InvitesState state READ state NOTIFY changed)
  Q_PROPERTY(lyrette::InvitesScope* scope READ scope NOTIFY changed)

 public:
  explicit InvitesScopeAttached(QQuickItem* item);

  InvitesState state() const;
  InvitesScope* scope() const { return ScopeAttached::scope<InvitesScope>(); }

 private:
  InvitesScope* _scope() const { return scope(); }
};

}  // namespace lyrette

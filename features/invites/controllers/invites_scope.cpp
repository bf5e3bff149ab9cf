#include "features/invites/controllers/invites_scope.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_hub.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"

#include <stdexcept>

namespace lyrette {

InvitesScope::InvitesScope(QQuickItem* parent) : QQuickItem(parent) {}

InvitesScope::~InvitesScope() {
  if (_controller) _controller->dispose();
}

void InvitesScope::componentComplete() {
  QQuickItem::componentComplete();
  _build();
}

void InvitesScope::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemParentHasChanged && value.item) _build();
}

void InvitesScope::_build() {
  if (_controller) return;
  auto* root = findScope<DependencyInherited>(this);
  if (!root) return;
  _controller = std::make_unique<InvitesStateController>(root->dependencies()->api.get());
  connect(_controller.get(), &InvitesStateController::stateChanged, this,
          &InvitesScope::stateChanged);
  Q_EMIT controllerChanged();
  Q_EMIT stateChanged();
  detach(_controller->load(), QStringLiteral("InvitesScope"));
}

InvitesStateController& InvitesScope::_required() const {
  if (!_controller) throw std::logic_error("InvitesScope is not under the app's dependencies");
  return *_controller;
}

void InvitesScope::setAcceptPorts(InviteAcceptPorts ports) {
  if (!ports.localizations) {
    // The app language in force, when the shell gives no texts of its own; looked up when
    // asked, since the shell hands its ports over before it joins the app's dependencies.
    ports.localizations = [this]() -> const AppLocalizations& {
      auto& locale = *DependencyInherited::of(this).localeController.get();
      return LocaleHub::catalogFor(locale.value(), locale.platformLocales());
    };
  }
  _ports = std::move(ports);
}

QCoro::Task<std::optional<PendingInvite>> InvitesScope::createInvite(
    std::optional<QString> label, std::optional<int> usageLimit) {
  return _required().create(std::move(label), usageLimit);
}

QCoro::Task<bool> InvitesScope::revokeInvite(QString id) {
  return _required().revoke(std::move(id));
}

QCoro::Task<> InvitesScope::refresh() {
  return _required().refresh();
}

QCoro::Task<bool> InvitesScope::acceptWithWelcome(QString token, QPointer<QObject> sheetContext) {
  if (!_ports) throw std::logic_error("InvitesScope has no accept ports");
  return acceptInviteWithWelcome(this, std::move(token), &_required(), *_ports,
                                 std::move(sheetContext));
}

InvitesScope& InvitesScope::scopeControllerOf(const QQuickItem* context) {
  return scopeOf<InvitesScope>(context);
}

InvitesState InvitesScope::stateOf(const QQuickItem* context) {
  return scopeOf<InvitesScope>(context).state();
}

InvitesScopeAttached* InvitesScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<InvitesScopeAttached>(object);
}

InvitesScopeAttached::InvitesScopeAttached(QQuickItem* item)
    : ScopeAttached(item, InvitesScope::staticMetaObject,
                    {SIGNAL(stateChanged()), SIGNAL(controllerChanged())}) {}

InvitesState InvitesScopeAttached::state() const {
  return _scope() ? _scope()->state() : InvitesState{};
}

}  // namespace lyrette

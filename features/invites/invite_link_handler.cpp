#include "features/invites/invite_link_handler.h"

#include "core/app/links/link_intake.h"
#include "core/di/dependencies.h"
#include "core/di/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "features/invites/invites_scope.h"
#include "features/profile/controllers/profile_scope.h"

namespace lyrette {

InviteLinkHandler::InviteLinkHandler(QQuickItem* parent) : QQuickItem(parent) {}

void InviteLinkHandler::componentComplete() {
  QQuickItem::componentComplete();
  _attach();
}

void InviteLinkHandler::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemParentHasChanged) _attach();
}

void InviteLinkHandler::_attach() {
  for (const auto& connection : std::as_const(_connections)) disconnect(connection);
  _connections.clear();
  _scope = findScope<InvitesScope>(this);
  _profile = findScope<ProfileScope>(this);
  auto* root = findScope<DependencyInherited>(this);
  _intake = root && root->dependencies()->links.isSet() ? root->dependencies()->links.get().get()
                                                        : nullptr;
  if (_intake) {
    _connections << connect(_intake, &LinkIntake::inviteChanged, this,
                            &InviteLinkHandler::_scheduleCheck);
  }
  if (_profile) {
    _connections << connect(_profile, &ProfileScope::stateChanged, this,
                            &InviteLinkHandler::_scheduleCheck);
  }
  _scheduleCheck();
}

void InviteLinkHandler::_scheduleCheck() {
  if (_checkPending) return;
  _checkPending = true;
  QMetaObject::invokeMethod(this, &InviteLinkHandler::_check, Qt::QueuedConnection);
}

void InviteLinkHandler::_check() {
  _checkPending = false;
  if (!_scope || !_profile || !_intake || !_profile->state().signedIn()) return;
  if (const auto invite = _intake->inviteSlot().take()) execute(invite->token());
}

void InviteLinkHandler::execute(const QString& token) {
  auto& scope = InvitesScope::scopeControllerOf(this);
  detach(scope.acceptWithWelcome(token), QStringLiteral("InviteLinkHandler"));
}

}  // namespace lyrette

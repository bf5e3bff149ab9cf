#include "features/invites/controllers/invite_link_handler.h"

#include "core/app/dependencies.h"
#include "core/app/links/link_intake.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "features/invites/controllers/invites_scope.h"
#include "features/profile/controllers/profile_scope.h"

namespace lyrette {

InviteLinkHandler::InviteLinkHandler(QQuickItem* parent)
    : QQuickItem(parent),
      _executor({[this] { return parentItem() && _scope; },
                 [this] { return _profile && _profile->state().signedIn(); },
                 [this](InviteLink link) { execute(link.token()); },
                 // Runs after the current event, like work after the frame.
                 [this](std::function<void()> work) {
                   QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
                 }}) {}

InviteLinkHandler::~InviteLinkHandler() = default;

void InviteLinkHandler::componentComplete() {
  QQuickItem::componentComplete();
  _attach();
}

void InviteLinkHandler::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemParentHasChanged) _attach();
}

void InviteLinkHandler::_attach() {
  disconnect(_profileConnection);
  _scope = findScope<InvitesScope>(this);
  _profile = findScope<ProfileScope>(this);
  auto* root = findScope<DependencyInherited>(this);
  _intake = root && root->dependencies()->links.isSet() ? root->dependencies()->links.get()
                                                        : std::shared_ptr<LinkIntake>();
  if (_profile) {
    _profileConnection = connect(_profile, &ProfileScope::stateChanged, this,
                                 &InviteLinkHandler::_dependenciesChanged);
  }
  _dependenciesChanged();
}

void InviteLinkHandler::_dependenciesChanged() {
  const auto intake = _intake.lock();
  _executor.dependenciesChanged(intake, intake ? &intake->inviteSlot() : nullptr,
                                _profile && _profile->state().signedIn());
}

void InviteLinkHandler::execute(const QString& token) {
  auto& scope = InvitesScope::scopeControllerOf(this);
  detach(scope.acceptWithWelcome(token), QStringLiteral("InviteLinkHandler"));
}

}  // namespace lyrette

#include "features/shell/ports/invite_accept_ports.h"

#include "core/app/locale/locale_scope.h"
#include "core/scopes/dependencies_scope.h"
#include "features/invites/controllers/invites_scope.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/shell/ports/shell_ports.h"

#include <algorithm>

namespace lyrette {

InviteAcceptPortsItem::InviteAcceptPortsItem(QQuickItem* parent) : QQuickItem(parent) {}

void InviteAcceptPortsItem::componentComplete() {
  QQuickItem::componentComplete();
  _give();
}

void InviteAcceptPortsItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemParentHasChanged && value.item) _give();
}

void InviteAcceptPortsItem::_give() {
  auto* scope = findScope<InvitesScope>(this);
  if (!scope) return;
  QPointer<InviteAcceptPortsItem> self(this);
  scope->setAcceptPorts(InviteAcceptPorts{
      .sheets = &_sheets,
      .toasts = this,
      .shell = this,
      .mail = this,
      .ownUsername = [self]() -> std::optional<QString> {
        if (!self) return std::nullopt;
        const auto profile = ProfileScope::profileOf(self);
        if (!profile) return std::nullopt;
        return profile->username;
      },
      // The language of the window the shell is in; found when asked, since the shell is
      // built before it joins the window's scopes.
      .localizations = [self]() -> const AppLocalizations& { return LocaleScope::catalogOf(self); },
  });
}

SpeakerToasts InviteAcceptPortsItem::_toasts() const {
  return SpeakerToasts(ToastSpeaker::of(this));
}

void InviteAcceptPortsItem::notice(const QString& message) {
  _toasts().notice(message);
}

void InviteAcceptPortsItem::error(const QString& message) {
  _toasts().error(message);
}

void InviteAcceptPortsItem::action(const QString& message, const QString& actionLabel,
                                   std::function<void()> onAction) {
  _toasts().action(message, actionLabel, std::move(onAction));
}

void InviteAcceptPortsItem::copy(const QString& text, const QString& notice) {
  _toasts().copy(text, notice);
}

void InviteAcceptPortsItem::selectMailTab() {
  pushTapPortsOf(this).select(ShellTab::mail);
}

QCoro::Task<> InviteAcceptPortsItem::refreshLibrary() {
  auto* library = LibraryScope::maybeScopeControllerOf(this);
  if (!library) co_return;
  co_await library->refresh();
}

bool InviteAcceptPortsItem::hasFriendNamed(const QString& username) const {
  MailScope* mail = MailScope::maybeScopeControllerOf(this);
  if (!mail) return false;
  const auto& friends = MailScope::stateOf(this).friends;
  return std::any_of(friends.begin(), friends.end(),
                     [&](const Correspondent& c) { return c.username == username; });
}

QCoro::Task<std::optional<Correspondent>> InviteAcceptPortsItem::findCorrespondent(QString id) {
  return pushTapPortsOf(this).findCorrespondent(std::move(id));
}

void InviteAcceptPortsItem::openConversation(const Correspondent& correspondent) {
  pushTapPortsOf(this).openConversation(correspondent, std::nullopt);
}

}  // namespace lyrette

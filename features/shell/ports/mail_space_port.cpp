#include "features/shell/ports/mail_space_port.h"

#include "core/utils/async/detach.h"
#include "features/invites/screen/invites_sheet.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/ports/shell_ports.h"

namespace lyrette {

SpaceNavigator* MailSpacePort::navigator() const {
  ShellSpaces* spaces = context() ? ShellSpacesScope::maybeOf(context()) : nullptr;
  SpaceNavigator* found = spaces ? &spaces->mail() : nullptr;
  // The page out of the tree (covered by the conversation) still speaks for its space.
  if (!found) return _navigator;
  if (found != _navigator) {
    disconnect(_stack);
    _navigator = found;
    if (found) {
      auto* self = const_cast<MailSpacePort*>(this);
      _stack = connect(found, &SpaceNavigator::stackChanged, self, &MailShellPort::pagesChanged);
    }
  }
  return found;
}

void MailSpacePort::openConversation(const Correspondent& correspondent) {
  if (SpaceNavigator* mail = navigator()) mail->open(Routes::conversation(correspondent));
}

void MailSpacePort::sendTrackTo(const Correspondent& correspondent) {
  if (!context()) return;
  ComposerIntent intent;
  intent.recipientId = correspondent.id;
  intent.recipientsLocked = true;
  detach(openComposerFromShell(shellComposePortsOf(context()), std::move(intent)),
         QStringLiteral("[MailScreen]"));
}

std::optional<QString> MailSpacePort::openConversationId() const {
  SpaceNavigator* mail = navigator();
  if (!mail || mail->atRoot()) return std::nullopt;
  const std::optional<Correspondent> correspondent = Routes::correspondentOf(mail->openedObject());
  if (!correspondent) return std::nullopt;
  return correspondent->id;
}

bool MailSpacePort::rootIsCurrent() const {
  SpaceNavigator* mail = navigator();
  return !mail || mail->atRoot();
}

void MailSpacePort::resetToRoot() {
  if (SpaceNavigator* mail = navigator()) mail->reset();
}

void MailSpacePort::openInvitesSheet(InvitesDoor door) {
  if (!context()) return;
  std::optional<InviteDoor> opened;
  if (door == InvitesDoor::create) opened = InviteDoor::create;
  if (door == InvitesDoor::accept) opened = InviteDoor::accept;
  ::lyrette::openInvitesSheet(context(), opened);
}

}  // namespace lyrette

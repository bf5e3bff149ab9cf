#pragma once

#include "features/mail/data/mail_shell_port.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>

namespace lyrette {

class SpaceNavigator;

// The shell's side of the mail list: the mail space's navigator above the page, composing
// through the shell's compose entry, and the invites sheet.
class MailSpacePort : public MailShellPort {
  Q_OBJECT
  QML_ELEMENT

 public:
  using MailShellPort::MailShellPort;

  void openConversation(const Correspondent& correspondent) override;
  void sendTrackTo(const Correspondent& correspondent) override;
  std::optional<QString> openConversationId() const override;
  bool rootIsCurrent() const override;
  void resetToRoot() override;
  void openInvitesSheet(InvitesDoor door) override;

 private:
  // The mail space's navigator, followed from the first time it is found.
  SpaceNavigator* navigator() const;

  mutable QPointer<SpaceNavigator> _navigator;
  mutable QMetaObject::Connection _stack;
};

}  // namespace lyrette

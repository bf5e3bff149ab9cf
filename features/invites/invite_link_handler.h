#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

class InvitesScope;
class LinkIntake;
class ProfileScope;

// Takes an invite link out of the link intake's invite slot, once, as soon as it is mounted
// inside InvitesScope with a signed-in profile above it, and runs the accept flow for it
// without a sheet. A link that came while nobody was signed in waits in the slot until then.
class InviteLinkHandler : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit InviteLinkHandler(QQuickItem* parent = nullptr);

  // Starts the accept flow for the token through the scope above; does not wait for it.
  void execute(const QString& token);

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void _attach();
  // Runs after the current event, like a check after the frame.
  void _scheduleCheck();
  void _check();

  QPointer<InvitesScope> _scope;
  QPointer<ProfileScope> _profile;
  QPointer<LinkIntake> _intake;
  QList<QMetaObject::Connection> _connections;
  bool _checkPending = false;
};

}  // namespace lyrette

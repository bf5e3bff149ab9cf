#pragma once

#include "core/app/links/intake_executor.h"
#include "core/data/models/invite_link.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>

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
  ~InviteLinkHandler() override;

  // Starts the accept flow for the token through the scope above; does not wait for it.
  void execute(const QString& token);

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void _attach();
  void _dependenciesChanged();

  QPointer<InvitesScope> _scope;
  QPointer<ProfileScope> _profile;
  std::weak_ptr<LinkIntake> _intake;
  QMetaObject::Connection _profileConnection;
  IntakeExecutor<InviteLink> _executor;
};

}  // namespace lyrette

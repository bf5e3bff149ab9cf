#pragma once

#include "features/invites/controllers/invite_accept_flow.h"
#include "features/invites/screen/invites_sheet.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace lyrette {

// Gives the invites scope above it the accept flow's ports of the signed-in shell: the welcome
// card on the window's sheets, the toaster, the Mail tab, the library refresh and the mail
// list. Mounted inside InvitesScope before the invite link handler; shows nothing.
class InviteAcceptPortsItem : public QQuickItem,
                              public InviteToasts,
                              public InviteShell,
                              public InviteMail {
  Q_OBJECT
  QML_NAMED_ELEMENT(InviteAcceptPorts)

 public:
  explicit InviteAcceptPortsItem(QQuickItem* parent = nullptr);

  void notice(const QString& message) override;
  void error(const QString& message) override;
  void action(const QString& message, const QString& actionLabel,
              std::function<void()> onAction) override;
  void copy(const QString& text, const QString& notice) override;

  void selectMailTab() override;
  QCoro::Task<> refreshLibrary() override;

  bool hasFriendNamed(const QString& username) const override;
  QCoro::Task<std::optional<Correspondent>> findCorrespondent(QString id) override;
  void openConversation(const Correspondent& correspondent) override;

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void _give();
  SpeakerToasts _toasts() const;

  InviteWelcomeSheets _sheets{this};
};

}  // namespace lyrette

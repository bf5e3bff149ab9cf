#pragma once

#include "features/invites/controllers/invite_accept_flow.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace lyrette::testing {

// The English texts, as the flows show them.
inline const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

// Every port of the accept flow in one small fake that writes what happens into `events`.
class FakeAcceptPorts final : public InviteSheetPresenter,
                              public InviteToasts,
                              public InviteShell,
                              public InviteMail {
 public:
  InviteAcceptPorts ports(const AppLocalizations& texts) {
    return InviteAcceptPorts{
        .sheets = this,
        .toasts = this,
        .shell = this,
        .mail = this,
        .ownUsername = [this] { return ownUsername; },
        .localizations = [&texts]() -> const AppLocalizations& { return texts; },
    };
  }

  // Presses the button of the last action toast.
  void pressAction() {
    if (lastAction) lastAction();
  }

  QCoro::Task<std::optional<bool>> showWelcome(InvitePreview preview,
                                               QObject* sheetContext) override {
    events << QStringLiteral("welcome %1 over %2")
                  .arg(preview.ownerUsername, sheetContext == welcomeAnchor ? "context" : "sheet");
    co_return welcomeAnswer;
  }
  void completeSheetFlow(QObject*) override { events << "sheets done"; }

  void notice(const QString& message) override { events << "notice: " + message; }
  void error(const QString& message) override { events << "error: " + message; }
  void action(const QString& message, const QString& label,
              std::function<void()> onAction) override {
    events << QStringLiteral("action: %1 [%2]").arg(message, label);
    lastAction = std::move(onAction);
  }
  void copy(const QString& text, const QString& notice) override {
    events << QStringLiteral("copy %1: %2").arg(text, notice);
  }

  void selectMailTab() override { events << "tab mail"; }
  QCoro::Task<> refreshLibrary() override {
    events << "library refresh";
    co_return;
  }

  bool hasFriendNamed(const QString& username) const override { return friends.contains(username); }
  QCoro::Task<std::optional<Correspondent>> findCorrespondent(QString id) override {
    if (!conversations.contains(id)) co_return std::nullopt;
    co_return Correspondent{.id = id};
  }
  void openConversation(const Correspondent& correspondent) override {
    events << "open " + correspondent.id;
  }

  QStringList events;
  std::optional<QString> ownUsername = QString("ann");
  std::optional<bool> welcomeAnswer = true;
  QSet<QString> friends;
  QSet<QString> conversations;       // friends findCorrespondent finds
  QObject* welcomeAnchor = nullptr;  // the context the flow's own welcome goes over
  std::function<void()> lastAction;
};

}  // namespace lyrette::testing

#pragma once

#include "core/data/models/correspondent.h"
#include "core/data/models/invite_records.h"
#include "core/utils/share_origin.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace lyrette {

class AppLocalizations;
class InvitesStateController;

// What the accept flow asks of the app around it: each is a small port that the shell (or a
// test) provides, so the flow itself stays plain C++.

// Sheets: the welcome card and the end of a chain of sheets.
class InviteSheetPresenter {
 public:
  virtual ~InviteSheetPresenter() = default;
  // Shows the welcome card for the preview over the sheet context when given (else over the
  // flow's own place) and yields its result: true "Accept", false "Not now", none when the
  // sheet was dismissed otherwise.
  virtual QCoro::Task<std::optional<bool>> showWelcome(InvitePreview preview,
                                                       QObject* sheetContext) = 0;
  // Closes the whole chain of sheets that the context belongs to.
  virtual void completeSheetFlow(QObject* sheetContext) = 0;
};

// Toasts. The error toast plays its own medium haptic.
class InviteToasts {
 public:
  virtual ~InviteToasts() = default;
  virtual void notice(const QString& message) = 0;
  virtual void error(const QString& message) = 0;
  virtual void action(const QString& message, const QString& actionLabel,
                      std::function<void()> onAction) = 0;
  // Writes the text to the clipboard and shows the notice; a refused write logs and shows the
  // copy-failed error toast instead.
  virtual void copy(const QString& text, const QString& notice) = 0;
};

// The shell: the Mail tab and the library space.
class InviteShell {
 public:
  virtual ~InviteShell() = default;
  virtual void selectMailTab() = 0;
  // Reads the library again; the flow does not wait for it.
  virtual QCoro::Task<> refreshLibrary() = 0;
};

// The mail list.
class InviteMail {
 public:
  virtual ~InviteMail() = default;
  // Whether a friend in the current mail list has that user name (read without listening).
  virtual bool hasFriendNamed(const QString& username) const = 0;
  // The friend with that id; resyncs the mail list once when missing; none when still missing.
  virtual QCoro::Task<std::optional<Correspondent>> findCorrespondent(QString id) = 0;
  virtual void openConversation(const Correspondent& correspondent) = 0;
};

// Everything one run of the flow needs. The ports belong to the context: the flow touches
// them only while the context lives.
struct InviteAcceptPorts {
  InviteSheetPresenter* sheets = nullptr;
  InviteToasts* toasts = nullptr;
  InviteShell* shell = nullptr;
  InviteMail* mail = nullptr;
  // The signed-in user's user name (none while nobody is signed in).
  std::function<std::optional<QString>()> ownUsername;
  // The texts of the language in force.
  std::function<const AppLocalizations&()> localizations;
};

// The text that explains a failed preview or acceptance (none: no error at all).
QString inviteAcceptErrorText(const std::exception_ptr& error, const AppLocalizations& texts);
// True when there is an error and repeating may succeed.
bool inviteAcceptRetryable(const std::exception_ptr& error);

// Previews the invite, asks in the welcome sheet when its owner is someone new, accepts it,
// and lands in the owner's conversation in the Mail tab. True when the invite was accepted.
// The context is the place the flow runs for (the invites scope); once it is gone the flow
// stops without a toast, a navigation or a sheet. Failures become toasts, never throws.
QCoro::Task<bool> acceptInviteWithWelcome(QPointer<QObject> context, QString token,
                                          QPointer<InvitesStateController> controller,
                                          InviteAcceptPorts ports,
                                          QPointer<QObject> sheetContext = nullptr);

// Passes the user's own link on: copies it with the notice "Link copied". The origin is where
// a share surface would anchor; copying is the same wherever the hand-off started.
void handOffInviteLink(InviteToasts& speaker, const ShareOrigin& origin, const QString& link,
                       const AppLocalizations& texts);

}  // namespace lyrette

#pragma once

#include "core/data/models/pending_invite.h"
#include "core/l10n/app_localizations_object.h"
#include "core/utils/enum_tokens.h"
#include "core/widgets/toasts/toaster.h"
#include "features/invites/controllers/invite_accept_flow.h"
#include "features/invites/controllers/invites_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <array>
#include <optional>
#include <string_view>

class QQuickItem;

namespace lyrette {

class AppLocalizations;
class InvitesScope;

// The cards the invites sheet can open on directly.
enum class InviteDoor { create, accept };

template <>
struct EnumNames<InviteDoor> {
  static constexpr std::array<std::string_view, 2> names{"create", "accept"};
};

// The line under an invite in the list: "With <title>" for a letter, then how many joined.
QString inviteSubtitle(const PendingInvite& invite, const AppLocalizations& texts);
// The letter's track as the link card names it: title and artist, "·"-joined.
QString inviteLetterLine(const InviteLetter& letter, const AppLocalizations& texts);
// The link's host followed by its path; empty when the link has no host.
QString inviteHostLine(const QString& link);

// What "Create and share" sends: the trimmed label (none when empty) and the dial's limit.
struct InviteCreateArguments {
  std::optional<QString> label;
  std::optional<int> usageLimit;
  bool operator==(const InviteCreateArguments&) const = default;
};
InviteCreateArguments inviteCreateArguments(const QString& labelText, std::optional<int> limit);

// What the paste card does with the clipboard's text: accept the first invite link in it, or
// show the notice when there is none (an empty clipboard counts as empty text).
std::optional<QString> invitePasteToken(const std::optional<QString>& clipboard);

// Refreshes the invites without waiting (a failure is not shown) and shows the home card,
// opening the door's card over it when one is given. Context lies under the shell's
// InvitesScope; outside one nothing opens.
void openInvitesSheet(QQuickItem* context, std::optional<InviteDoor> door = std::nullopt);

// The accept flow's toasts through a speaker taken before anything awaits.
class SpeakerToasts final : public InviteToasts {
 public:
  explicit SpeakerToasts(ToastSpeaker speaker) : _speaker(std::move(speaker)) {}
  void notice(const QString& message) override;
  void error(const QString& message) override;
  void action(const QString& message, const QString& actionLabel,
              std::function<void()> onAction) override;
  void copy(const QString& text, const QString& notice) override;

 private:
  ToastSpeaker _speaker;
};

// The accept flow's sheets over the window's sheet stack: the welcome card stands on the sheet
// that started the flow while it is still there, else on `anchor`.
class InviteWelcomeSheets final : public InviteSheetPresenter {
 public:
  explicit InviteWelcomeSheets(QQuickItem* anchor) : _anchor(anchor) {}
  QCoro::Task<std::optional<bool>> showWelcome(InvitePreview preview,
                                               QObject* sheetContext) override;
  void completeSheetFlow(QObject* sheetContext) override;

 private:
  QPointer<QQuickItem> _anchor;
};

// What the invites cards call: their rows and texts, card transitions and the operations.
class InvitesSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE(<QQuickItem>)
  Q_MOC_INCLUDE("features/invites/controllers/invites_scope.h")

 public:
  using QObject::QObject;

  // door: "create", "accept", or "" for the home card alone.
  Q_INVOKABLE void open(QQuickItem* context, const QString& door = {}) const;
  // Shows the named card of this module over context's sheet with the scope and properties.
  Q_INVOKABLE void showCard(QQuickItem* context, lyrette::InvitesScope* scope, const QString& card,
                            const QVariantMap& properties = {}) const;
  // Each invite as {id, link, title, subtitle, hasLetter, vibe, letterLine, limitText}.
  Q_INVOKABLE QVariantList rows(const lyrette::InvitesState& state,
                                lyrette::AppLocalizationsObject* texts) const;
  // The invite with that id in the state, or `opened` when the list no longer holds it.
  Q_INVOKABLE QVariantMap invite(const lyrette::InvitesState& state, const QVariantMap& opened,
                                 lyrette::AppLocalizationsObject* texts) const;
  Q_INVOKABLE QString hostLine(const QString& link) const { return inviteHostLine(link); }
  // The vibe's label in the catalogue's language; empty for no (or an unknown) vibe.
  Q_INVOKABLE QString vibeLabel(const QString& vibe, lyrette::AppLocalizationsObject* texts) const;
  // A state holding these invites, each in its JSON form (the gallery's samples).
  Q_INVOKABLE lyrette::InvitesState stateOf(const QVariantList& invites) const;

  Q_INVOKABLE void create(QQuickItem* card, lyrette::InvitesScope* scope, const QString& label,
                          const QVariant& limit) const;
  Q_INVOKABLE void paste(QQuickItem* card, lyrette::InvitesScope* scope) const;
  // On failure the card's `confirming` goes back to false.
  Q_INVOKABLE void revoke(QQuickItem* card, lyrette::InvitesScope* scope, const QString& id) const;
  Q_INVOKABLE void share(QQuickItem* button, const QString& link) const;
  // The welcome card's preview as {name, username, initial, hasLetter, vibe}.
  static QVariantMap previewOf(const InvitePreview& preview);

  static QVariantMap rowOf(const PendingInvite& invite, const AppLocalizations& texts);
};

}  // namespace lyrette

#pragma once

#include "core/data/models/invite_records.h"
#include "core/data/models/pending_invite.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/patch.h"

#include <QtQml/qqmlregistration.h>
#include <QList>

#include <exception>
#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;
class OrvantaAPI;

// How an invite is titled for its owner: its label, or "Invite" without a (non-empty) label.
QString titleIn(const PendingInvite& invite, const AppLocalizations& texts);

// The user's own invite links and the operations in flight on them.
struct InvitesState {
  Q_GADGET
  QML_VALUE_TYPE(invitesState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(int count READ count CONSTANT)
  Q_PROPERTY(bool isCreating MEMBER isCreating CONSTANT)
  Q_PROPERTY(QString revokingId READ revokingIdText CONSTANT)

 public:
  StateType stateType = StateType::idle;
  // In the server's order; invites created since the last read are appended.
  QList<PendingInvite> invites{};
  bool isCreating = false;
  std::optional<QString> revokingId{};

  struct Changes {
    Patch<StateType> stateType{};
    Patch<QList<PendingInvite>> invites{};
    Patch<bool> isCreating{};
    Patch<std::optional<QString>> revokingId{};
  };
  InvitesState copyWith(const Changes& changes) const;

  int count() const { return int(invites.size()); }
  QString revokingIdText() const { return revokingId.value_or(QString()); }

  bool operator==(const InvitesState&) const = default;
};

// A preview of someone else's invite: a failure, the preview, or neither when the server does
// not know the link.
struct InvitePreviewResult {
  std::exception_ptr error;
  std::optional<InvitePreview> preview;
};

// An acceptance: the answer, or the failure.
struct InviteAcceptResult {
  std::optional<AcceptedInvite> accepted;
  std::exception_ptr error;
};

// Keeps the user's invite list and talks to the server about invites. List reads, creates and
// revokes run one at a time; previews and acceptances of other people's links run at once.
class InvitesStateController : public StateController<InvitesState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by InvitesScope")
  Q_PROPERTY(lyrette::InvitesState state READ state NOTIFY stateChanged)

 public:
  explicit InvitesStateController(std::shared_ptr<OrvantaAPI> api, QObject* parent = nullptr);

  // Handler "load": a failure before any list was shown leaves the state in failure.
  QCoro::Task<> load();
  // Handler "refresh": skips the cache after a successful read; a failure leaves the state
  // as it was and is thrown again.
  QCoro::Task<> refresh();
  // Handler "create": the new invite, appended to the list; none on failure.
  QCoro::Task<std::optional<PendingInvite>> create(std::optional<QString> label,
                                                   std::optional<int> usageLimit);
  // Handler "revoke": true when the invite is gone (also when the server no longer had it).
  QCoro::Task<bool> revoke(QString id);

  // Not queued; failures are returned, never thrown.
  QCoro::Task<InvitePreviewResult> preview(QString token);
  QCoro::Task<InviteAcceptResult> accept(QString token);

 private:
  QCoro::Task<> _syncInvites(bool fresh);
  void _releaseRevoking(const QString& id);
  void _observe(const QString& handler, const std::exception_ptr& error);

  std::shared_ptr<OrvantaAPI> _api;
};

}  // namespace lyrette

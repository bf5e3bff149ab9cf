#pragma once

#include "core/data/models/lastfm_connection.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/patch.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lyrette {

class OrvantaAPI;
class PreferenceStore;

// What the Last.fm page shows.
enum class LastfmPhase { loading, failed, invitation, awaiting, connected };

// The outcome of asking the server to complete an approval.
enum class LastfmCheck { connected, pending, expired, failed };

// The browser did not open the approval page.
class BrowserUnavailableException : public std::runtime_error {
 public:
  BrowserUnavailableException() : std::runtime_error("The browser did not open") {}
};

// The server's approval page was not an https address with a host; nothing was opened.
class LastfmAuthUrlRefused : public std::runtime_error {
 public:
  LastfmAuthUrlRefused()
      : std::runtime_error("The Last.fm approval page is not an https address") {}
};

// The link between the account and Last.fm as the app knows it.
struct LastfmState {
  Q_GADGET
  QML_VALUE_TYPE(lastfmState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(bool hasConnection READ hasConnection CONSTANT)
  Q_PROPERTY(bool connected READ connected CONSTANT)
  Q_PROPERTY(QString username READ username CONSTANT)
  Q_PROPERTY(QDateTime connectedAt READ connectedAt CONSTANT)
  Q_PROPERTY(bool awaiting MEMBER awaiting CONSTANT)
  Q_PROPERTY(bool expired MEMBER expired CONSTANT)
  Q_PROPERTY(bool hasError READ hasError CONSTANT)
  // The page's phase by name ("loading", "failed", "invitation", "awaiting", "connected").
  Q_PROPERTY(QString phaseName READ phaseName CONSTANT)
  Q_PROPERTY(bool busy READ busy CONSTANT)
  // The approval page the browser was sent to, for a user whose browser did not show it; empty
  // when this run of the app opened none (an approval awaited from before a restart).
  Q_PROPERTY(QString approvalLink READ approvalLink CONSTANT)

 public:
  StateType stateType = StateType::idle;
  std::optional<LastfmConnection> connection{};
  bool awaiting = false;
  bool expired = false;
  std::exception_ptr error{};
  QUrl approvalPage{};

  struct Changes {
    Patch<StateType> stateType{};
    Patch<std::optional<LastfmConnection>> connection{};
    Patch<bool> awaiting{};
    Patch<bool> expired{};
    Patch<std::exception_ptr> error{};
    Patch<QUrl> approvalPage{};
  };
  LastfmState copyWith(const Changes& changes) const;

  bool hasConnection() const { return connection.has_value(); }
  bool connected() const { return connection && connection->connected; }
  QString username() const {
    return connection ? connection->username.value_or(QString()) : QString();
  }
  QDateTime connectedAt() const {
    return connection ? connection->connectedAt.value_or(QDateTime()) : QDateTime();
  }
  bool hasError() const { return bool(error); }
  QString approvalLink() const { return awaiting ? approvalPage.toString() : QString(); }
  LastfmPhase phase() const;
  QString phaseName() const;
  bool busy() const { return stateType == StateType::loading; }

  bool operator==(const LastfmState&) const = default;
};

// Links the account to Last.fm through the server: starts an approval opened in the browser,
// remembers across restarts that one is awaited, completes it and disconnects. Load, check,
// connect and disconnect run one after another; cancel acts at once.
class LastfmStateController : public StateController<LastfmState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by LastfmScope")
  Q_PROPERTY(lyrette::LastfmState state READ state NOTIFY stateChanged)

 public:
  static constexpr const char* kAwaitingKey = "lastfm.awaiting";
  // Opens an address in the system browser; true when it opened.
  using Launcher = std::function<QCoro::Task<bool>(QUrl url)>;

  LastfmStateController(std::shared_ptr<OrvantaAPI> api, Launcher launcher,
                        std::shared_ptr<PreferenceStore> preferences, QObject* parent = nullptr);

  // Handler "load lastfm connection".
  QCoro::Task<> load();
  // Handler "complete lastfm"; failed when the handler failed.
  QCoro::Task<LastfmCheck> check();
  // Handler "connect lastfm"; the failure reaches the caller.
  QCoro::Task<> connect();
  // Handler "disconnect lastfm"; the failure reaches the caller.
  QCoro::Task<> disconnect();
  // Not queued: leaves the awaited approval at once.
  Q_INVOKABLE void cancel();
  // Not queued: the approval page the browser did not show is opened by the user instead (the
  // link copied): it is awaited as if the browser had shown it. Nothing without such a page.
  void awaitByHand();
  // The approval page of the last connect, also when no browser showed it.
  const QUrl& lastApprovalPage() const { return state().approvalPage; }

 private:
  void _set(LastfmState next);
  StateType _settled() const;
  QCoro::Task<> _sync();

  std::shared_ptr<OrvantaAPI> _api;
  Launcher _launcher;
  std::shared_ptr<PreferenceStore> _preferences;
};

}  // namespace lyrette

#include "app/gallery/gallery_auth_sample.h"

#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "core/utils/async/detach.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/data/auth_ports.h"
#include "features/auth/screen/auth_screen_controller.h"

#include <QTimer>

#include <coroutine>
#include <utility>
#include <vector>

namespace lyrette {

namespace {

// Signs nobody in: a provider sign-in waits for a browser that never comes back (until it is
// abandoned), an e-mail sign-in finds the account disabled.
class SampleGateway final : public QObject, public AuthGateway {
  Q_OBJECT
 public:
  // The desktop found no browser for a Google sign-in.
  bool browserFails = false;

  bool hasSession() const override { return false; }
  bool usesBrowser() const override { return true; }
  std::optional<AuthIdentity> identity() const override { return std::nullopt; }
  QCoro::Task<std::optional<QString>> idToken(bool) override { co_return std::nullopt; }
  QCoro::Task<AuthAttempt> signInWithGoogle(Confirm) override {
    return browserFails ? noBrowser() : waitForBrowser();
  }
  QCoro::Task<AuthAttempt> signInWithApple(Confirm) override { return waitForBrowser(); }
  QCoro::Task<AuthAttempt> signInWithEmail(QString, QString) override { return disabled(); }
  QCoro::Task<AuthAttempt> registerWithEmail(QString, QString) override { return disabled(); }
  QCoro::Task<> sendPasswordReset(QString, QString) override { co_return; }
  // The waiting sign-in ends here and now, also when its view is being torn down.
  void abandonSignIn() override {
    for (std::coroutine_handle<> waiting : std::exchange(_waiting, {})) waiting.resume();
  }
  QCoro::Task<> revokeProviderAccess() override { co_return; }
  QCoro::Task<> signOut() override { co_return; }

 private:
  struct Browser {
    std::vector<std::coroutine_handle<>>& waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { waiting.push_back(handle); }
    void await_resume() const noexcept {}
  };

  QCoro::Task<AuthAttempt> waitForBrowser() {
    co_await Browser{_waiting};
    co_return AuthAttempt::cancelled;
  }
  static QCoro::Task<AuthAttempt> noBrowser() {
    throw AuthFailure(QStringLiteral("browser-unavailable"));
    co_return AuthAttempt::cancelled;
  }
  static QCoro::Task<AuthAttempt> disabled() {
    throw AuthFailure(QStringLiteral("user-disabled"));
    co_return AuthAttempt::cancelled;
  }

  std::vector<std::coroutine_handle<>> _waiting;
};

class NoProfile final : public AuthProfilePort {
 public:
  bool hasProfile() const override { return false; }
  void setProfile(const UserProfile&) override {}
  void clearProfile() override {}
};

}  // namespace

GalleryAuthSample::GalleryAuthSample(QQuickItem* parent) : AuthScope(parent) {}

GalleryAuthSample::~GalleryAuthSample() {
  setController(nullptr);
  // Ends a waiting sign-in, so no handler outlives its controller.
  if (_controller) _controller->cancelSignIn();
  _controller.reset();
}

void GalleryAuthSample::componentComplete() {
  AuthScope::componentComplete();
  auto gateway = std::make_shared<SampleGateway>();
  gateway->browserFails = _sample == QLatin1String("browserFailed");
  _controller = std::make_unique<AuthStateController>(
      nullptr, gateway, std::make_shared<NoProfile>(), nullptr, std::make_shared<SessionEnd>(),
      std::make_shared<TokenStorage>(), nullptr);
  setController(_controller.get());
  if (_sample == QLatin1String("busy") || gateway->browserFails)
    detach(_controller->signInWithGoogle(), QStringLiteral("GalleryAuthSample"));
  // The Apple door pressed on the page itself, so that its light burns while it waits.
  if (_sample == QLatin1String("appleWaiting")) {
    QTimer::singleShot(0, this, [this] {
      if (auto* page = findChild<AuthScreenController*>())
        page->openDoor(AuthScreenController::Apple);
    });
  }
  if (_sample == QLatin1String("failed"))
    detach(_controller->signInWithEmail(QStringLiteral("ada@example.org"), QStringLiteral("pw")),
           QStringLiteral("GalleryAuthSample"));
}

}  // namespace lyrette

#include "gallery_auth_sample.moc"

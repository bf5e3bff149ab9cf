#include "core/data/sources/auth/browser_sign_in.h"

#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/loopback_responder.h"
#include "core/utils/logging/logger.h"
#include "net_middleware/async_support.h"

#include <QRandomGenerator>

#include <array>
#include <utility>

namespace lyrette {

QString browserIntentName(BrowserIntent intent) {
  return intent == BrowserIntent::reauth ? QStringLiteral("reauth") : QStringLiteral("signIn");
}

struct BrowserArrival::Answer {
  std::function<void(const std::optional<QString>&)> send;
  std::unique_ptr<TimerHandle> safety;
  bool finished = false;
};

BrowserArrival::BrowserArrival(ProviderCredential credential, std::shared_ptr<Answer> answer)
    : _credential(std::move(credential)), _answer(std::move(answer)) {}

void BrowserArrival::finish(const std::optional<QString>& error) const {
  if (_answer->finished) return;
  _answer->finished = true;
  // Moved out first: this may run from the safety timer's own callback.
  const auto safety = std::move(_answer->safety);
  _answer->send(error);
}

bool BrowserArrival::isFinished() const {
  return _answer->finished;
}

struct BrowserSignIn::Pending {
  QString state;
  QUrl page;
  netmw::detail::SharedResult<std::optional<BrowserArrival>> result;
};

struct BrowserSignIn::Callback {
  const LoopbackResponder::Request& request;
  std::shared_ptr<LoopbackResponder::Reply> reply;
};

namespace {

std::optional<QString> parameter(const LoopbackResponder::Request& request, const QString& key) {
  for (const auto& [name, value] : request.parameters) {
    if (name == key) return value;
  }
  return std::nullopt;
}

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const QString& given, const QString& expected) {
  const QByteArray a = given.toUtf8();
  const QByteArray b = expected.toUtf8();
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

BrowserSignIn::BrowserSignIn(Opener opener, SignInPage signInPage, DonePage donePage, Clock& clock)
    : _opener(std::move(opener)),
      _signInPage(std::move(signInPage)),
      _donePage(std::move(donePage)),
      _clock(clock) {}

BrowserSignIn::~BrowserSignIn() {
  abandon();
}

QString BrowserSignIn::makeState() {
  std::array<quint32, 8> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
  return QString::fromLatin1(
      bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QUrl> BrowserSignIn::pendingPage() const {
  if (!_pending) return std::nullopt;
  return _pending->page;
}

std::optional<quint16> BrowserSignIn::port() const {
  if (!_listener) return std::nullopt;
  return _listener->port();
}

void BrowserSignIn::drop(std::shared_ptr<Pending> pending) {
  if (_pending == pending) _pending.reset();
  if (!pending->result.isSettled()) pending->result.complete(std::nullopt);
}

void BrowserSignIn::abandon() {
  if (!_pending) return;
  logInfo(QStringLiteral("[BrowserSignIn] Attempt abandoned"));
  drop(_pending);
}

QCoro::Task<std::optional<BrowserArrival>> BrowserSignIn::awaitCredential(SignInMethod method,
                                                                          BrowserIntent intent) {
  abandon();
  if (!_listener) {
    auto listener = std::make_unique<LoopbackResponder>(
        [this](const LoopbackResponder::Request& request,
               std::shared_ptr<LoopbackResponder::Reply> reply) {
          onCallback(Callback{request, std::move(reply)});
        },
        _clock);
    QObject::connect(listener.get(), &LoopbackResponder::listenerError, [](const QString& error) {
      logWarning(QStringLiteral("[BrowserSignIn] Listener error: ") + error);
    });
    if (const auto failure = listener->listen()) {
      throw AuthFailure(QStringLiteral("browser-unavailable"),
                        QStringLiteral("loopback listener failed: ") + *failure);
    }
    _listener = std::move(listener);
  }
  const quint16 port = _listener->port();
  auto pending = std::make_shared<Pending>();
  pending->state = makeState();
  _pending = pending;
  pending->page = _signInPage(method, intent, port, pending->state);
  bool opened = false;
  const Opener opener = _nextOpener ? std::exchange(_nextOpener, {}) : _opener;
  try {
    auto opening = opener(pending->page);
    opened = co_await std::move(opening);
  } catch (const std::exception& error) {
    drop(pending);
    throw AuthFailure(QStringLiteral("browser-unavailable"), QString::fromUtf8(error.what()));
  }
  // A callback, an abandon or a newer attempt may already have settled the attempt while the
  // desktop was still handing the page on; its outcome stands.
  if (!opened && !pending->result.isSettled()) {
    drop(pending);
    throw AuthFailure(QStringLiteral("browser-unavailable"));
  }
  logInfo(QStringLiteral("[BrowserSignIn] Waiting for %1 on 127.0.0.1:%2")
              .arg(SignInMethods::name(method))
              .arg(port));
  auto waiting = pending->result.wait();
  std::optional<BrowserArrival> arrival = co_await std::move(waiting);
  co_return arrival;
}

void BrowserSignIn::onCallback(const Callback& callback) {
  if (callback.request.path != QLatin1String("/callback")) {
    callback.reply->notFound();
    return;
  }
  // Built when the answer goes, so the closing page speaks the language of that moment.
  const auto answer = [this](const std::shared_ptr<LoopbackResponder::Reply>& reply,
                             const std::optional<QString>& error) {
    if (const auto gone = reply->redirect(_donePage(error))) {
      logVerbose(1, QStringLiteral("[BrowserSignIn] Browser left before the answer: ") + *gone);
    }
  };
  const auto state = parameter(callback.request, QStringLiteral("state"));
  const auto pending = _pending;
  if (!pending || !state || !sameSecret(*state, pending->state)) {
    logWarning(QStringLiteral("[BrowserSignIn] Callback with a stale or foreign state ignored"));
    answer(callback.reply, QStringLiteral("stale"));
    return;
  }
  _pending.reset();
  if (parameter(callback.request, QStringLiteral("cancel")) == QStringLiteral("1")) {
    answer(callback.reply, QStringLiteral("cancelled"));
    pending->result.complete(std::nullopt);
    return;
  }
  auto credential = ProviderCredential::fromQuery(callback.request.parameters);
  if (!credential) {
    answer(callback.reply, QStringLiteral("failed"));
    pending->result.fail(std::make_exception_ptr(
        AuthFailure(QStringLiteral("provider-failed"), QStringLiteral("callback without tokens"))));
    return;
  }
  auto held = std::make_shared<BrowserArrival::Answer>();
  held->send = [answer, reply = callback.reply](const std::optional<QString>& error) {
    answer(reply, error);
  };
  const BrowserArrival arrival(std::move(*credential), held);
  // A receiver that never finishes must not leave the browser hanging.
  held->safety = _clock.schedule(heldAnswerLimit, [arrival] {
    logWarning(
        QStringLiteral("[BrowserSignIn] No outcome for the browser in time, sending it to "
                       "the failure page"));
    arrival.finish(QStringLiteral("failed"));
  });
  pending->result.complete(arrival);
}

}  // namespace lyrette

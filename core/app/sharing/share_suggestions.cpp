#include "core/app/sharing/share_suggestions.h"

#include "core/utils/logging/logger.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QVariantMap>

#include <memory>
#include <set>

namespace lyrette {

namespace {

QCoro::Task<> desktopCall(QString, QVariant) {
  co_return;
}

// One offer in flight: its end is announced to every settled() waiting on it.
struct PendingOffer {
  std::vector<std::function<void()>> onDone;
};

std::set<std::shared_ptr<PendingOffer>>& inFlight() {
  static std::set<std::shared_ptr<PendingOffer>> offers;
  return offers;
}

void complete(const std::shared_ptr<PendingOffer>& offer) {
  inFlight().erase(offer);
  for (auto& done : offer->onDone) done();
  offer->onDone.clear();
}

}  // namespace

ShareSuggestions::ShareSuggestions(std::function<QString()> selfName, PlatformCall call)
    : _selfName(std::move(selfName)), _call(call ? std::move(call) : PlatformCall(desktopCall)) {}

QCoro::Task<> ShareSuggestions::keepOnly(QSet<QString> ids) {
  QStringList list(ids.begin(), ids.end());
  list.sort();
  auto call = _call(QStringLiteral("keepOnly"), list);
  co_await std::move(call);
}

QCoro::Task<> ShareSuggestions::offer(QString id, QString name, std::optional<QString> avatarUrl,
                                      bool fromReceived) {
  const QString shown = id == QLatin1String("me") && _selfName ? _selfName() : name;
  QVariantMap person{{QStringLiteral("id"), id},
                     {QStringLiteral("name"), shown},
                     {QStringLiteral("fromReceived"), fromReceived}};
  if (avatarUrl) person.insert(QStringLiteral("avatarUrl"), *avatarUrl);
  auto pending = std::make_shared<PendingOffer>();
  inFlight().insert(pending);
  std::exception_ptr failure;
  try {
    auto call = _call(QStringLiteral("offer"), person);
    co_await std::move(call);
  } catch (...) {
    failure = std::current_exception();
  }
  complete(pending);
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> ShareSuggestions::forgetAll() {
  auto call = desktopCall(QStringLiteral("forgetAll"), {});
  co_await std::move(call);
}

QCoro::Task<> ShareSuggestions::settled(Clock& clock) {
  const std::vector<std::shared_ptr<PendingOffer>> waiting(inFlight().begin(), inFlight().end());
  if (waiting.empty()) co_return;
  struct Gate {
    QPromise<bool> promise;  // true when the time ran out
    std::size_t remaining = 0;
    bool open = false;
    void finish(bool timedOut) {
      if (open) return;
      open = true;
      promise.addResult(timedOut);
      promise.finish();
    }
  };
  auto gate = std::make_shared<Gate>();
  gate->promise.start();
  gate->remaining = waiting.size();
  for (const auto& offer : waiting) {
    offer->onDone.push_back([weak = std::weak_ptr<Gate>(gate)] {
      auto open = weak.lock();
      if (open && --open->remaining == 0) open->finish(false);
    });
  }
  const auto timer = clock.schedule(settleLimit, [weak = std::weak_ptr<Gate>(gate)] {
    if (auto open = weak.lock()) open->finish(true);
  });
  QFuture<bool> future = gate->promise.future();
  const bool timedOut = co_await future;
  if (timedOut) {
    logWarning(QStringLiteral("[ShareSuggestions] Closing before every person reached the system"));
  }
}

}  // namespace lyrette

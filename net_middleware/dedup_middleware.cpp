#include "net_middleware/dedup_middleware.h"

#include "net_middleware/async_support.h"

#include <QCryptographicHash>

#include <algorithm>

namespace netmw {

struct DedupMiddleware::InFlightRequest {
  detail::SharedResult<CachedResponse> result;
  int waiters = 0;
};

namespace {

// The hex SHA-256 of the header lines. A client sends mostly the same fields on every request,
// so the digest of the last set is kept (per thread) instead of being hashed again each time.
QString headerDigest(const HttpHeaders& headers) {
  thread_local QList<HttpHeaders::Field> lastFields;
  thread_local QString lastDigest;
  if (!lastDigest.isEmpty() && headers.fields() == lastFields) return lastDigest;
  auto fields = headers.fields();
  std::stable_sort(fields.begin(), fields.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QByteArray lines;
  for (const auto& [name, value] : fields) lines += '\n' + name + ':' + value;
  lastDigest =
      QString::fromLatin1(QCryptographicHash::hash(lines, QCryptographicHash::Sha256).toHex());
  lastFields = headers.fields();
  return lastDigest;
}

}  // namespace

QString dedupSignature(const HttpRequest& request) {
  const QByteArray method = request.method.toUpper();
  const QString url = request.url.toString(QUrl::FullyEncoded);
  // Built in one buffer: each + of two QStrings allocates anew.
  QString signature;
  signature.reserve(method.size() + 1 + url.size() + (request.headers.isEmpty() ? 0 : 65));
  signature.append(QLatin1StringView(method)).append(QLatin1Char(' ')).append(url);
  if (!request.headers.isEmpty()) {
    signature.append(QLatin1Char('\n')).append(headerDigest(request.headers));
  }
  return signature;
}

bool DedupMiddleware::defaultApplies(const HttpRequest& request) {
  if (!request.isBuffered()) return false;
  const QByteArray method = request.method.toUpper();
  return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

DedupMiddleware::DedupMiddleware(Signature signature, RequestPredicate applies, Clock& clock)
    : _signature(std::move(signature)), _applies(std::move(applies)), _clock(clock) {}

QCoro::Task<MiddlewareResponse> DedupMiddleware::process(ContextPtr context, Next next) {
  if (context->isBackground() || !_applies(context->request)) {
    co_return co_await next(std::move(context));
  }
  const QString signature = _signature(context->request);
  context->metadata.insert(keys::dedupKey, signature);

  if (auto shared = _inFlight.value(signature)) {
    context->metadata.insert(keys::dedupShared, true);
    ++shared->waiters;
    const CachedResponse answer = co_await shared->result.wait();
    co_return MiddlewareResponse{answer.toStreamedResponse(context->request), nullptr};
  }

  auto entry = std::make_shared<InFlightRequest>();
  _inFlight.insert(signature, entry);
  try {
    MiddlewareResponse answer = co_await next(context);
    if (entry->waiters == 0) {
      finish(signature, entry);
      co_return answer;
    }
    // Still in the table while buffering: late arrivals join and share the same buffer.
    CachedResponse buffered =
        co_await CachedResponse::fromStreamedResponse(std::move(answer.response), _clock);
    finish(signature, entry);
    entry->result.complete(buffered);
    co_return MiddlewareResponse{buffered.toStreamedResponse(context->request),
                                 std::move(answer.backgroundContinuation)};
  } catch (...) {
    finish(signature, entry);
    entry->result.fail(std::current_exception());
    throw;
  }
}

void DedupMiddleware::finish(const QString& signature,
                             const std::shared_ptr<InFlightRequest>& entry) {
  const auto it = _inFlight.constFind(signature);
  if (it != _inFlight.cend() && *it == entry) _inFlight.erase(it);
}

}  // namespace netmw

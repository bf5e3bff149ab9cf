#include "net_middleware/middleware.h"

#include "net_middleware/exceptions.h"

#include <QStringList>

namespace netmw {

namespace {

// Only a stored boolean true counts: QVariant::toBool would also take "true" or 1.
bool holdsTrue(const QVariantMap& metadata, const QString& key) {
  const auto it = metadata.constFind(key);
  return it != metadata.cend() && it->typeId() == QMetaType::Bool && it->toBool();
}

}  // namespace

MiddlewareContext::MiddlewareContext(HttpRequest request, QVariantMap metadata)
    : request(std::move(request)), metadata(std::move(metadata)) {}

bool MiddlewareContext::isBackground() const {
  return holdsTrue(metadata, keys::isBackground);
}

bool MiddlewareContext::isFromCache() const {
  return holdsTrue(metadata, keys::isFromCache);
}

void MiddlewareContext::markAsBackground() {
  metadata.insert(keys::isBackground, true);
}

void MiddlewareContext::markAsFromCache() {
  metadata.insert(keys::isFromCache, true);
}

ContextPtr MiddlewareContext::copyWith(HttpRequest newRequest) const {
  return std::make_shared<MiddlewareContext>(std::move(newRequest), metadata);
}

HttpRequest MiddlewareContext::cloneRequest(const HttpRequest& request) {
  if (!request.isBuffered()) {
    throw UnsupportedOperation("Only buffered requests can be cloned");
  }
  HttpRequest copy(request.method, request.url, request.headers, request.body);
  copy.followRedirects = true;
  copy.maxRedirects = 5;
  copy.persistentConnection = true;
  copy.setAbortSignal(request.abortSignal());
  return copy;
}

ContextPtr MiddlewareContext::copyForBackground() const {
  HttpRequest copy = cloneRequest(request);
  copy.setAbortSignal(nullptr);
  auto context = std::make_shared<MiddlewareContext>(std::move(copy), metadata);
  context->metadata.remove(keys::isFromCache);
  return context;
}

QString MiddlewareContext::toString() const {
  QStringList entries;
  for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
    entries.append(it.key() + QStringLiteral(": ") + it.value().toString());
  }
  const QString map = QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
  return QStringLiteral("MiddlewareContext(request: %1 %2, metadata: %3)")
      .arg(QString::fromLatin1(request.method), request.url.toDisplayString(QUrl::RemovePassword),
           map);
}

QString MiddlewareResponse::toString() const {
  return QStringLiteral("MiddlewareResponse(status: %1, hasBackgroundContinuation: %2)")
      .arg(response.statusCode)
      .arg(backgroundContinuation ? QStringLiteral("true") : QStringLiteral("false"));
}

void HttpMiddleware::onBackgroundError(const ContextPtr&) {}

}  // namespace netmw

#include "net_middleware/network_client.h"

#include "net_middleware/exceptions.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <coroutine>
#include <vector>

namespace netmw {

namespace {

// Resumes a coroutine at the next sign of progress of a reply.
class ReplyProgress {
 public:
  ReplyProgress(QNetworkReply* reply, bool head) : _reply(reply), _head(head) {}
  ~ReplyProgress() { release(); }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    auto wake = [this, handle] {
      release();
      handle.resume();
    };
    _connections.push_back(QObject::connect(_reply, &QNetworkReply::readyRead, _reply, wake));
    _connections.push_back(QObject::connect(_reply, &QNetworkReply::finished, _reply, wake));
    if (_head) {
      _connections.push_back(
          QObject::connect(_reply, &QNetworkReply::metaDataChanged, _reply, wake));
    }
  }
  void await_resume() const noexcept {}

 private:
  void release() {
    for (const auto& connection : _connections) QObject::disconnect(connection);
    _connections.clear();
  }

  QNetworkReply* _reply;
  bool _head;
  std::vector<QMetaObject::Connection> _connections;
};

// Error codes that Qt also reports for answers with an error status: those answers are
// ordinary responses here, not failures.
bool isStatusError(QNetworkReply::NetworkError error) {
  return (error >= QNetworkReply::ContentAccessDenied &&
          error <= QNetworkReply::UnknownContentError) ||
         error == QNetworkReply::ProtocolInvalidOperationError ||
         (error >= QNetworkReply::InternalServerError &&
          error <= QNetworkReply::UnknownServerError);
}

[[noreturn]] void throwFailure(QNetworkReply* reply, const QUrl& url) {
  switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
      throw RequestAbortedException(QStringLiteral("Request aborted"), url);
    case QNetworkReply::InsecureRedirectError:
      throw RedirectException(QStringLiteral("Redirect to another origin refused"), url);
    case QNetworkReply::TooManyRedirectsError:
      throw RedirectException(QStringLiteral("Too many redirects"), url);
    default:
      throw TransportException(reply->errorString(), url);
  }
}

bool hasFailed(QNetworkReply* reply) {
  const auto error = reply->error();
  return error != QNetworkReply::NoError && !isStatusError(error);
}

// Aborts a transfer still running (a reply that already failed is left alone: Qt reports a
// second error as an internal problem).
void stop(QNetworkReply* reply) {
  if (!reply->isFinished() && reply->error() == QNetworkReply::NoError) reply->abort();
}

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

class NetworkBody final : public BodyStream, public std::enable_shared_from_this<NetworkBody> {
 public:
  NetworkBody(QNetworkReply* reply, HttpRequest request)
      : _reply(reply), _request(std::move(request)) {}
  ~NetworkBody() override {
    if (!_reply) return;
    stop(_reply);
    _reply->deleteLater();
  }

  QCoro::Task<std::optional<QByteArray>> next() override { return read(shared_from_this()); }
  QNetworkReply* reply() const { return _reply; }

  void abort() override {
    _aborted = true;
    if (_reply) stop(_reply);
  }

 private:
  static QCoro::Task<std::optional<QByteArray>> read(std::shared_ptr<NetworkBody> self) {
    while (true) {
      QNetworkReply* reply = self->_reply;
      if (self->_aborted || !reply) {
        throw RequestAbortedException(QStringLiteral("Request aborted"), self->_request.url);
      }
      if (reply->bytesAvailable() > 0) co_return reply->readAll();
      if (reply->isFinished()) {
        if (hasFailed(reply)) throwFailure(reply, self->_request.url);
        co_return std::nullopt;
      }
      co_await ReplyProgress(reply, false);
    }
  }

  QPointer<QNetworkReply> _reply;
  // Keeps a streamed upload's device alive while the reply runs.
  HttpRequest _request;
  bool _aborted = false;
};

QNetworkRequest toNetworkRequest(const HttpRequest& request) {
  QNetworkRequest out(request.url);
  for (const auto& [name, value] : request.headers.fields()) out.setRawHeader(name, value);
  if (request.followRedirects) {
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::SameOriginRedirectPolicy);
    out.setMaximumRedirectsAllowed(request.maxRedirects);
  } else {
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
  }
  if (!request.persistentConnection && !request.headers.contains("Connection")) {
    out.setRawHeader("Connection", "close");
  }
  out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  return out;
}

QNetworkReply* start(QNetworkAccessManager& manager, const HttpRequest& request) {
  const QNetworkRequest out = toNetworkRequest(request);
  // A HEAD sent as a custom verb would wait for a body that never comes.
  if (request.method == "HEAD") return manager.head(out);
  if (!request.isBuffered()) {
    return manager.sendCustomRequest(out, request.method, request.bodyDevice().get());
  }
  if (request.method == "GET" && request.body.isEmpty()) return manager.get(out);
  return manager.sendCustomRequest(out, request.method, request.body);
}

StreamedResponse headOf(QNetworkReply* reply, HttpRequest request) {
  StreamedResponse response;
  response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
  if (!reason.isEmpty()) response.reasonPhrase = QString::fromLatin1(reason);
  for (const auto& [name, value] : reply->rawHeaderPairs()) response.headers.set(name, value);
  if (auto length = response.headers.value("Content-Length")) {
    bool ok = false;
    const qint64 parsed = length->trimmed().toLongLong(&ok);
    if (ok && parsed >= 0) response.contentLength = parsed;
  }
  response.isRedirect = isRedirectStatus(response.statusCode);
  const auto connection = response.headers.value("Connection");
  response.persistentConnection =
      !connection || connection->trimmed().compare("close", Qt::CaseInsensitive) != 0;
  response.request = std::move(request);
  return response;
}

}  // namespace

NetworkClient::NetworkClient()
    : _owned(std::make_unique<QNetworkAccessManager>()), _manager(_owned.get()) {}

NetworkClient::NetworkClient(QNetworkAccessManager& manager) : _manager(&manager) {}

NetworkClient::~NetworkClient() = default;

void NetworkClient::close() { _closed = true; }

QCoro::Task<StreamedResponse> NetworkClient::send(HttpRequest request) {
  if (_closed) {
    throw TransportException(QStringLiteral("HTTP request failed. Client is already closed."),
                             request.url);
  }
  const auto& abortSignal = request.abortSignal();
  if (abortSignal && abortSignal->isAborted()) {
    throw RequestAbortedException(QStringLiteral("Request aborted"), request.url);
  }
  QNetworkReply* started = start(*_manager, request);
  if (abortSignal) {
    QObject::connect(abortSignal.get(), &AbortSignal::aborted, started,
                     [started] { stop(started); });
  }
  // From here the body owns the reply: leaving early by any path aborts and frees it.
  auto body = std::make_shared<NetworkBody>(started, request);
  while (true) {
    QNetworkReply* reply = body->reply();
    if (!reply) throw RequestAbortedException(QStringLiteral("Request aborted"), request.url);
    if (reply->isFinished()) {
      if (hasFailed(reply)) throwFailure(reply, request.url);
      break;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect that is being followed is not the answer yet.
    const bool following = request.followRedirects && isRedirectStatus(status.toInt()) &&
                           reply->hasRawHeader("Location");
    if (status.isValid() && !following) break;
    co_await ReplyProgress(reply, true);
  }
  StreamedResponse response = headOf(body->reply(), std::move(request));
  response.body = std::move(body);
  co_return response;
}

}  // namespace netmw

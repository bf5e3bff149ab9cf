#include "net_middleware/network_client.h"

#include "net_middleware/exceptions.h"

#include <QHash>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <array>
#include <bitset>
#include <coroutine>
#include <cstring>
#include <deque>
#include <utility>

namespace netmw {

namespace {

// Error codes that Qt also reports for answers with an error status: those answers are
// ordinary responses here, not failures.
bool isStatusError(QNetworkReply::NetworkError error) {
  // A request that would have to be sent again (its body cannot be) sits among the content
  // errors but has no answer at all.
  if (error == QNetworkReply::ContentReSendError) return false;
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
    case QNetworkReply::ContentReSendError:
      // Qt's own message is "Unknown error".
      throw TransportException(
          QStringLiteral("Connection closed before an answer; the request is not sent again"), url);
    default:
      throw TransportException(reply->errorString(), url);
  }
}

}  // namespace

// Qt sends at most six requests to one origin at once, one per connection, and queues the
// rest; when one connection closes unanswered, it fails every request in its queue with it.
// Fewer than six running is not enough to keep that queue empty: a request also waits there
// while a connection is opened or closed for it, so with six admitted to one manager a
// dropped connection still failed up to four others that had never been sent. Each request
// to an origin therefore runs on a lane of its own, a manager (the first is the client's)
// holding no other request to that origin; the rest wait here in order, so that a connection
// closed unanswered fails only the request it carried.
class OriginAdmission : public std::enable_shared_from_this<OriginAdmission> {
 public:
  static constexpr int perOrigin = 6;

  explicit OriginAdmission(QNetworkAccessManager* first) : _first(first) {}

  struct Ticket {
    std::coroutine_handle<> handle;
    int lane = -1;  // set once admitted
    bool resumed = false;
    bool gone = false;  // its coroutine was destroyed before it could run
  };

  // co_await admission.enter(origin): resumes once the origin has a free lane, and answers
  // it. A coroutine destroyed while it waits (or before its turn resumes it) gives its place
  // back.
  auto enter(QString origin) {
    struct Awaiter {
      std::shared_ptr<OriginAdmission> admission;
      QString origin;
      std::shared_ptr<Ticket> ticket = std::make_shared<Ticket>();
      ~Awaiter() {
        if (ticket->lane < 0) {
          std::erase(admission->_origins[origin].waiting, ticket);
        } else if (!ticket->resumed) {
          ticket->gone = true;
          admission->leave(origin, ticket->lane);
        }
      }
      bool await_ready() {
        Origin& at = admission->_origins[origin];
        if (at.busy.all()) return false;
        ticket->lane = take(at);
        return true;
      }
      void await_suspend(std::coroutine_handle<> waiting) {
        ticket->handle = waiting;
        admission->_origins[origin].waiting.push_back(ticket);
      }
      int await_resume() {
        ticket->resumed = true;
        return ticket->lane;
      }
    };
    return Awaiter{shared_from_this(), std::move(origin)};
  }

  bool hasFreeLane(const QString& origin) const {
    const auto at = _origins.constFind(origin);
    return at == _origins.constEnd() || !at->busy.all();
  }

  // One request to origin has ended on lane: the next waiting one takes it, on a later turn
  // of the loop.
  void leave(const QString& origin, int lane) {
    Origin& at = _origins[origin];
    at.busy.reset(lane);
    while (!at.waiting.empty() && !at.busy.all()) {
      std::shared_ptr<Ticket> next = std::move(at.waiting.front());
      at.waiting.pop_front();
      next->lane = take(at);
      QMetaObject::invokeMethod(
          _first,
          [next] {
            if (!next->gone) next->handle.resume();
          },
          Qt::QueuedConnection);
    }
  }

  // The manager of a lane, made on its first use with the first one's proxy.
  QNetworkAccessManager* manager(int lane) {
    if (lane == 0) return _first;
    auto& made = _more[lane - 1];
    if (!made) {
      made = std::make_unique<QNetworkAccessManager>();
      made->setProxy(_first->proxy());
    }
    return made.get();
  }

 private:
  struct Origin {
    std::bitset<perOrigin> busy;
    std::deque<std::shared_ptr<Ticket>> waiting;
  };
  // The lowest free lane, whose connections are the likeliest to be open still.
  static int take(Origin& at) {
    int lane = 0;
    while (at.busy.test(lane)) ++lane;
    at.busy.set(lane);
    return lane;
  }

  QNetworkAccessManager* _first;
  std::array<std::unique_ptr<QNetworkAccessManager>, perOrigin - 1> _more;
  QHash<QString, Origin> _origins;
};

namespace {

QString originOf(const QUrl& url) {
  return url.scheme() + QStringLiteral("://") + url.host() + u':' +
         QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int statusOf(QNetworkReply* reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool hasFailed(QNetworkReply* reply) {
  const auto error = reply->error();
  // Qt rewinds the body of every 307/308 answer once it has read it whole, for a target it
  // will not visit here; the refusal marks a complete answer.
  if (error == QNetworkReply::ContentReSendError) {
    const int status = statusOf(reply);
    return status != 307 && status != 308;
  }
  return error != QNetworkReply::NoError && !isStatusError(error);
}

// Aborts a transfer still running (a reply that already failed is left alone: Qt reports a
// second error as an internal problem).
void stop(QNetworkReply* reply) {
  if (!reply->isFinished() && reply->error() == QNetworkReply::NoError) reply->abort();
}

class NetworkBody final : public BodyStream, public std::enable_shared_from_this<NetworkBody> {
 public:
  // Listens to the reply once for its whole life: a connection per wait cost more than the
  // rest of a small request's reading.
  NetworkBody(QNetworkReply* reply, HttpRequest request)
      : _reply(reply), _request(std::move(request)) {
    auto wake = [this] {
      if (auto waiter = std::exchange(_waiter, {})) waiter.resume();
    };
    _connections = {QObject::connect(reply, &QNetworkReply::readyRead, reply, wake),
                    QObject::connect(reply, &QNetworkReply::finished, reply, wake),
                    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, wake)};
  }
  ~NetworkBody() override {
    for (const auto& connection : _connections) QObject::disconnect(connection);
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

  // co_await body.progress(): resumes at the reply's next sign of progress (head, data or
  // end). A coroutine destroyed while it waits is forgotten.
  auto progress() {
    struct Awaiter {
      NetworkBody& body;
      std::coroutine_handle<> handle;
      ~Awaiter() {
        if (handle && body._waiter == handle) body._waiter = {};
      }
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> waiting) {
        handle = waiting;
        body._waiter = waiting;
      }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this, {}};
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
      co_await self->progress();
    }
  }

  QPointer<QNetworkReply> _reply;
  // Keeps a streamed upload's device alive while the reply runs.
  HttpRequest _request;
  bool _aborted = false;
  std::coroutine_handle<> _waiter;
  std::array<QMetaObject::Connection, 3> _connections;
};

// A request body that can be read once. Qt's HTTP stack sends a request again on its own when
// the connection closes before an answer's head, and rewinds the body for a 307/308 even
// while the redirect goes elsewhere; a late resend on that old connection would deliver a
// POST twice behind the retry middleware's back. This body refuses every rewind, so such a
// request fails instead; redirects are followed by the client with a body of their own.
class OneShotBody final : public QIODevice {
 public:
  // Unbuffered: no read-ahead copy for Qt to fall back on.
  explicit OneShotBody(QByteArray bytes) : _bytes(std::move(bytes)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

  bool isSequential() const override { return true; }
  bool reset() override { return false; }
  qint64 bytesAvailable() const override {
    return _bytes.size() - _read + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = std::min<qint64>(maxSize, _bytes.size() - _read);
    if (n <= 0) return _read >= _bytes.size() ? -1 : 0;
    std::memcpy(data, _bytes.constData() + _read, n);
    _read += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray _bytes;
  qint64 _read = 0;
};

// A streamed body is Qt's to rewind, so Qt follows its redirects; every other request's
// redirects are followed here.
bool qtFollows(const HttpRequest& request) {
  return request.followRedirects && !request.isBuffered();
}

QNetworkRequest toNetworkRequest(const HttpRequest& request) {
  QNetworkRequest out(request.url);
  for (const auto& [name, value] : request.headers.fields()) out.setRawHeader(name, value);
  if (qtFollows(request)) {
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
  QNetworkRequest out = toNetworkRequest(request);
  // A HEAD sent as a custom verb would wait for a body that never comes.
  if (request.method == "HEAD") return manager.head(out);
  if (!request.isBuffered()) {
    return manager.sendCustomRequest(out, request.method, request.bodyDevice().get());
  }
  // Every other request goes out with a body that cannot be sent twice (an empty one for a
  // bodiless request, announced as "Content-Length: 0"); unbuffered, so Qt keeps no copy of
  // it to send again.
  out.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
  out.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  auto* body = new OneShotBody(request.body);
  QNetworkReply* reply = manager.sendCustomRequest(out, request.method, body);
  body->setParent(reply);
  return reply;
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
  const auto port = [](const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
  };
  return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

// The next hop of a redirect: 307 and 308 keep the method and body; the others turn
// everything but HEAD into a bodiless GET. Each hop gets a body of its own to send once.
HttpRequest redirectedRequest(HttpRequest hop, int status, const QUrl& target) {
  hop.url = target;
  if (status != 307 && status != 308 && hop.method != "HEAD") {
    hop.method = "GET";
    hop.body.clear();
    hop.headers.remove("Content-Type");
    hop.headers.remove("Content-Length");
  }
  return hop;
}

StreamedResponse headOf(QNetworkReply* reply, HttpRequest request) {
  StreamedResponse response;
  response.statusCode = statusOf(reply);
  const QByteArray reason =
      reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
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
    : _owned(std::make_unique<QNetworkAccessManager>()),
      _manager(_owned.get()),
      _admission(std::make_shared<OriginAdmission>(_manager)) {}

NetworkClient::NetworkClient(QNetworkAccessManager& manager)
    : _manager(&manager), _admission(std::make_shared<OriginAdmission>(_manager)) {}

NetworkClient::~NetworkClient() = default;

void NetworkClient::close() {
  _closed = true;
}

QCoro::Task<StreamedResponse> NetworkClient::send(HttpRequest request) {
  if (_closed) {
    throw TransportException(QStringLiteral("HTTP request failed. Client is already closed."),
                             request.url);
  }
  const auto& abortSignal = request.abortSignal();
  HttpRequest hop = request;
  int redirects = 0;
  while (true) {
    if (abortSignal && abortSignal->isAborted()) {
      throw RequestAbortedException(QStringLiteral("Request aborted"), request.url);
    }
    const QString origin = originOf(hop.url);
    auto admission = _admission;
    // Whoever limits this request's time hears that it waits its turn here, and when it goes.
    const std::shared_ptr<LaneSignal> lanes = request.laneSignal();
    const bool queued = lanes && !admission->hasFreeLane(origin);
    if (queued) lanes->wait();
    const int lane = co_await admission->enter(origin);
    if (queued) lanes->admit();
    if (abortSignal && abortSignal->isAborted()) {
      admission->leave(origin, lane);
      throw RequestAbortedException(QStringLiteral("Request aborted"), request.url);
    }
    QNetworkAccessManager* manager = admission->manager(lane);
    QNetworkReply* started = start(*manager, hop);
    // Its place is given back once its transfer has ended, however it ends.
    // Held weakly: the lanes' managers own their replies, and with them these connections.
    const auto leave = [weak = std::weak_ptr(admission), origin, lane,
                        left = std::make_shared<bool>(false)] {
      const auto admission = weak.lock();
      if (admission && !std::exchange(*left, true)) admission->leave(origin, lane);
    };
    QObject::connect(started, &QNetworkReply::finished, manager, leave);
    QObject::connect(started, &QObject::destroyed, manager, leave);
    if (abortSignal) {
      QObject::connect(abortSignal.get(), &AbortSignal::aborted, started,
                       [started] { stop(started); });
    }
    // From here the body owns the reply: leaving early by any path aborts and frees it.
    auto body = std::make_shared<NetworkBody>(started, hop);
    while (true) {
      QNetworkReply* reply = body->reply();
      if (!reply) throw RequestAbortedException(QStringLiteral("Request aborted"), request.url);
      if (reply->isFinished()) {
        if (hasFailed(reply)) throwFailure(reply, request.url);
        break;
      }
      const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      // A redirect that Qt is following is not the answer yet.
      const bool following =
          qtFollows(hop) && isRedirectStatus(status.toInt()) && reply->hasRawHeader("Location");
      if (status.isValid() && !following) break;
      co_await body->progress();
    }
    QNetworkReply* reply = body->reply();
    const QByteArray location = reply->rawHeader("Location");
    if (!hop.followRedirects || qtFollows(hop) || !isRedirectStatus(statusOf(reply)) ||
        location.isEmpty()) {
      StreamedResponse response = headOf(reply, std::move(request));
      response.body = std::move(body);
      co_return response;
    }
    const QUrl target = hop.url.resolved(QUrl::fromEncoded(location));
    if (!isSameOrigin(hop.url, target)) {
      throw RedirectException(QStringLiteral("Redirect to another origin refused"), request.url);
    }
    if (++redirects > request.maxRedirects) {
      throw RedirectException(QStringLiteral("Too many redirects"), request.url);
    }
    hop = redirectedRequest(std::move(hop), statusOf(reply), target);
    // The redirect's own answer is dropped with its body (its reply is aborted and freed).
  }
}

}  // namespace netmw

#include "core/mock/mock_backend.h"

#include <QStringDecoder>

#include <atomic>

#include "core/data/models/json_fields.h"
#include "core/data/models/json_text.h"
#include "core/data/sources/remote/redacted_url.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/utils/logging/logger.h"
#include "net_middleware/exceptions.h"

namespace lyrette {

namespace {

const QString kPrefix = QStringLiteral("/api");

// Log lines show the path as every request log does: an invite token only by its first
// characters.
QString logLine(const QString& method, const QString& path, const QString& outcome) {
  return QStringLiteral("[MockBackend] ") + method + u' ' + redactedPath(path) +
         QStringLiteral(" -> ") + outcome;
}

// The answer as the real server sends it: JSON, or no bytes for no body, always labelled JSON.
netmw::StreamedResponse _json(const netmw::HttpRequest& request, int status,
                              const std::optional<Json>& body) {
  const QByteArray bytes = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
  netmw::StreamedResponse response;
  response.statusCode = status;
  response.headers = netmw::HttpHeaders{{"content-type", "application/json"}};
  response.contentLength = bytes.size();
  response.request = request;
  response.body = netmw::bufferedBody(bytes);
  return response;
}

netmw::StreamedResponse _unroutable(const netmw::HttpRequest& request, const QString& method,
                                    const QString& fullPath) {
  logWarning(QStringLiteral("[MockBackend] no route for ") + method + u' ' +
             redactedPath(fullPath));
  Json body = jsonfields::objectWithRoom(4);
  body["type"] = "about:blank";
  body["status"] = 404;
  body["code"] = "MOCK_NO_ROUTE";
  body["detail"] =
      jsonfields::text(QStringLiteral("Mock backend has no route for ") + method + u' ' + fullPath);
  return _json(request, 404, body);
}

// Strict UTF-8, then one JSON object.
Json _jsonObject(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)decoder.decode(bytes);
  // The JSON parser would skip a byte-order mark that a strict reader refuses.
  if (decoder.hasError() || bytes.startsWith("\xEF\xBB\xBF")) {
    throw _BodyShape(QStringLiteral("body is not valid JSON"));
  }
  std::optional<Json> value = parseJsonText(bytes);
  if (!value) throw _BodyShape(QStringLiteral("body is not valid JSON"));
  if (!value->is_object()) throw _BodyShape(QStringLiteral("body must be a JSON object"));
  return std::move(*value);
}

// Names as "+" and "%XX" encode them in a form query.
QString decodedQueryPart(QStringView part) {
  QByteArray bytes = part.toLatin1();
  bytes.replace('+', ' ');
  return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

void readQuery(const QUrl& url, MockRouteRequest& request) {
  const QString query = url.query(QUrl::FullyEncoded);
  for (const QStringView pair : QStringView(query).split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype equals = pair.indexOf(u'=');
    const QString name = decodedQueryPart(equals < 0 ? pair : pair.left(equals));
    const QString value = equals < 0 ? QString() : decodedQueryPart(pair.mid(equals + 1));
    request.queryAll[name].append(value);
    if (!request.query.contains(name)) request.query.insert(name, value);
  }
}

QByteArray readBody(const netmw::HttpRequest& request) {
  if (request.isBuffered()) return request.body;
  const auto& device = request.bodyDevice();
  return device ? device->readAll() : QByteArray();
}

// The route's latency, cut short when the request is aborted meanwhile.
class LatencyWait {
 public:
  LatencyWait(Clock& clock, std::chrono::milliseconds delay, netmw::AbortSignal* signal)
      : _clock(clock), _delay(delay), _signal(signal) {}
  LatencyWait(LatencyWait&&) = default;
  ~LatencyWait() { QObject::disconnect(_connection); }

  bool await_ready() const noexcept { return aborted() || _delay.count() <= 0; }
  void await_suspend(std::coroutine_handle<> handle) {
    _timer = _clock.schedule(_delay, [this, handle] {
      QObject::disconnect(_connection);
      handle.resume();
    });
    if (_signal) {
      _connection =
          QObject::connect(_signal, &netmw::AbortSignal::aborted, _signal, [this, handle] {
            QObject::disconnect(_connection);
            _timer.reset();
            handle.resume();
          });
    }
  }
  void await_resume() const noexcept {}
  bool aborted() const noexcept { return _signal && _signal->isAborted(); }

 private:
  Clock& _clock;
  std::chrono::milliseconds _delay;
  netmw::AbortSignal* _signal;
  std::unique_ptr<netmw::TimerHandle> _timer;
  QMetaObject::Connection _connection;
};

[[noreturn]] void throwAborted(const QUrl& url) {
  throw netmw::RequestAbortedException(QStringLiteral("Request aborted"), url);
}

bool countsAsJson(const std::optional<QByteArray>& contentType) {
  return !contentType || contentType->startsWith("application/json");
}

}  // namespace

MockBackend::MockBackend(WorldSource world, MockLinkController& link, Clock& clock,
                         MockLatency latency)
    : _world(std::move(world)), _link(link), _clock(clock), _latency(latency) {}

MockBackend::~MockBackend() = default;

std::shared_ptr<MockBackend> MockBackend::live(MockScenarioController& scenarios, Clock& clock,
                                               MockLatency latency) {
  return std::make_shared<MockBackend>([&scenarios]() -> MockWorld& { return scenarios.world(); },
                                       scenarios.link(), clock, latency);
}

namespace {
std::atomic<int> requestsInFlight{0};

struct InFlight {
  InFlight() { ++requestsInFlight; }
  ~InFlight() { --requestsInFlight; }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};
}  // namespace

int MockBackend::inFlight() {
  return requestsInFlight.load();
}

void MockBackend::close() {
  _closed = true;
}

const std::vector<MockRoute>& MockBackend::_table() {
  if (_routes.empty()) _routes = _buildRoutes();
  return _routes;
}

QCoro::Task<netmw::StreamedResponse> MockBackend::send(netmw::HttpRequest request) {
  const InFlight counted;
  if (_closed) {
    throw netmw::TransportException(
        QStringLiteral("HTTP request failed. Client is already closed."), request.url);
  }
  const std::shared_ptr<netmw::AbortSignal> abort = request.abortSignal();
  if (abort && abort->isAborted()) throwAborted(request.url);
  const QString fullPath = request.url.path(QUrl::FullyEncoded);
  const QString path = fullPath.startsWith(kPrefix) ? fullPath.mid(kPrefix.size()) : fullPath;
  const QString method = QString::fromLatin1(request.method);

  if (const auto drop = _link.admit()) {
    const QString link = enumNameText(_link.value());
    if (*drop == MockDrop::cut) {
      logDebug(logLine(method, path, QStringLiteral("cut (") + link + u')'));
      throw netmw::TransportException(
          QStringLiteral("Mock link ") + link + QStringLiteral(": connection failed"), request.url);
    }
    logDebug(logLine(method, path, QStringLiteral("503 (") + link + u')'));
    co_return _json(request, 503,
                    _problem(503, ApiErrorCode::serviceUnavailable,
                             QStringLiteral("Mock link dropped the request")));
  }

  const QList<QStringView> segments = MockRoute::segmentsOf(path);
  const MockRoute* route = nullptr;
  QHash<QString, QString> captures;
  for (const MockRoute& candidate : _table()) {
    if (candidate.method() != method) continue;
    if (auto match = candidate.matchSegments(segments)) {
      route = &candidate;
      captures = std::move(*match);
      break;
    }
  }
  if (!route) co_return _unroutable(request, method, fullPath);

  // After the wait only locals are used: the backend may be gone by then, the world and the
  // link's owner are not. The abort signal ends the wait early, as it ends a real transfer.
  const MockRouteHandler handler = route->handler();
  const WorldSource worldSource = _world;
  if (_latency == MockLatency::simulated) {
    LatencyWait wait(_clock, route->latency(), abort.get());
    co_await std::move(wait);
  }
  // An aborted request never reaches the world.
  if (abort && abort->isAborted()) throwAborted(request.url);

  const QByteArray bytes = readBody(request);
  const std::optional<QByteArray> contentType = request.headers.value("content-type");
  MockRouteResponse response;
  try {
    MockWorld& world = worldSource();
    MockRouteRequest routed;
    routed.params = std::move(captures);
    readQuery(request.url, routed);
    if (!bytes.isEmpty() && countsAsJson(contentType)) routed.body = _jsonObject(bytes);
    if (contentType) routed.contentType = QString::fromLatin1(*contentType);
    routed.bodyLength = bytes.size();
    response = handler(world, routed);
  } catch (const _BodyShape& shape) {
    response = _invalid(shape.message());
  }
  logDebug(logLine(method, path, QString::number(response.status)));
  co_return _json(request, response.status, response.body);
}

}  // namespace lyrette

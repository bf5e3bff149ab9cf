#include "tests/support/loopback_http_server.h"

#include <QHostAddress>

#include <sys/socket.h>

namespace lyrette::testing {

namespace {

QByteArray reasonFor(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

QByteArray headLines(int status, const LoopbackHttpServer::Headers& headers) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
  for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
  return head;
}

}  // namespace

std::optional<QByteArray> LoopbackHttpServer::Request::header(QByteArrayView name) const {
  for (const auto& [fieldName, value] : headers) {
    if (fieldName.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

LoopbackHttpServer::Exchange::Exchange(LoopbackHttpServer* server, QTcpSocket* socket,
                                       Request request)
    : _server(server), _socket(socket), _request(std::move(request)) {}

void LoopbackHttpServer::Exchange::write(const QByteArray& bytes) {
  if (_socket) _socket->write(bytes);
}

void LoopbackHttpServer::Exchange::done() {
  if (_finished) return;
  _finished = true;
  if (_socket) _server->exchangeDone(_socket);
}

void LoopbackHttpServer::Exchange::respond(int status, const QByteArray& body,
                                           const Headers& headers) {
  QByteArray bytes = headLines(status, headers);
  bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  if (_request.method != "HEAD") bytes += body;
  write(bytes);
  done();
}

void LoopbackHttpServer::Exchange::sendHead(int status, const Headers& headers) {
  write(headLines(status, headers) + "Transfer-Encoding: chunked\r\n\r\n");
}

void LoopbackHttpServer::Exchange::sendChunk(const QByteArray& chunk) {
  write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
}

void LoopbackHttpServer::Exchange::finish() {
  write("0\r\n\r\n");
  done();
}

void LoopbackHttpServer::Exchange::drop() {
  _finished = true;
  if (_socket) _socket->abort();
}

void LoopbackHttpServer::Exchange::close() {
  if (_socket) _socket->disconnectFromHost();
}

void LoopbackHttpServer::Exchange::reset() {
  _finished = true;
  if (!_socket) return;
  // A zero linger time makes the close a reset.
  const linger abrupt{1, 0};
  ::setsockopt(int(_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
  _socket->abort();
}

bool LoopbackHttpServer::Exchange::isClosed() const {
  return !_socket || _socket->state() != QAbstractSocket::ConnectedState;
}

LoopbackHttpServer::LoopbackHttpServer() {
  connect(&_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
  if (!_server.listen(QHostAddress::LocalHost, 0)) qFatal("loopback server cannot listen");
  answerAll(200);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  for (auto& connection : _connections) {
    if (connection->socket) connection->socket->abort();
  }
}

QUrl LoopbackHttpServer::url(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
}

void LoopbackHttpServer::answerAll(int status, const QByteArray& body, const Headers& headers) {
  setHandler([status, body, headers](std::shared_ptr<Exchange> exchange) {
    exchange->respond(status, body, headers);
  });
}

void LoopbackHttpServer::answerInTurn(QList<int> statuses) {
  const auto before = _requests.size();
  setHandler([this, statuses, before](std::shared_ptr<Exchange> exchange) {
    const auto n = _requests.size() - before;
    exchange->respond(statuses[std::min<qsizetype>(n, statuses.size()) - 1], QByteArray::number(n));
  });
}

QList<std::shared_ptr<LoopbackHttpServer::Exchange>> LoopbackHttpServer::pending() const {
  QList<std::shared_ptr<Exchange>> open;
  for (const auto& exchange : _exchanges) {
    if (!exchange->_finished) open.append(exchange);
  }
  return open;
}

int LoopbackHttpServer::openConnections() const {
  int open = 0;
  for (const auto& connection : _connections) {
    if (connection->socket && connection->socket->state() == QAbstractSocket::ConnectedState) {
      ++open;
    }
  }
  return open;
}

void LoopbackHttpServer::accept() {
  while (QTcpSocket* socket = _server.nextPendingConnection()) {
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    Connection* raw = connection.get();
    _connections.push_back(std::move(connection));
    connect(socket, &QTcpSocket::readyRead, this, [this, raw] { readFrom(*raw); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void LoopbackHttpServer::readFrom(Connection& connection) {
  if (!connection.socket) return;
  connection.buffer += connection.socket->readAll();
  // One exchange at a time per connection; the next request waits in the buffer.
  while (!connection.current) {
    const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (auto value = request.header("Content-Length")) length = value->toLongLong();
    if (connection.buffer.size() < headEnd + 4 + length) return;
    request.body = connection.buffer.mid(headEnd + 4, length);
    connection.buffer.remove(0, headEnd + 4 + length);
    _requests.append(request);
    auto exchange = std::shared_ptr<Exchange>(new Exchange(this, connection.socket, request));
    _exchanges.append(exchange);
    connection.current = exchange;
    _handler(exchange);
  }
}

void LoopbackHttpServer::exchangeDone(QTcpSocket* socket) {
  for (auto& connection : _connections) {
    if (connection->socket == socket) {
      connection->current.reset();
      if (!connection->buffer.isEmpty()) readFrom(*connection);
      return;
    }
  }
}

}  // namespace lyrette::testing

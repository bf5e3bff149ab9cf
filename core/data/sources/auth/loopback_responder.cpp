#include "core/data/sources/auth/loopback_responder.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

namespace lyrette {

struct LoopbackResponder::Connection {
  QPointer<QTcpSocket> socket;
  QByteArray buffer;
  std::unique_ptr<TimerHandle> readTimer;
  bool handled = false;
};

namespace {

QList<QPair<QString, QString>> formItems(QByteArray encoded) {
  // A form encodes a space as "+", which a URL query does not.
  encoded.replace('+', "%20");
  return QUrlQuery(QString::fromLatin1(encoded)).queryItems(QUrl::FullyDecoded);
}

QByteArray head(const QByteArray& status,
                const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
  QByteArray bytes = "HTTP/1.1 " + status + "\r\n";
  for (const auto& [name, value] : headers) bytes += name + ": " + value + "\r\n";
  bytes += "content-length: 0\r\nconnection: close\r\n\r\n";
  return bytes;
}

}  // namespace

std::optional<QString> LoopbackResponder::Reply::send(const QByteArray& bytes) {
  if (_answered) return std::nullopt;
  _answered = true;
  if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) {
    return _socket ? _socket->errorString() : QStringLiteral("connection closed");
  }
  if (_socket->write(bytes) < 0) return _socket->errorString();
  // Closes once the answer is written; nothing waits for that here.
  _socket->disconnectFromHost();
  return std::nullopt;
}

std::optional<QString> LoopbackResponder::Reply::redirect(const QUrl& location) {
  return send(
      head("302 Found", {{"location", location.toEncoded()}, {"cache-control", "no-store"}}));
}

std::optional<QString> LoopbackResponder::Reply::notFound() {
  return send(head("404 Not Found"));
}

LoopbackResponder::LoopbackResponder(Handler handler, Clock& clock, Limits limits)
    : _handler(std::move(handler)), _clock(clock), _limits(limits) {
  connect(&_server, &QTcpServer::newConnection, this, &LoopbackResponder::accept);
  connect(&_server, &QTcpServer::acceptError, this,
          [this](QAbstractSocket::SocketError) { Q_EMIT listenerError(_server.errorString()); });
}

LoopbackResponder::~LoopbackResponder() = default;

std::optional<QString> LoopbackResponder::listen() {
  // 127.0.0.1 only: nothing beyond this machine may reach the callback.
  if (_server.listen(QHostAddress::LocalHost, 0)) return std::nullopt;
  return _server.errorString();
}

void LoopbackResponder::accept() {
  while (QTcpSocket* socket = _server.nextPendingConnection()) {
    if (_connections.size() >= _limits.maxConnections) {
      // The oldest connection still without a request makes room; with none, the newcomer goes.
      const auto idle = std::find_if(_connections.begin(), _connections.end(),
                                     [](const auto& held) { return !held->handled; });
      if (idle == _connections.end()) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      if (QTcpSocket* oldest = (*idle)->socket) {
        close(oldest);
      } else {
        _connections.erase(idle);
      }
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    Connection* raw = connection.get();
    connection->readTimer = _clock.schedule(_limits.readTimeout, [raw] {
      if (raw->handled || !raw->socket) return;
      raw->handled = true;
      // The connection goes once it is closed, not from inside its own timer.
      raw->socket->write(head("408 Request Timeout"));
      raw->socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, raw] { read(*raw); });
    // Queued: a socket can report its disconnection from inside a write or a
    // disconnectFromHost made while its connection is still being read.
    connect(
        socket, &QTcpSocket::disconnected, this,
        [this, guarded = QPointer<QTcpSocket>(socket)] { close(guarded); }, Qt::QueuedConnection);
    _connections.push_back(std::move(connection));
    read(*raw);
  }
}

void LoopbackResponder::close(QTcpSocket* socket) {
  if (!socket) return;
  // Taken out of the list before they are destroyed, and the socket silenced first, so that
  // nothing reached from here can come back into the list while it changes.
  std::vector<std::unique_ptr<Connection>> closing;
  for (auto it = _connections.begin(); it != _connections.end();) {
    if ((*it)->socket == socket || !(*it)->socket) {
      closing.push_back(std::move(*it));
      it = _connections.erase(it);
    } else {
      ++it;
    }
  }
  socket->disconnect(this);
  socket->disconnectFromHost();
  socket->deleteLater();
}

void LoopbackResponder::read(Connection& connection) {
  if (connection.handled || !connection.socket) return;
  QTcpSocket* socket = connection.socket;
  connection.buffer += socket->readAll();
  const auto refuse = [&](const QByteArray& status) {
    connection.handled = true;
    connection.readTimer.reset();
    // Closed once written; the connection goes when the socket reports it closed.
    socket->write(head(status));
    socket->disconnectFromHost();
  };
  const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) {
    if (connection.buffer.size() > _limits.maxHead) refuse("431 Request Header Fields Too Large");
    return;
  }
  if (headEnd > _limits.maxHead) return refuse("431 Request Header Fields Too Large");
  const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
  const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
    return refuse("400 Bad Request");
  const QByteArray method = requestLine[0];
  if (method != "GET" && method != "POST") return refuse("405 Method Not Allowed");
  qsizetype contentLength = 0;
  QByteArray contentType;
  for (const QByteArray& line : lines.mid(1)) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
      bool ok = false;
      contentLength = value.toLongLong(&ok);
      if (!ok || contentLength < 0) return refuse("400 Bad Request");
    } else if (name == "content-type") {
      contentType = value.toLower();
    }
  }
  if (contentLength > _limits.maxBody) return refuse("413 Content Too Large");
  const QByteArray body = connection.buffer.mid(headEnd + 4);
  if (body.size() < contentLength) return;  // more to come
  connection.handled = true;
  connection.readTimer.reset();

  const QUrl target = QUrl::fromEncoded(requestLine[1]);
  Request request{method, target.path(), QUrlQuery(target).queryItems(QUrl::FullyDecoded)};
  if (method == "POST" && contentType.startsWith("application/x-www-form-urlencoded")) {
    request.parameters = formItems(body.left(contentLength)) + request.parameters;
  }
  _handler(request, std::shared_ptr<Reply>(new Reply(socket)));
}

}  // namespace lyrette

#include "core/app/links/link_channel.h"

#include "core/utils/logging/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace lyrette {

namespace {

LinkChannel* processChannel = nullptr;

bool ownedPrivately(const QString& dir) {
  const QFileInfo info(dir);
  constexpr auto othersMayTouch = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
  return info.isDir() && info.ownerId() == ::geteuid() && !(info.permissions() & othersMayTouch);
}

// Only processes of this user may hand us links; the socket's file mode says so too, this
// holds even where the folder's mode was loosened later.
bool peerIsSameUser(QLocalSocket* socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &size) != 0) {
    return false;
  }
  return credentials.uid == ::geteuid();
}

QByteArray messageOf(const QStringList& links) {
  return links.join(QLatin1Char('\n')).toUtf8();
}

}  // namespace

QString LinkChannel::defaultPath() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty() || !ownedPrivately(dir)) return {};
  return dir + QStringLiteral("/lyrette-links");
}

QStringList LinkChannel::linkArguments(const QStringList& arguments) {
  QStringList links;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!arguments[i].startsWith(QLatin1Char('-'))) links << arguments[i];
  }
  return links;
}

std::optional<QUrl> LinkChannel::acceptLink(const QString& text) {
  if (text.isEmpty() || text.size() > maxLinkChars || holdsControlCharacters(text)) {
    return std::nullopt;
  }
  const QUrl uri(text, QUrl::StrictMode);
  const QString scheme = uri.scheme();
  if (!uri.isValid() || (scheme != QLatin1String("lyrette") && scheme != QLatin1String("https") &&
                         scheme != QLatin1String("http"))) {
    return std::nullopt;
  }
  return uri;
}

QStringList LinkChannel::fitting(const QStringList& links) {
  QStringList kept;
  qsizetype bytes = 0;
  for (const QString& link : links) {
    if (kept.size() == maxLinksPerMessage) break;
    const qsizetype size = link.toUtf8().size() + (kept.isEmpty() ? 0 : 1);
    if (bytes + size > maxMessageBytes) continue;
    bytes += size;
    kept << link;
  }
  return kept;
}

bool LinkChannel::forward(const QString& path, const QStringList& links, int timeoutMs) {
  if (path.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(messageOf(links));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

LinkChannel::Claim LinkChannel::claim(const QString& path, const QStringList& links) {
  Claim result;
  if (path.isEmpty()) {
    logWarning(QStringLiteral("[LinkChannel] No private runtime folder: links are not received"));
    return result;
  }
  // Ask first: listening with owner-only access renames the socket into place, which would
  // silently take the path from a running instance.
  // A message the running instance would refuse whole loses every link: send what fits.
  const QStringList sent = fitting(links);
  if (forward(path, sent)) {
    logInfo(
        QStringLiteral("[LinkChannel] Handed %1 link(s) to the running instance").arg(sent.size()));
    if (sent.size() < links.size()) {
      logWarning(QStringLiteral("[LinkChannel] Dropped %1 link(s): one start hands over at most "
                                "%2 links in %3 bytes")
                     .arg(links.size() - sent.size())
                     .arg(maxLinksPerMessage)
                     .arg(maxMessageBytes));
    }
    result.forwarded = true;
    return result;
  }
  // Whatever is left there is a socket of a process that ended without closing it.
  QLocalServer::removeServer(path);
  auto channel = std::make_unique<LinkChannel>(path);
  if (!channel->listen()) {
    logWarning(QStringLiteral("[LinkChannel] Cannot listen: links are not received"));
    return result;
  }
  channel->hold(links);
  result.channel = std::move(channel);
  return result;
}

LinkChannel::LinkChannel(QString path, QObject* parent)
    : LinkStream(parent), _path(std::move(path)) {}

LinkChannel::~LinkChannel() {
  if (processChannel == this) processChannel = nullptr;
}

bool LinkChannel::listen() {
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(_path)) return false;
  connect(server.get(), &QLocalServer::newConnection, this, &LinkChannel::_onConnection);
  _server = std::move(server);
  return true;
}

void LinkChannel::close() {
  if (_server) _server->close();
  _server.reset();
}

bool LinkChannel::isListening() const {
  return _server && _server->isListening();
}

void LinkChannel::_onConnection() {
  while (QLocalSocket* socket = _server->nextPendingConnection()) {
    socket->setParent(this);
    if (!peerIsSameUser(socket)) {
      logWarning(QStringLiteral("[LinkChannel] Refused a connection from another user"));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    _buffers.insert(socket, {});
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { _read(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { _finish(socket); });
    QTimer::singleShot(messageTimeoutMs, socket, [this, socket] {
      if (!_buffers.contains(socket)) return;
      logWarning(QStringLiteral("[LinkChannel] A message did not end in time and was dropped"));
      _buffers.remove(socket);
      socket->abort();
      socket->deleteLater();
    });
    _read(socket);
  }
}

void LinkChannel::_read(QLocalSocket* socket) {
  auto buffer = _buffers.find(socket);
  if (buffer == _buffers.end()) return;
  buffer->append(socket->readAll());
  if (buffer->size() <= maxMessageBytes) return;
  logWarning(
      QStringLiteral("[LinkChannel] A message over %1 bytes was refused").arg(maxMessageBytes));
  _buffers.erase(buffer);
  socket->abort();
  socket->deleteLater();
}

void LinkChannel::_finish(QLocalSocket* socket) {
  _read(socket);
  const auto buffer = _buffers.find(socket);
  if (buffer == _buffers.end()) return;
  const QByteArray message = *buffer;
  _buffers.erase(buffer);
  socket->deleteLater();
  const QString text = QString::fromUtf8(message);
  if (text.toUtf8() != message) {
    logWarning(QStringLiteral("[LinkChannel] A message that is not UTF-8 was refused"));
    return;
  }
  const QStringList links = text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
  if (links.size() > maxLinksPerMessage) {
    logWarning(
        QStringLiteral("[LinkChannel] A message with %1 links was refused").arg(links.size()));
    return;
  }
  Q_EMIT knocked();
  _deliver(links);
}

void LinkChannel::hold(const QStringList& links) {
  _deliver(links.mid(0, maxLinksPerMessage));
}

void LinkChannel::_deliver(const QStringList& links) {
  for (const QString& text : links) {
    const auto uri = acceptLink(text);
    if (!uri) {
      logWarning(QStringLiteral("[LinkChannel] Refused a link (%1 chars)").arg(text.size()));
      continue;
    }
    if (_attached) {
      Q_EMIT link(*uri);
    } else if (_held.size() < maxLinksPerMessage) {
      _held << *uri;
    }
  }
}

void LinkChannel::attachTo(LinkIntake& intake) {
  intake.attach(this);
  _attached = true;
  const auto held = std::exchange(_held, {});
  for (const QUrl& uri : held) Q_EMIT link(uri);
}

LinkChannel* LinkChannel::process() {
  return processChannel;
}

void LinkChannel::setProcess(LinkChannel* channel) {
  processChannel = channel;
}

}  // namespace lyrette

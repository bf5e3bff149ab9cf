#include "gallery_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>

namespace lyrette {

namespace {

QByteArray drawn(const QString& name) {
  QImage image(480, 480, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool face = name == u"face.png";
  QLinearGradient ground(0, 0, 480, 480);
  ground.setColorAt(0, face ? QColor(0xE8, 0xB4, 0x8A) : QColor(0x3B, 0x2A, 0x7A));
  ground.setColorAt(1, face ? QColor(0x9A, 0x5B, 0x3C) : QColor(0xD9, 0x4F, 0x70));
  painter.fillRect(image.rect(), ground);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.drawEllipse(face ? QRectF(150, 90, 180, 180) : QRectF(90, 90, 300, 300));
  if (face) painter.drawEllipse(QRectF(80, 300, 320, 260));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

GalleryPictures::GalleryPictures(QObject* parent) : QObject(parent) {
  _server.listen(QHostAddress::LocalHost, 0);
  connect(&_server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    }
  });
}

QString GalleryPictures::url(const QString& name) const {
  return QStringLiteral("http://127.0.0.1:%1/%2").arg(_server.serverPort()).arg(name);
}

void GalleryPictures::answer(QTcpSocket* socket) {
  const QByteArray head = socket->peek(4096);
  if (!head.contains("\r\n\r\n")) return;
  socket->readAll();
  const QList<QByteArray> line = head.left(head.indexOf('\r')).split(' ');
  const QString name = line.size() > 1 ? QString::fromLatin1(line[1].mid(1)) : QString();
  if (name == u"pending.png") return;  // held open: the picture stays on its way
  const bool known = name == u"cover.png" || name == u"face.png";
  const QByteArray body = known ? drawn(name) : QByteArray("not here");
  socket->write(
      (known ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n" : "HTTP/1.1 404 Not Found\r\n") +
      QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
      "\r\nConnection: close\r\n\r\n" + body);
  socket->disconnectFromHost();
}

}  // namespace lyrette

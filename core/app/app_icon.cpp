#include "core/app/app_icon.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace lyrette {

namespace {

// Decoding is the icon's cost; it needs no window and may run on any thread. The pictures
// come in the pixel format that a pixmap takes without converting.
QList<QImage> decodeApplicationIcon() {
  QList<QImage> pictures;
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QImage picture(QStringLiteral(":/assets/icons/app.lyrette/%1.png").arg(side));
    if (picture.size() != QSize(side, side)) continue;
    pictures.append(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  return pictures;
}

QIcon iconOf(const QList<QImage>& pictures) {
  QIcon icon;
  for (const QImage& picture : pictures) icon.addPixmap(QPixmap::fromImage(picture));
  return icon;
}

}  // namespace

QIcon applicationIcon() {
  return iconOf(decodeApplicationIcon());
}

void setApplicationIconAfterFirstFrame(QQuickWindow& window) {
  // Owned by the window: a window gone before the frame or the pictures takes it along.
  struct Pending : QObject {
    using QObject::QObject;
    QFutureWatcher<QList<QImage>> decoded;
    QMetaObject::Connection frame;
    bool framed = false;
  };
  auto* pending = new Pending(&window);
  const auto setWhenBoth = [pending] {
    if (!pending->framed || !pending->decoded.isFinished()) return;
    // Once: the pending state goes with it.
    pending->framed = false;
    // The application's icon reaches the windows already shown and every one made later.
    QGuiApplication::setWindowIcon(iconOf(pending->decoded.result()));
    pending->deleteLater();
  };
  QObject::connect(&pending->decoded, &QFutureWatcherBase::finished, pending, setWhenBoth);
  // The frame is swapped on the render thread; the icon is set on the window's own.
  pending->frame = QObject::connect(
      &window, &QQuickWindow::frameSwapped, pending,
      [pending, setWhenBoth] {
        QObject::disconnect(pending->frame);
        pending->framed = true;
        setWhenBoth();
      },
      Qt::QueuedConnection);
  pending->decoded.setFuture(QtConcurrent::run(decodeApplicationIcon));
}

}  // namespace lyrette

// 200 pictures of 1600 × 1600 pixels (JPEG) shown in 48 px slots, served from 127.0.0.1 by a
// server on a thread of its own: once through the app's image loader (SlotImage), once as
// plain Qt Image items (asynchronous, sourceSize at the slot) in the same run. Prints the
// time until every picture is shown and the UI thread's longest stall meanwhile (a 2 ms
// timer's worst lateness). QT_QPA_PLATFORM defaults to offscreen.

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkProxy>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

namespace {

constexpr int pictures = 200;

QByteArray bigJpeg() {
  QImage image(1600, 1600, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient ground(0, 0, 1600, 1600);
  ground.setColorAt(0, QColor(0x3B, 0x2A, 0x7A));
  ground.setColorAt(1, QColor(0xD9, 0x4F, 0x70));
  painter.fillRect(image.rect(), ground);
  for (int i = 0; i < 40; ++i) painter.drawEllipse(QPoint(40 * i, 37 * i % 1600), 90, 60);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return bytes;
}

// Answers every GET with the same picture, on its own thread.
class PictureServer : public QTcpServer {
 public:
  explicit PictureServer(QByteArray body) : _body(std::move(body)) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
      QByteArray& buffer = _pending[socket];
      buffer += socket->readAll();
      qsizetype end;
      while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
        buffer.remove(0, end + 4);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                      QByteArray::number(_body.size()) + "\r\n\r\n" + _body);
      }
    });
    connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
      _pending.remove(socket);
      socket->deleteLater();
    });
  }

 private:
  QByteArray _body;
  QHash<QTcpSocket*, QByteArray> _pending;
};

struct Run {
  qint64 totalMs = 0;
  qint64 longestStallMs = 0;
  int ready = 0;
};

Run measure(QQmlEngine& engine, const QByteArray& delegate, quint16 port, const char* prefix) {
  QQuickWindow window;
  window.resize(800, 800);
  window.show();
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nimport Lyrette.Core\n"
      "Grid { columns: 16; spacing: 2; property int ready: 0\n"
      "  property string base: \"http://127.0.0.1:" +
          QByteArray::number(port) + "/" + prefix +
          "/\"\n"
          "  Repeater { model: " +
          QByteArray::number(pictures) + "; " + delegate + " } }\n",
      QUrl(QStringLiteral("qrc:/bench.qml")));
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QObject> grid(component.create());
  if (!grid) {
    QTextStream(stderr) << component.errorString() << "\n";
    return {};
  }
  qobject_cast<QQuickItem*>(grid.get())->setParentItem(window.contentItem());
  Run run;
  qint64 last = clock.elapsed();
  QTimer pace;
  pace.setTimerType(Qt::PreciseTimer);
  pace.setInterval(2);
  QObject::connect(&pace, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    run.longestStallMs = std::max(run.longestStallMs, now - last - 2);
    last = now;
  });
  pace.start();
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    run.ready = grid->property("ready").toInt();
    if (run.ready >= pictures || clock.elapsed() > 60'000) loop.quit();
  });
  poll.start();
  loop.exec();
  run.totalMs = clock.elapsed();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

  QThread serverThread;
  PictureServer server(bigJpeg());
  server.listen(QHostAddress::LocalHost, 0);
  server.moveToThread(&serverThread);
  serverThread.start();

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  const QByteArray loaderDelegate =
      "SlotImage { required property int index; width: 48; height: 48; side: 48; "
      "url: parent.base + index + \".jpg\"; onStatusChanged: if (status === Image.Ready) "
      "parent.ready++ }";
  const QByteArray bareDelegate =
      "Image { required property int index; width: 48; height: 48; asynchronous: true; "
      "sourceSize: Qt.size(48, 48); fillMode: Image.PreserveAspectCrop; "
      "source: parent.base + index + \".jpg\"; onStatusChanged: if (status === Image.Ready) "
      "parent.ready++ }";
  // A first round of each warms the QML types up; then rounds alternate, each on new URLs.
  measure(engine, loaderDelegate, server.serverPort(), "warm-loader");
  measure(engine, bareDelegate, server.serverPort(), "warm-bare");
  constexpr int rounds = 5;
  std::vector<Run> ours, bare;
  for (int round = 0; round < rounds; ++round) {
    const QByteArray tag = QByteArray::number(round);
    if (round % 2 == 0) {
      ours.push_back(measure(engine, loaderDelegate, server.serverPort(), "loader" + tag));
      bare.push_back(measure(engine, bareDelegate, server.serverPort(), "bare" + tag));
    } else {
      bare.push_back(measure(engine, bareDelegate, server.serverPort(), "bare" + tag));
      ours.push_back(measure(engine, loaderDelegate, server.serverPort(), "loader" + tag));
    }
  }
  const auto median = [](std::vector<Run> runs, qint64 Run::*field) {
    std::sort(runs.begin(), runs.end(),
              [&](const Run& a, const Run& b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
  };

  QTextStream out(stdout);
  out << "slot images, " << pictures << " JPEGs of 1600x1600 into 48 px slots, median of " << rounds
      << " rounds\n";
  for (int round = 0; round < rounds; ++round) {
    out << "  round " << round << ": loader " << ours[round].ready << " in " << ours[round].totalMs
        << " ms (stall " << ours[round].longestStallMs << " ms), plain Image " << bare[round].ready
        << " in " << bare[round].totalMs << " ms (stall " << bare[round].longestStallMs << " ms)\n";
  }
  const qint64 oursTime = median(ours, &Run::totalMs), bareTime = median(bare, &Run::totalMs);
  const qint64 oursStall = median(ours, &Run::longestStallMs);
  const qint64 bareStall = median(bare, &Run::longestStallMs);
  out << "  image loader: all shown in " << oursTime << " ms, longest UI stall " << oursStall
      << " ms\n";
  out << "  plain Image (asynchronous): all shown in " << bareTime << " ms, longest UI stall "
      << bareStall << " ms\n";
  out << "  time ratio "
      << QString::number(double(oursTime) / std::max<qint64>(1, bareTime), 'f', 2)
      << ", stall ratio "
      << QString::number(double(oursStall) / std::max<qint64>(1, bareStall), 'f', 2) << "\n";
  serverThread.quit();
  serverThread.wait();
  return 0;
}

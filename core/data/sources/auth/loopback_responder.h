#pragma once

#include "core/utils/app_clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

// A small HTTP/1.1 responder bound to 127.0.0.1 only, on a port the system chooses. It reads
// one GET or form POST per connection within size and time limits, hands it to the handler
// with a reply that may be sent at once or later, and closes the connection after the answer.
// Request lines and parameters are never logged: they carry tokens. UI thread only.
class LoopbackResponder final : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qsizetype maxHead = 8 * 1024;
    qsizetype maxBody = 16 * 1024;
    std::chrono::milliseconds readTimeout{10'000};
    // Connections held at once. Any local user can connect: past the cap the one that has
    // waited longest without a whole request goes at once, so that idle connections cannot
    // keep the browser's callback out.
    std::size_t maxConnections = 8;
  };

  struct Request {
    QByteArray method;
    QString path;
    // The query's parameters, then those of a form body, decoded.
    QList<QPair<QString, QString>> parameters;
  };

  // The answer to one request; only the first answer counts.
  class Reply {
   public:
    // 302 to location with "cache-control: no-store" and no body. The error text when the
    // browser had already gone.
    std::optional<QString> redirect(const QUrl& location);
    std::optional<QString> notFound();
    bool isAnswered() const { return _answered; }

   private:
    friend class LoopbackResponder;
    explicit Reply(QTcpSocket* socket) : _socket(socket) {}
    std::optional<QString> send(const QByteArray& head);

    QPointer<QTcpSocket> _socket;
    bool _answered = false;
  };

  using Handler = std::function<void(const Request&, std::shared_ptr<Reply>)>;

  LoopbackResponder(Handler handler, Clock& clock, Limits limits);
  LoopbackResponder(Handler handler, Clock& clock)
      : LoopbackResponder(std::move(handler), clock, Limits{}) {}
  ~LoopbackResponder() override;

  // Binds 127.0.0.1 with a port the system chooses; the socket failure's text when it cannot.
  std::optional<QString> listen();
  quint16 port() const { return _server.serverPort(); }
  // The connections held right now.
  std::size_t connectionCount() const { return _connections.size(); }

 Q_SIGNALS:
  // A failure of the listener itself; it goes on listening.
  void listenerError(const QString& error);

 private:
  struct Connection;
  void accept();
  void read(Connection& connection);
  void close(QTcpSocket* socket);

  Handler _handler;
  Clock& _clock;
  Limits _limits;
  QTcpServer _server;
  std::vector<std::unique_ptr<Connection>> _connections;
};

}  // namespace lyrette

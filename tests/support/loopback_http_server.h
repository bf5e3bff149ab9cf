#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace lyrette::testing {

// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) that a test drives by hand: each
// request goes to the handler as an exchange that may be answered at once, later, in
// chunks, or never (a stalled head).
class LoopbackHttpServer final : public QObject {
  Q_OBJECT
 public:
  using Headers = QList<QPair<QByteArray, QByteArray>>;

  struct Request {
    QByteArray method;
    QByteArray target;  // path and query
    Headers headers;
    QByteArray body;
    std::optional<QByteArray> header(QByteArrayView name) const;
  };

  class Exchange {
   public:
    const Request& request() const { return _request; }
    // A whole answer with its Content-Length.
    void respond(int status, const QByteArray& body = {}, const Headers& headers = {});
    // A head announcing a chunked body; chunks follow with sendChunk, the end with finish.
    void sendHead(int status, const Headers& headers = {});
    void sendChunk(const QByteArray& chunk);
    void finish();
    // Closes the connection without (the rest of) an answer.
    void drop();
    // Closes the connection once what was written has gone out (after a "Connection: close"
    // answer).
    void close();
    // Resets the connection (TCP RST) without (the rest of) an answer.
    void reset();
    // True once the client has closed the connection.
    bool isClosed() const;

   private:
    friend class LoopbackHttpServer;
    Exchange(LoopbackHttpServer* server, QTcpSocket* socket, Request request);
    void write(const QByteArray& bytes);
    void done();

    LoopbackHttpServer* _server;
    QPointer<QTcpSocket> _socket;
    Request _request;
    bool _finished = false;
  };
  using Handler = std::function<void(std::shared_ptr<Exchange>)>;

  LoopbackHttpServer();
  ~LoopbackHttpServer() override;

  QUrl url(const QString& path = QStringLiteral("/")) const;
  void setHandler(Handler handler) { _handler = std::move(handler); }
  // Answers every request with the same status and body.
  void answerAll(int status, const QByteArray& body = {}, const Headers& headers = {});
  // Answers requests with these statuses in turn (the last one repeats), with body "<n>"
  // where n counts requests from 1 since this call.
  void answerInTurn(QList<int> statuses);

  const QList<Request>& requests() const { return _requests; }
  qsizetype requestCount() const { return _requests.size(); }
  // Exchanges not answered yet, oldest first.
  QList<std::shared_ptr<Exchange>> pending() const;
  int openConnections() const;

 private:
  struct Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    std::shared_ptr<Exchange> current;
  };
  void accept();
  void readFrom(Connection& connection);
  void exchangeDone(QTcpSocket* socket);

  QTcpServer _server;
  Handler _handler;
  QList<Request> _requests;
  QList<std::shared_ptr<Exchange>> _exchanges;
  std::vector<std::unique_ptr<Connection>> _connections;
};

}  // namespace lyrette::testing

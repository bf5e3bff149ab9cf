#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace netmw {

// Header fields in the order they were set; names compare without regard to case and keep
// the case they were set with.
class HttpHeaders {
 public:
  using Field = std::pair<QByteArray, QByteArray>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Field> fields);

  std::optional<QByteArray> value(QByteArrayView name) const;
  bool contains(QByteArrayView name) const;
  // Replaces a field of the same name in place, or appends.
  void set(const QByteArray& name, const QByteArray& value);
  void remove(QByteArrayView name);

  const QList<Field>& fields() const { return _fields; }
  qsizetype size() const { return _fields.size(); }
  bool isEmpty() const { return _fields.isEmpty(); }
  bool operator==(const HttpHeaders&) const = default;

 private:
  QList<Field> _fields;
};

// Fires once to abort the requests that carry it; requests already sent fail with
// RequestAbortedException.
class AbortSignal final : public QObject {
  Q_OBJECT
 public:
  void abort();
  bool isAborted() const { return _aborted; }

 Q_SIGNALS:
  void aborted();

 private:
  bool _aborted = false;
};

// Told by the client when a request waits for a connection of its own and when it gets one,
// so that a time limit above it runs only while the request is out, not while it waits its
// turn behind others to the same server.
class LaneSignal final : public QObject {
  Q_OBJECT
 public:
  void wait();
  void admit();
  bool isWaiting() const { return _waiting; }

 Q_SIGNALS:
  void waiting();
  void admitted();

 private:
  bool _waiting = false;
};

// An HTTP request. A buffered request holds its whole body; a streamed one reads it from a
// device and cannot be repeated.
class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(QByteArray method, QUrl url, HttpHeaders headers = {}, QByteArray body = {});
  static HttpRequest streamed(QByteArray method, QUrl url, HttpHeaders headers,
                              std::shared_ptr<QIODevice> body);

  QByteArray method;
  QUrl url;
  HttpHeaders headers;
  QByteArray body;
  bool followRedirects = true;
  int maxRedirects = 5;
  bool persistentConnection = true;

  bool isBuffered() const { return !_bodyDevice; }
  const std::shared_ptr<QIODevice>& bodyDevice() const { return _bodyDevice; }

  // The caller's way to abort this request while it runs (none by default).
  const std::shared_ptr<AbortSignal>& abortSignal() const { return _abortSignal; }
  void setAbortSignal(std::shared_ptr<AbortSignal> signal) { _abortSignal = std::move(signal); }
  // Whom the client tells of the wait for a connection (none by default).
  const std::shared_ptr<LaneSignal>& laneSignal() const { return _laneSignal; }
  void setLaneSignal(std::shared_ptr<LaneSignal> signal) { _laneSignal = std::move(signal); }

 private:
  std::shared_ptr<QIODevice> _bodyDevice;
  std::shared_ptr<AbortSignal> _abortSignal;
  std::shared_ptr<LaneSignal> _laneSignal;
};

}  // namespace netmw

#pragma once

#include "net_middleware/http_request.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace netmw {

// The largest body read into memory (records, watch events, shared answers).
inline constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

// A response body as a stream of chunks, read by one reader.
class BodyStream {
 public:
  virtual ~BodyStream() = default;
  // The next chunk, or nothing at the end. Throws when the body cannot be read.
  virtual QCoro::Task<std::optional<QByteArray>> next() = 0;
  // Gives up on the rest: the source is released and a pending next() ends promptly.
  virtual void abort() = 0;
  // The rest of the body at once when it is all in memory already (then it counts as read),
  // else nothing: a reader takes it instead of a wait per chunk.
  virtual std::optional<QByteArray> takeRest() { return std::nullopt; }
};

// A body already in memory, delivered as one chunk.
std::shared_ptr<BodyStream> bufferedBody(QByteArray bytes);

struct ResponseHead {
  int statusCode = 0;
  HttpHeaders headers;
  std::optional<QString> reasonPhrase;
  std::optional<qint64> contentLength;
  bool isRedirect = false;
  bool persistentConnection = true;
  // The request this answers.
  HttpRequest request;
};

// A response whose body arrives as it comes. Dropping the last copy releases the body.
struct StreamedResponse : ResponseHead {
  std::shared_ptr<BodyStream> body;
};

// A response with its whole body.
struct Response : ResponseHead {
  QByteArray body;
};

// Reads the whole body; a body longer than maxBytes fails with BodyTooLargeException.
QCoro::Task<QByteArray> readBody(StreamedResponse response, qint64 maxBytes = kMaxBodyBytes);
QCoro::Task<Response> readResponse(StreamedResponse response, qint64 maxBytes = kMaxBodyBytes);
// Reads the body to its end and throws it away; stops quietly at the first error or past
// maxBytes (then the rest is aborted).
QCoro::Task<> drainBody(StreamedResponse response, qint64 maxBytes = kMaxBodyBytes);

}  // namespace netmw

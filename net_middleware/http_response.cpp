#include "net_middleware/http_response.h"

#include "net_middleware/exceptions.h"

#include <utility>

namespace netmw {

namespace {

class BufferedBody final : public BodyStream {
 public:
  explicit BufferedBody(QByteArray bytes) : _bytes(std::move(bytes)) {}
  QCoro::Task<std::optional<QByteArray>> next() override {
    std::optional<QByteArray> chunk;
    if (!_delivered) {
      _delivered = true;
      chunk = std::move(_bytes);
    }
    co_return chunk;
  }
  void abort() override {
    _delivered = true;
    _bytes.clear();
  }
  std::optional<QByteArray> takeRest() override {
    _delivered = true;
    return std::exchange(_bytes, {});
  }

 private:
  QByteArray _bytes;
  bool _delivered = false;
};

}  // namespace

std::shared_ptr<BodyStream> bufferedBody(QByteArray bytes) {
  return std::make_shared<BufferedBody>(std::move(bytes));
}

namespace {

// Refuses a body announced as too long, and takes one that is in memory already; nothing
// when the body has to be read chunk by chunk.
std::optional<QByteArray> takeBodyAtOnce(StreamedResponse& response, qint64 maxBytes) {
  if (response.contentLength && *response.contentLength > maxBytes) {
    response.body->abort();
    throw BodyTooLargeException(maxBytes, response.request.url);
  }
  std::optional<QByteArray> rest = response.body->takeRest();
  if (rest && rest->size() > maxBytes) throw BodyTooLargeException(maxBytes, response.request.url);
  return rest;
}

}  // namespace

QCoro::Task<QByteArray> readBody(StreamedResponse response, qint64 maxBytes) {
  if (std::optional<QByteArray> rest = takeBodyAtOnce(response, maxBytes)) {
    co_return std::move(*rest);
  }
  QByteArray bytes;
  if (response.contentLength) bytes.reserve(*response.contentLength);
  while (auto chunk = co_await response.body->next()) {
    if (bytes.size() + chunk->size() > maxBytes) {
      response.body->abort();
      throw BodyTooLargeException(maxBytes, response.request.url);
    }
    bytes.append(*chunk);
  }
  co_return bytes;
}

QCoro::Task<Response> readResponse(StreamedResponse response, qint64 maxBytes) {
  Response full;
  // A body in memory needs no second coroutine to read it, nor a copy of the head.
  if (std::optional<QByteArray> rest = takeBodyAtOnce(response, maxBytes)) {
    static_cast<ResponseHead&>(full) = std::move(static_cast<ResponseHead&>(response));
    full.body = std::move(*rest);
    co_return full;
  }
  static_cast<ResponseHead&>(full) = response;
  full.body = co_await readBody(std::move(response), maxBytes);
  co_return full;
}

QCoro::Task<> drainBody(StreamedResponse response, qint64 maxBytes) {
  qint64 read = 0;
  try {
    while (auto chunk = co_await response.body->next()) {
      read += chunk->size();
      if (read > maxBytes) {
        response.body->abort();
        co_return;
      }
    }
  } catch (...) {
  }
}

}  // namespace netmw

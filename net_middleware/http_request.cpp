#include "net_middleware/http_request.h"

namespace netmw {

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) {
  for (const auto& [name, value] : fields) set(name, value);
}

std::optional<QByteArray> HttpHeaders::value(QByteArrayView name) const {
  for (const auto& [fieldName, fieldValue] : _fields) {
    if (fieldName.compare(name, Qt::CaseInsensitive) == 0) return fieldValue;
  }
  return std::nullopt;
}

bool HttpHeaders::contains(QByteArrayView name) const {
  return value(name).has_value();
}

void HttpHeaders::set(const QByteArray& name, const QByteArray& value) {
  for (auto& field : _fields) {
    if (field.first.compare(name, Qt::CaseInsensitive) == 0) {
      field.second = value;
      return;
    }
  }
  _fields.append({name, value});
}

void HttpHeaders::remove(QByteArrayView name) {
  _fields.removeIf(
      [&](const Field& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void AbortSignal::abort() {
  if (_aborted) return;
  _aborted = true;
  Q_EMIT aborted();
}

void LaneSignal::wait() {
  if (_waiting) return;
  _waiting = true;
  Q_EMIT waiting();
}

void LaneSignal::admit() {
  if (!_waiting) return;
  _waiting = false;
  Q_EMIT admitted();
}

HttpRequest::HttpRequest(QByteArray method, QUrl url, HttpHeaders headers, QByteArray body)
    : method(std::move(method)),
      url(std::move(url)),
      headers(std::move(headers)),
      body(std::move(body)) {}

HttpRequest HttpRequest::streamed(QByteArray method, QUrl url, HttpHeaders headers,
                                  std::shared_ptr<QIODevice> body) {
  HttpRequest request(std::move(method), std::move(url), std::move(headers));
  request._bodyDevice = std::move(body);
  return request;
}

}  // namespace netmw

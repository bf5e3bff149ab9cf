#pragma once

#include "net_middleware/http_response.h"

namespace netmw {

// What an HTTP client offers: send a request and get its response as it streams in.
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  virtual QCoro::Task<StreamedResponse> send(HttpRequest request) = 0;
  virtual void close() {}

  // Convenience calls built on send; each reads the whole body (within the size cap).
  QCoro::Task<Response> get(QUrl url, HttpHeaders headers = {});
  QCoro::Task<Response> head(QUrl url, HttpHeaders headers = {});
  QCoro::Task<Response> post(QUrl url, HttpHeaders headers = {}, QByteArray body = {});
  QCoro::Task<Response> put(QUrl url, HttpHeaders headers = {}, QByteArray body = {});
  QCoro::Task<Response> patch(QUrl url, HttpHeaders headers = {}, QByteArray body = {});
  QCoro::Task<Response> deleteResource(QUrl url, HttpHeaders headers = {}, QByteArray body = {});

 private:
  QCoro::Task<Response> call(HttpRequest request);
};

}  // namespace netmw

#include "net_middleware/http_client.h"

namespace netmw {

QCoro::Task<Response> HttpClient::call(HttpRequest request) {
  StreamedResponse response = co_await send(std::move(request));
  co_return co_await readResponse(std::move(response));
}

QCoro::Task<Response> HttpClient::get(QUrl url, HttpHeaders headers) {
  return call(HttpRequest("GET", std::move(url), std::move(headers)));
}

QCoro::Task<Response> HttpClient::head(QUrl url, HttpHeaders headers) {
  return call(HttpRequest("HEAD", std::move(url), std::move(headers)));
}

QCoro::Task<Response> HttpClient::post(QUrl url, HttpHeaders headers, QByteArray body) {
  return call(HttpRequest("POST", std::move(url), std::move(headers), std::move(body)));
}

QCoro::Task<Response> HttpClient::put(QUrl url, HttpHeaders headers, QByteArray body) {
  return call(HttpRequest("PUT", std::move(url), std::move(headers), std::move(body)));
}

QCoro::Task<Response> HttpClient::patch(QUrl url, HttpHeaders headers, QByteArray body) {
  return call(HttpRequest("PATCH", std::move(url), std::move(headers), std::move(body)));
}

QCoro::Task<Response> HttpClient::deleteResource(QUrl url, HttpHeaders headers, QByteArray body) {
  return call(HttpRequest("DELETE", std::move(url), std::move(headers), std::move(body)));
}

}  // namespace netmw

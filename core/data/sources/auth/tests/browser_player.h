#pragma once

#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/browser_sign_in.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace lyrette::testing {

// One connection of the browser to the loopback callback, read until the server closes it.
class BrowserConnection {
 public:
  explicit BrowserConnection(quint16 port) {
    _socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(_socket.waitForConnected(5000));
  }
  void send(const QByteArray& bytes) {
    _socket.write(bytes);
    _socket.flush();
  }
  // The whole answer once the server closed the connection; empty if it did not within the
  // safety net.
  QByteArray answer() {
    waitUntil([this] {
      _received += _socket.readAll();
      return _socket.state() == QAbstractSocket::UnconnectedState;
    });
    return _received + _socket.readAll();
  }
  bool answeredYet() {
    QCoreApplication::processEvents();
    _received += _socket.readAll();
    return !_received.isEmpty();
  }

 private:
  QTcpSocket _socket;
  QByteArray _received;
};

struct Answer {
  QByteArray status;
  QByteArray location;
  QByteArray cacheControl;
  QByteArray body;
  std::optional<QString> error() const {
    const QUrlQuery query(QUrl::fromEncoded(location));
    if (!query.hasQueryItem("error")) return std::nullopt;
    return query.queryItemValue("error");
  }
};

inline Answer parse(const QByteArray& raw) {
  Answer answer;
  const qsizetype end = raw.indexOf("\r\n\r\n");
  const QList<QByteArray> lines = raw.left(end).split('\n');
  answer.status = lines.value(0).trimmed();
  for (const QByteArray& line : lines.mid(1)) {
    const auto colon = line.indexOf(':');
    const QByteArray name = line.left(colon).trimmed().toLower();
    if (name == "location") answer.location = line.mid(colon + 1).trimmed();
    if (name == "cache-control") answer.cacheControl = line.mid(colon + 1).trimmed();
  }
  answer.body = end < 0 ? QByteArray() : raw.mid(end + 4);
  return answer;
}

// The product web site's two pages as the tests address them.
inline QUrl testSignInPage(SignInMethod method, BrowserIntent intent, quint16 port,
                           const QString& state) {
  QUrl page("https://site.test/auth/desktop");
  page.setQuery(QUrlQuery{{"provider", SignInMethods::name(method)},
                          {"intent", browserIntentName(intent)},
                          {"port", QString::number(port)},
                          {"state", state}});
  return page;
}
inline QUrl testDonePage(const std::optional<QString>& error) {
  QUrl page("https://site.test/auth/done");
  QUrlQuery query;
  if (error) query.addQueryItem("error", *error);
  query.addQueryItem("hl", "en");
  page.setQuery(query);
  return page;
}

// The AuthFailure the task ends with (a test failure when it ends otherwise).
template <typename T>
AuthFailure failureOf(QCoro::Task<T> task) {
  try {
    run(std::move(task));
  } catch (const AuthFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no AuthFailure";
  return AuthFailure(QString());
}

}  // namespace lyrette::testing

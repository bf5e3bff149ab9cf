#pragma once

#include <QByteArray>
#include <QString>

namespace lyrette::testing {

// The problem document the server answers a failed call with.
inline QByteArray problem(int status, const char* code) {
  return QStringLiteral(
             R"({"type":"about:blank","status":%1,"code":"%2","detail":"from the server"})")
      .arg(status)
      .arg(QString::fromLatin1(code))
      .toUtf8();
}

}  // namespace lyrette::testing

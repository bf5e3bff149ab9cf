#pragma once

#include <QString>

#include <stdexcept>

namespace lyrette {

// Root of the app's own recoverable failures (server refusals, unreadable answers). Transport
// trouble, time-outs and an open circuit are the HTTP chain's own types (netmw), which are
// std::runtime_error as well. Programming errors stay in the std::logic_error family, so a
// catch of a recoverable failure never hides a bug.
class AppException : public std::runtime_error {
 public:
  explicit AppException(const QString& text) : std::runtime_error(text.toStdString()) {}

  QString text() const { return QString::fromUtf8(what()); }
};

}  // namespace lyrette

#pragma once

#include <QString>

#include <stdexcept>

namespace lyrette {

// Root of the recoverable failures (server refusals, transport trouble, unreadable answers,
// time-outs, an open circuit). Programming errors stay in the std::logic_error family, so a
// catch of AppException never hides a bug.
class AppException : public std::runtime_error {
 public:
  explicit AppException(const QString& text) : std::runtime_error(text.toStdString()) {}

  QString text() const { return QString::fromUtf8(what()); }
};

}  // namespace lyrette

#pragma once

#include <optional>

#include <QDateTime>

namespace lyrette {

// Records compare dates as the same moment and the same kind (local or UTC); QDateTime's own ==
// compares the moment only.
inline bool sameMoment(const QDateTime& a, const QDateTime& b) {
  return a == b && a.timeSpec() == b.timeSpec();
}

inline bool sameMoment(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || sameMoment(*a, *b);
}

}  // namespace lyrette

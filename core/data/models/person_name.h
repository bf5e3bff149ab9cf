#pragma once

#include <optional>

#include <QString>

namespace lyrette {

// How a person's name is shown.
struct PersonName {
  // The display name when it is not empty (spaces count as a name), else the fallback (the
  // username).
  static QString shown(const std::optional<QString>& name, const QString& fallback);
};

}  // namespace lyrette

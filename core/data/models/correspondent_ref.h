#pragma once

#include <optional>

#include <QString>

#include "core/data/models/json_fwd.h"

namespace lyrette {

// A short reference to another person.
struct CorrespondentRef {
  QString id{};
  std::optional<QString> name{};
  std::optional<QString> avatarUrl{};
  bool deleted = false;  // the account no longer exists

  static CorrespondentRef fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const CorrespondentRef&) const = default;
};

}  // namespace lyrette

#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/json_fwd.h"

namespace lyrette {

// A person the user has blocked.
struct BlockedUser {
  QString id{};
  QString username{};
  QString name{};
  std::optional<QString> avatarUrl{};
  QDateTime blockedAt{};  // local time once read

  static BlockedUser fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const BlockedUser& other) const;
};

}  // namespace lyrette

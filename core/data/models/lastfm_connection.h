#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/json_fwd.h"

namespace lyrette {

// Whether the account is linked to Last.fm, and as whom.
struct LastfmConnection {
  bool connected = false;
  std::optional<QString> username{};       // the Last.fm user name
  std::optional<QDateTime> connectedAt{};  // local time once read

  static LastfmConnection fromJson(const Json& json);
  // "connected" is always written, also when false.
  Json toJson() const;

  bool operator==(const LastfmConnection& other) const;
};

}  // namespace lyrette

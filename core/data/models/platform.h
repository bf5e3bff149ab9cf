#pragma once

#include <QString>

#include "core/data/models/json_fwd.h"

namespace lyrette {

// One streaming platform of the catalogue.
struct Platform {
  QString id{};  // such as "SPOTIFY" or "APPLE_MUSIC"
  QString name{};
  QString logoUrl{};
  int order = 0;  // ascending display order

  static Platform fromJson(const Json& json);
  Json toJson() const;
  // "Platform(id: <id>, name: <name>)"
  QString toString() const;

  bool operator==(const Platform&) const = default;
};

std::size_t qHash(const Platform& platform, std::size_t seed = 0);

}  // namespace lyrette

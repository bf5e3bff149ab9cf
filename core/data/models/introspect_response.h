#pragma once

#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/user_profile.h"

namespace lyrette {

// The server's answer to a session introspection: who the token belongs to.
struct IntrospectResponse {
  QString uid{};  // the identity service's user identifier
  UserProfile user{};

  static IntrospectResponse fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const IntrospectResponse&) const = default;
};

}  // namespace lyrette

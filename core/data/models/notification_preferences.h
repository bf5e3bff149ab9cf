#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/data/models/json_fwd.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/patch.h"

namespace lyrette {

enum class NotificationKind { replies, tracks, friends };

template <>
struct EnumNames<NotificationKind> {
  static constexpr std::array<std::string_view, 3> names{"replies", "tracks", "friends"};
};

enum class NotificationDelivery { instant, digest, off };

template <>
struct EnumNames<NotificationDelivery> {
  static constexpr std::array<std::string_view, 3> names{"instant", "digest", "off"};
};

// How the user is told of each kind of news; an unset kind follows the server's default.
struct NotificationPreferences {
  static constexpr int kDefaultDigestHour = 19;

  std::optional<NotificationDelivery> replies{};
  std::optional<NotificationDelivery> tracks{};
  std::optional<NotificationDelivery> friends{};
  int digestHour = kDefaultDigestHour;  // local hour of the daily digest

  struct Changes {
    Patch<std::optional<NotificationDelivery>> replies{};
    Patch<std::optional<NotificationDelivery>> tracks{};
    Patch<std::optional<NotificationDelivery>> friends{};
    Patch<int> digestHour{};
  };

  static NotificationPreferences fromJson(const Json& json);
  Json toJson() const;

  NotificationPreferences copyWith(const Changes& changes) const;
  // A copy in which only the field of kind is set to delivery.
  NotificationPreferences withDelivery(NotificationKind kind, NotificationDelivery delivery) const;
  // Whether any kind goes to the digest; only then does the digest hour matter.
  bool digests() const;

  bool operator==(const NotificationPreferences&) const = default;
};

// One change of the preferences, sent inside a profile update: a kind with its new delivery,
// or a new digest hour.
struct NotificationPreferencesPatch {
  std::optional<std::pair<NotificationKind, NotificationDelivery>> delivery{};
  std::optional<int> digestHour{};

  // {"<kind>": "<delivery>", "digestHour": n}, each key only when set; an empty patch is {}.
  Json toJson() const;
  NotificationPreferences applyTo(const NotificationPreferences& preferences) const;

  bool operator==(const NotificationPreferencesPatch&) const = default;
};

}  // namespace lyrette

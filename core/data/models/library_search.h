#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/vibe.h"
#include "core/utils/enum_tokens.h"

namespace lyrette {

// The listen status a library search can ask for.
enum class LibraryListenFilter { fresh, noReaction, reacted };

template <>
struct EnumNames<LibraryListenFilter> {
  static constexpr std::array<std::string_view, 3> names{"fresh", "noReaction", "reacted"};
};

// The groups of a suggestions answer.
enum class LibrarySuggestionKind { people, artists, vibes, statuses };

template <>
struct EnumNames<LibrarySuggestionKind> {
  static constexpr std::array<std::string_view, 4> names{"people", "artists", "vibes", "statuses"};
};

// What a library search asks the server for. The default value is the empty filters.
struct LibrarySearchFilters {
  std::optional<QString> q{};
  QStringList from{};    // sender ids
  QStringList artist{};  // artist names
  QList<Vibe> vibe{};
  std::optional<LibraryListenFilter> status{};

  // Query keys in order, each only with content; a key's values become one parameter each.
  using Query = QList<std::pair<QString, QStringList>>;

  bool hasActiveFilters() const;
  Query toQuery() const;

  bool operator==(const LibrarySearchFilters&) const = default;
};

std::size_t qHash(const LibrarySearchFilters& filters, std::size_t seed = 0);

// The server's suggestions for the library search field.
struct LibrarySuggestions {
  QList<CorrespondentRef> people{};
  QStringList artists{};
  QList<Vibe> vibes{};
  QList<LibraryListenFilter> statuses{};

  // Elements that are not of their group's shape are skipped; a group that is not a list
  // fails the read.
  static LibrarySuggestions fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const LibrarySuggestions&) const = default;
};

}  // namespace lyrette

#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/data/models/library_search.h"
#include "core/data/models/library_share.h"
#include "core/data/models/vibe.h"
#include "core/utils/enum_tokens.h"

namespace lyrette {

// The listen statuses the mock library can filter by.
enum class LibraryStatusFilter {
  fresh,       // not listened and not reacted
  notPlayed,   // not listened
  noReaction,  // no reaction
  reacted,     // has a reaction
};

template <>
struct EnumNames<LibraryStatusFilter> {
  static constexpr std::array<std::string_view, 4> names{"fresh", "notPlayed", "noReaction",
                                                         "reacted"};
};

// Whether the letter has that listen status.
bool meetsStatus(const LibraryShare& letter, LibraryStatusFilter status);

// The filter of one read of the mock library.
struct LibraryQuery {
  bool archived = false;  // the archive instead of the library itself
  std::optional<QString> searchText{};
  QStringList senders{};  // sender ids; empty means any
  QStringList artists{};  // artist names; empty means any
  QList<Vibe> vibes{};    // empty means any
  std::optional<LibraryStatusFilter> status{};
  bool descending = true;  // newest first

  // The folded words of a search text, split as the app's fuzzy search splits them.
  static QStringList searchWords(const std::optional<QString>& text);
  // Whether every word occurs somewhere in the folded text.
  static bool foldedContainsAll(const QString& text, const QStringList& words);
  // What a search looks through: item name, artist and sender, space-joined.
  static QString haystackOf(const MediaCore& item, const CorrespondentRef& sender);
  // Whether every word occurs in an already folded text.
  static bool containsAll(const QString& folded, const QStringList& words);

  // The archived flag, every search word somewhere in item name, artist and sender, then the
  // filters.
  bool matches(const LibraryShare& letter) const;
  // The same with the search words split once for many letters.
  bool matches(const LibraryShare& letter, const QStringList& words) const;
  // The artist filter alone, on the item as it reads now.
  bool passesArtists(const MediaCore& item) const;
  // The sender, artist, vibe and status filters, leaving out the skipped group.
  bool passes(const LibraryShare& letter,
              std::optional<LibrarySuggestionKind> skipping = std::nullopt) const;

  bool operator==(const LibraryQuery&) const = default;
};

}  // namespace lyrette

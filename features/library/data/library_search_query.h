#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/data/models/library_search.h"
#include "core/data/models/vibe.h"
#include "features/library/data/library_search_pick.h"

namespace lyrette {

// The status a typed word names: "fresh" and "new", "noreaction" and "opened", "reacted", in
// any letter case; none for any other word.
std::optional<LibraryListenFilter> libraryListenFilterFromName(const QString& word);

// The typed search text, split into free text and operator values.
struct ParsedLibraryQuery {
  std::optional<QString> text{};  // without the operators, trimmed; none when empty
  QStringList from{};             // as typed, in typed order
  QStringList artist{};
  QStringList vibe{};  // vibe words, not yet resolved
  std::optional<LibraryListenFilter> status{};

  // Turns one typed vibe word into the vibes it names in the current language.
  using VibeResolver = std::function<QList<Vibe>(const QString& word)>;

  // Typed from values search as free text; only sender chips filter by sender. A status chip
  // wins over a typed status.
  LibrarySearchFilters toFilters(const QList<LibrarySearchPick>& picks,
                                 const VibeResolver& resolveVibes) const;

  bool operator==(const ParsedLibraryQuery&) const = default;
};

class LibrarySearchQueryParser {
 public:
  // Never fails: every text gives a parse.
  static ParsedLibraryQuery parse(const QString& text);
};

}  // namespace lyrette

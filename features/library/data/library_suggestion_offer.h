#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "core/data/models/library_search.h"
#include "features/library/data/library_search_pick.h"

namespace lyrette {

// At most this many chips are offered at once.
inline constexpr qsizetype kOfferedPicks = 6;

using StatusLabel = std::function<QString(LibraryListenFilter)>;
using VibeLabel = std::function<QString(Vibe)>;

// The chips to offer under the search field: senders and artists as the server narrowed them;
// vibes only for a typed text that matches their label; statuses unless one is chosen (all of
// them for an empty text); never a chip already chosen.
QList<LibrarySearchPick> offer(const LibrarySuggestions& suggestions,
                               const QList<LibrarySearchPick>& chosen, const QString& text,
                               const StatusLabel& statusLabel, const VibeLabel& vibeLabel);

}  // namespace lyrette

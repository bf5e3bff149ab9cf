#pragma once

#include <optional>
#include <variant>

#include <QString>

#include "core/data/models/seq_ranges.h"
#include "core/mock/mock_library_query.h"
#include "core/mock/mock_route.h"

namespace lyrette {

// The handlers of the content routes: read marks, letters and reactions, the library, mail,
// blocks, reports, media and track search. Each checks the request in a fixed order and
// answers its first refusal; only then does it ask the world.
namespace MockContentRoutes {

MockRouteResponse readMarks(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse readLibrary(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse readConversation(MockWorld& world, const MockRouteRequest& request);

MockRouteResponse sendShare(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse putReaction(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse deleteReaction(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse updateShare(MockWorld& world, const MockRouteRequest& request);

MockRouteResponse library(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse librarySuggestions(MockWorld& world, const MockRouteRequest& request);

MockRouteResponse correspondents(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse setPinned(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse conversation(MockWorld& world, const MockRouteRequest& request);

MockRouteResponse blocks(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse block(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse unblock(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse report(MockWorld& world, const MockRouteRequest& request);

MockRouteResponse resolveMedia(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse media(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse mediaSends(MockWorld& world, const MockRouteRequest& request);
MockRouteResponse searchTracks(MockWorld& world, const MockRouteRequest& request);

}  // namespace MockContentRoutes

// The body's "seen": up to 64 pairs [lo, hi] of whole numbers with 1 <= lo <= hi; none when
// absent or shaped otherwise. A value that is not a list raises _BodyShape.
std::optional<SeqRanges> _seenOf(const MockRouteRequest& request);
// The library filters of the query string, or the refusal text: at most one known "status",
// known "vibe"s, "sort" asc or desc; the archive only for "archived" exactly "true".
std::variant<LibraryQuery, QString> _libraryQuery(const MockRouteRequest& request);

}  // namespace lyrette

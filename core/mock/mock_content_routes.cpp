#include "core/mock/mock_content_routes.h"

#include "core/data/models/json_fields.h"
#include "core/mock/mock_backend.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_world.h"

namespace lyrette {

namespace {

template <typename Records>
Json::array_t jsonOf(const Records& records) {
  Json::array_t items;
  items.reserve(std::size_t(records.size()));
  for (const auto& record : records) items.push_back(record.toJson());
  return items;
}

MockRouteResponse seenAnswer(const SeqRanges& seen) {
  Json body = jsonfields::objectWithRoom(1);
  body["seen"] = seen.toJson();
  return _ok(std::move(body));
}

MockRouteResponse seenRefusal() {
  return _invalid(QStringLiteral("seen must be up to 64 [lo, hi] pairs with 1 <= lo <= hi"));
}

MockRouteResponse shareOrNotFound(const std::optional<LibraryShare>& letter) {
  if (!letter) return _notFound(QStringLiteral("Share not found"));
  return _ok(letter->toJson());
}

}  // namespace

std::optional<SeqRanges> _seenOf(const MockRouteRequest& request) {
  const Json::array_t* seen = request.arrayField("seen");
  if (!seen || seen->size() > std::size_t(SeqRanges::chunkSize)) return std::nullopt;
  for (const Json& entry : *seen) {
    if (!entry.is_array() || entry.size() != 2) return std::nullopt;
    const auto lo = _wholeNumber(entry[0]);
    const auto hi = _wholeNumber(entry[1]);
    if (!lo || !hi || *lo < 1 || *lo > *hi) return std::nullopt;
  }
  return SeqRanges::fromJson(Json(*seen));
}

std::variant<LibraryQuery, QString> _libraryQuery(const MockRouteRequest& request) {
  const QStringList statuses = request.queryAll.value(QStringLiteral("status"));
  if (statuses.size() > 1) {
    return QStringLiteral("status accepts a single value: ") +
           MockBackend::tokens(enumValues<LibraryStatusFilter>());
  }
  std::optional<LibraryStatusFilter> status;
  if (!statuses.isEmpty()) {
    status = byToken<LibraryStatusFilter>(statuses.first());
    if (!status) return QStringLiteral("Unknown status ") + statuses.first();
  }
  QList<Vibe> vibes;
  for (const QString& name : request.queryAll.value(QStringLiteral("vibe"))) {
    const auto vibe = byToken<Vibe>(name);
    if (!vibe) return QStringLiteral("Unknown vibe ") + name;
    vibes.append(*vibe);
  }
  const auto sort = request.query.constFind(QStringLiteral("sort"));
  if (sort != request.query.constEnd() && *sort != QLatin1String("asc") &&
      *sort != QLatin1String("desc")) {
    return QStringLiteral("sort accepts asc | desc");
  }
  LibraryQuery query;
  query.archived = request.query.value(QStringLiteral("archived")) == QLatin1String("true");
  const auto q = request.query.constFind(QStringLiteral("q"));
  if (q != request.query.constEnd()) query.searchText = *q;
  query.senders = request.queryAll.value(QStringLiteral("from"));
  query.artists = request.queryAll.value(QStringLiteral("artist"));
  query.vibes = std::move(vibes);
  query.status = status;
  query.descending = sort == request.query.constEnd() || *sort != QLatin1String("asc");
  return query;
}

namespace MockContentRoutes {

// Read marks.

MockRouteResponse readMarks(MockWorld& world, const MockRouteRequest&) {
  return _ok(world.readMarks().toJson());
}

MockRouteResponse readLibrary(MockWorld& world, const MockRouteRequest& request) {
  const auto seen = _seenOf(request);
  if (!seen) return seenRefusal();
  return seenAnswer(world.readLibrary(*seen));
}

MockRouteResponse readConversation(MockWorld& world, const MockRouteRequest& request) {
  const auto seen = _seenOf(request);
  if (!seen) return seenRefusal();
  QStringList reactionsSeen;
  if (const Json::array_t* entries = request.arrayField("reactionsSeen")) {
    for (const Json& entry : *entries) {
      if (entry.is_string()) reactionsSeen.append(QString::fromStdString(entry.get<std::string>()));
    }
  }
  const auto marks =
      world.readConversation(request.params.value(QStringLiteral("id")), *seen, reactionsSeen);
  if (!marks) return _notFound(QStringLiteral("Correspondent not found"));
  return seenAnswer(*marks);
}

// Letters and reactions.

MockRouteResponse sendShare(MockWorld& world, const MockRouteRequest& request) {
  if (!request.body) return _invalid(QStringLiteral("Missing body"));
  request.expectShape<QString>(
      {"mediaId", "mediaUrl", "vibe", "note", "replyToShareId", "originShareId"});
  request.expectShape<bool>({"toSelf", "toNewPerson"});
  request.expectShape<Json::array_t>({"recipientIds"});
  const ComposerSubmission submission = ComposerSubmission::fromJson(*request.body);
  if (!submission.mediaId && !submission.mediaUrl) {
    return _invalid(QStringLiteral("Either mediaId or mediaUrl is required"));
  }
  if (const auto vibe = request.field<QString>("vibe"); vibe && !byToken<Vibe>(*vibe)) {
    return _invalid(QStringLiteral("vibe accepts ") + MockBackend::tokens(enumValues<Vibe>()));
  }
  if (submission.recipientIds.isEmpty() && !submission.toSelf && !submission.toNewPerson) {
    return _invalid(QStringLiteral("At least one destination is required"));
  }
  if (submission.recipientIds.contains(kMockMe)) {
    return _invalid(QStringLiteral("Use toSelf to send to yourself"));
  }
  for (const QString& id : submission.recipientIds) {
    if (!world.isFriend(id)) {
      return _invalid(QStringLiteral("Recipient ") + id + QStringLiteral(" is not your friend"));
    }
  }
  if (auto rejected = _rejectedText({submission.note})) return std::move(*rejected);
  const auto media = world.submissionMedia(submission);
  if (!media) {
    return submission.mediaUrl ? _invalid(QStringLiteral("Invalid streaming URL"))
                               : _notFound(QStringLiteral("Media not found"));
  }
  return _ok(world.sendFromComposer(submission, *media).toJson(), 201);
}

MockRouteResponse putReaction(MockWorld& world, const MockRouteRequest& request) {
  const auto reaction = reactionFromToken(request.field<QString>("reaction"));
  if (!reaction) return _invalid(QStringLiteral("Unknown reaction"));
  const auto message = request.field<QString>("message");
  if (auto rejected = _rejectedText({message})) return std::move(*rejected);
  return shareOrNotFound(
      world.putReaction(request.params.value(QStringLiteral("id")), *reaction, message));
}

MockRouteResponse deleteReaction(MockWorld& world, const MockRouteRequest& request) {
  return shareOrNotFound(world.deleteReaction(request.params.value(QStringLiteral("id"))));
}

MockRouteResponse updateShare(MockWorld& world, const MockRouteRequest& request) {
  const auto archived = request.field<bool>("archived");
  const auto listened = request.field<bool>("listened");
  if (!archived && !listened) {
    return _invalid(QStringLiteral("At least one of archived / listened is required"));
  }
  return shareOrNotFound(
      world.updateShare(request.params.value(QStringLiteral("id")), archived, listened));
}

// Library.

MockRouteResponse library(MockWorld& world, const MockRouteRequest& request) {
  auto query = _libraryQuery(request);
  if (const auto* refusal = std::get_if<QString>(&query)) return _invalid(*refusal);
  return _paged(jsonOf(world.library(std::get<LibraryQuery>(query))), request);
}

MockRouteResponse librarySuggestions(MockWorld& world, const MockRouteRequest& request) {
  auto query = _libraryQuery(request);
  if (const auto* refusal = std::get_if<QString>(&query)) return _invalid(*refusal);
  return _ok(world.librarySuggestions(std::get<LibraryQuery>(query)));
}

// Mail.

MockRouteResponse correspondents(MockWorld& world, const MockRouteRequest& request) {
  const CorrespondentsResponse rows = world.correspondents();
  Json::array_t items;
  items.reserve(std::size_t(rows.friends.size()) + 1);
  items.push_back(rows.self.toJson());
  for (const Correspondent& row : rows.friends) items.push_back(row.toJson());
  return _paged(std::move(items), request);
}

MockRouteResponse setPinned(MockWorld& world, const MockRouteRequest& request) {
  const auto pinned = request.field<bool>("pinned");
  if (!pinned) return _invalid(QStringLiteral("pinned is required"));
  const QString id = request.params.value(QStringLiteral("id"));
  if (id == kMockMe) return _invalid(QStringLiteral("Self correspondent is always pinned"));
  const auto row = world.setPinned(id, *pinned);
  if (!row) return _notFound(QStringLiteral("Correspondent not found"));
  return _ok(row->toJson());
}

MockRouteResponse conversation(MockWorld& world, const MockRouteRequest& request) {
  return _paged(jsonOf(world.conversation(request.params.value(QStringLiteral("id")))), request);
}

// Blocks and reports.

MockRouteResponse blocks(MockWorld& world, const MockRouteRequest& request) {
  return _paged(jsonOf(world.blocks()), request);
}

MockRouteResponse block(MockWorld& world, const MockRouteRequest& request) {
  const QString id = request.field<QString>("userId").value_or(QString());
  if (id.isEmpty()) return _invalid(QStringLiteral("userId is required"));
  if (id == kMockMe) return _invalid(QStringLiteral("You cannot block yourself"));
  const MockBlockOutcome outcome = world.block(id);
  if (outcome.notFound || (!outcome.alreadyBlocked && !outcome.blocked)) {
    return _notFound(QStringLiteral("User not found"));
  }
  if (outcome.alreadyBlocked) {
    return _refusal(409, ApiErrorCode::conflict, QStringLiteral("User is already blocked"));
  }
  return _ok(outcome.blocked->toJson(), 201);
}

MockRouteResponse unblock(MockWorld& world, const MockRouteRequest& request) {
  if (!world.unblock(request.params.value(QStringLiteral("userId")))) {
    return _notFound(QStringLiteral("User is not blocked"));
  }
  return MockRouteResponse::noContent();
}

MockRouteResponse report(MockWorld& world, const MockRouteRequest& request) {
  const Json::object_t* target = request.objectField("target");
  const auto member = [&target](const char* key) -> const Json* {
    if (!target) return nullptr;
    const auto it = target->find(key);
    return it == target->end() ? nullptr : &it->second;
  };
  const Json* kindValue = member("kind");
  const auto kind = kindValue ? byToken<ReportTargetKind>(EnumToken(*kindValue)) : std::nullopt;
  if (!kind) {
    return _invalid(QStringLiteral("target.kind accepts ") +
                    MockBackend::tokens(enumValues<ReportTargetKind>()));
  }
  const Json* idValue = member("id");
  if (!idValue || !idValue->is_string() || idValue->get_ref<const std::string&>().empty()) {
    return _invalid(QStringLiteral("target.id is required"));
  }
  const auto reason = byToken<ReportReason>(request.field<QString>("reason"));
  if (!reason) {
    return _invalid(QStringLiteral("reason accepts ") +
                    MockBackend::tokens(enumValues<ReportReason>()));
  }
  const auto filed =
      world.report(QString::fromStdString(idValue->get<std::string>()), *kind, *reason);
  if (!filed) return _notFound(QStringLiteral("Report target not found"));
  return _ok(filed->toJson(), 201);
}

// Media and search.

MockRouteResponse resolveMedia(MockWorld& world, const MockRouteRequest& request) {
  const auto media = world.resolveMediaUrl(request.field<QString>("url").value_or(QString()));
  if (!media) return _invalid(QStringLiteral("Invalid streaming URL"));
  return _ok(media->toJson());
}

MockRouteResponse media(MockWorld& world, const MockRouteRequest& request) {
  const auto item = world.mediaById(request.params.value(QStringLiteral("id")));
  if (!item) return _notFound(QStringLiteral("Media not found"));
  return _ok(item->toJson());
}

MockRouteResponse mediaSends(MockWorld& world, const MockRouteRequest& request) {
  return _paged(jsonOf(world.sendHistory(request.params.value(QStringLiteral("id")))), request);
}

MockRouteResponse searchTracks(MockWorld&, const MockRouteRequest& request) {
  const QString q = request.query.value(QStringLiteral("q")).trimmed();
  if (q.size() < 2) return _invalid(QStringLiteral("q must be at least 2 characters"));
  return _paged(jsonOf(MockCatalog::searchTracks(q)), request);
}

}  // namespace MockContentRoutes

}  // namespace lyrette

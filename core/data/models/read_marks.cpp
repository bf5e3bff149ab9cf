#include "core/data/models/read_marks.h"

#include "core/data/models/json_fields.h"

namespace lyrette {

ReadMarks::ReadMarks(SeqRanges seen, Conversations conversations) : _seen(std::move(seen)) {
  for (auto& [key, ranges] : conversations) put(key, std::move(ranges));
}

void ReadMarks::put(const QString& key, SeqRanges ranges) {
  const auto found = _index.constFind(key);
  if (found != _index.constEnd()) {
    _conversations[*found].second = std::move(ranges);
    return;
  }
  _index.insert(key, qsizetype(_conversations.size()));
  _conversations.emplace_back(key, std::move(ranges));
}

ReadMarks ReadMarks::fromJson(const Json& json) {
  using namespace jsonfields;
  const Json& object = expectObject(json, "read marks");
  const Json& library = requiredObject(object, "library");
  ReadMarks marks;
  if (const Json* seen = optionalValue(library, "seen")) marks._seen = SeqRanges::fromJson(*seen);
  if (const Json* conversations = optionalObject(object, "conversations")) {
    for (const auto& [key, entry] : conversations->items()) {
      if (!entry.is_object()) continue;
      const Json* seen = optionalValue(entry, "seen");
      marks.put(QString::fromStdString(key), seen ? SeqRanges::fromJson(*seen) : SeqRanges());
    }
  }
  return marks;
}

Json ReadMarks::toJson() const {
  Json json = Json::object();
  json["library"] = {{"seen", _seen.toJson()}};
  auto conversations = Json::object();
  for (const auto& [key, ranges] : _conversations) {
    conversations[key.toStdString()] = {{"seen", ranges.toJson()}};
  }
  json["conversations"] = std::move(conversations);
  return json;
}

const SeqRanges& ReadMarks::conversationOf(const QString& correspondentId) const {
  const auto found = _index.constFind(correspondentId);
  return found == _index.constEnd() ? SeqRanges::empty() : _conversations[*found].second;
}

ReadMarks ReadMarks::merge(const ReadMarks& other) const {
  ReadMarks merged = *this;
  merged._seen = _seen.unionWith(other._seen);
  for (const auto& [key, ranges] : other._conversations) {
    merged.put(key, conversationOf(key).unionWith(ranges));
  }
  return merged;
}

bool ReadMarks::isRead(const QString& correspondentId, qint64 librarySeq,
                       qint64 conversationSeq) const {
  return _seen.contains(librarySeq) || conversationOf(correspondentId).contains(conversationSeq);
}

bool ReadMarks::isLibraryUnread(bool archived, bool own, qint64 conversationSeq,
                                const QString& correspondentId, qint64 librarySeq) const {
  if (archived || own) return false;
  return !isRead(correspondentId, librarySeq, conversationSeq);
}

bool ReadMarks::isConversationUnread(const QString& correspondentId,
                                     std::optional<qint64> librarySeq,
                                     qint64 conversationSeq) const {
  if (!librarySeq) return false;
  return !isRead(correspondentId, *librarySeq, conversationSeq);
}

bool operator==(const ReadMarks& a, const ReadMarks& b) {
  if (a._seen != b._seen || a._conversations.size() != b._conversations.size()) return false;
  for (const auto& [key, ranges] : a._conversations) {
    const auto found = b._index.constFind(key);
    if (found == b._index.constEnd() || b._conversations[*found].second != ranges) return false;
  }
  return true;
}

size_t qHash(const ReadMarks& marks, size_t seed) noexcept {
  // Order-independent over the correspondents, as equality is.
  size_t conversations = 0;
  for (const auto& [key, ranges] : marks.conversations()) {
    conversations += qHashMulti(0, key, ranges);
  }
  return qHashMulti(seed, marks.seen(), conversations);
}

}  // namespace lyrette

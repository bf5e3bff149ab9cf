#pragma once

#include "core/data/models/seq_ranges.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace lyrette {

// What the user has read: the library sequence numbers seen, and per correspondent the
// conversation sequence numbers seen (in the order correspondents were added).
// A letter is read as soon as either numbering says so.
class ReadMarks {
 public:
  using Conversations = std::vector<std::pair<QString, SeqRanges>>;

  ReadMarks() = default;
  // A key given twice keeps its first place and its last ranges.
  ReadMarks(SeqRanges seen, Conversations conversations);

  // Throws JsonReadError naming the field when "library" is missing or not an object,
  // or when "conversations" is present but not an object.
  static ReadMarks fromJson(const Json& json);
  Json toJson() const;

  const SeqRanges& seen() const { return _seen; }
  const Conversations& conversations() const { return _conversations; }
  // That correspondent's ranges, or the shared empty set.
  const SeqRanges& conversationOf(const QString& correspondentId) const;

  ReadMarks merge(const ReadMarks& other) const;

  // Archived letters and the user's own letters never count as unread.
  bool isLibraryUnread(bool archived, bool own, qint64 conversationSeq,
                       const QString& correspondentId, qint64 librarySeq) const;
  // A letter without a library number never counts as unread.
  bool isConversationUnread(const QString& correspondentId, std::optional<qint64> librarySeq,
                            qint64 conversationSeq) const;

  // Same seen set and the same correspondents with equal ranges, in any order.
  friend bool operator==(const ReadMarks& a, const ReadMarks& b);

 private:
  bool isRead(const QString& correspondentId, qint64 librarySeq, qint64 conversationSeq) const;
  void put(const QString& key, SeqRanges ranges);

  SeqRanges _seen;
  Conversations _conversations;
  QHash<QString, qsizetype> _index;  // position in _conversations
};

size_t qHash(const ReadMarks& marks, size_t seed = 0) noexcept;

}  // namespace lyrette

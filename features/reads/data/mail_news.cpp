#include "features/reads/data/mail_news.h"

#include <algorithm>

namespace lyrette {

MailNews::MailNews(const std::optional<MailNewsLibrary>& library,
                   const std::optional<ReadMarksState>& readMarks) {
  const bool marksReady = readMarks && readMarks->stateType == StateType::success;
  if (marksReady) _readMarks = std::make_shared<const ReadMarksState>(*readMarks);
  if (!marksReady || !library ||
      (library->stateType != StateType::success && library->entries.isEmpty())) {
    return;
  }
  const ReadMarks& marks = readMarks->marks;
  QHash<QString, int> counts;
  for (const LibraryShare& entry : library->entries) {
    if (!_newestArrival || entry.receivedAt > *_newestArrival) _newestArrival = entry.receivedAt;
    if (marks.isLibraryUnread(entry.archived, entry.isSelfSend(), entry.pairSeq, entry.from.id,
                              entry.seq)) {
      ++counts[entry.from.id];
    }
  }
  _localCounts = std::move(counts);
}

bool MailNews::_behind(const Correspondent& correspondent) const {
  if (!correspondent.lastEvent || !_newestArrival) return false;
  const auto kind = correspondent.lastEvent->kind;
  if (kind != CorrespondentEventKind::sentYouTrack &&
      kind != CorrespondentEventKind::repliedWithTrack) {
    return false;
  }
  return correspondent.lastEvent->timestamp > *_newestArrival;
}

CorrespondentNews MailNews::of(const Correspondent& correspondent) const {
  if (correspondent.isSelf) return {};
  CorrespondentNews news;
  if (!_localCounts) {
    news.letters = correspondent.unreadCount;
  } else {
    const int local = _localCounts->value(correspondent.id, 0);
    news.letters = _behind(correspondent) ? std::max(local, correspondent.unreadCount) : local;
  }
  if (correspondent.unseenReaction &&
      (!_readMarks || !_readMarks->seenReactions.contains(correspondent.unseenReaction->shareId))) {
    news.reaction = correspondent.unseenReaction->reaction;
  }
  const bool joined =
      correspondent.lastEvent && correspondent.lastEvent->kind == CorrespondentEventKind::joined;
  if (news.letters == 0 && !news.reaction && joined) {
    news.isNew = _readMarks ? !_readMarks->hasConversation(correspondent.id) : correspondent.isNew;
  }
  return news;
}

bool MailNews::quietNewsOf(const QList<Correspondent>& correspondents) const {
  return std::any_of(correspondents.begin(), correspondents.end(), [this](const auto& row) {
    const CorrespondentNews news = of(row);
    return news.reaction.has_value() || news.isNew;
  });
}

int MailNews::lettersOf(const QList<Correspondent>& correspondents) const {
  int sum = 0;
  for (const Correspondent& row : correspondents) sum += of(row).letters;
  return sum;
}

}  // namespace lyrette

#include "features/mail/conversation/screen/conversation_reading.h"

#include "features/mail/conversation/data/reading_places.h"
#include "features/mail/conversation/screen/letter_facts.h"

#include <algorithm>

namespace lyrette {

namespace {

// A sent letter whose reaction the user has not seen.
bool hasUnseenReaction(const ConversationItem& letter, const QSet<QString>& seen) {
  return isSentLetter(letter) && letter.reactionUnread && !seen.contains(letter.id);
}

const std::optional<ReadMarksState> noMarks{};

}  // namespace

ConversationReading::ConversationReading(Setup setup, ReadingPlaces* places,
                                         std::function<void(const FeedPlacement&)> place)
    : _setup(std::move(setup)), _places(places), _place(std::move(place)) {}

const std::optional<ReadMarksState>& ConversationReading::_marksOf(
    const std::optional<ReadMarksState>& marks) const {
  // The self thread has nothing unread.
  return _setup.isSelf ? noMarks : marks;
}

bool ConversationReading::_unread(const ReadMarksState& state,
                                  const ConversationItem& letter) const {
  const auto inbox = letter.inboxSeq ? std::optional<qint64>(*letter.inboxSeq) : std::nullopt;
  return !isSentLetter(letter) &&
         state.marks.isConversationUnread(_setup.correspondentId, inbox, letter.seq);
}

void ConversationReading::decideOpening(const QList<ConversationItem>& letters,
                                        const std::optional<ReadMarksState>& given,
                                        double fieldHeight) {
  if (_openingSettled || letters.isEmpty() || fieldHeight <= 0) return;
  _openingTried = true;
  const auto& marks = _marksOf(given);
  if (!marks || marks->stateType == StateType::failure) _openingSettled = true;
  if (!marks || marks->stateType != StateType::success) {
    _restorePlace(letters);
    return;
  }

  const auto count = letters.size();
  qsizetype first = 0;
  while (first < count && !_unread(*marks, letters[first])) ++first;
  if (first < count) {
    auto i = first;
    while (i + 1 < count && _unread(*marks, letters[i + 1])) ++i;
    _openingSettled = true;
    _unreadFrom = letters[i].id;
    _place(FeedPlacement(int(i), 0.0));
    return;
  }

  const auto reacted = std::find_if(letters.begin(), letters.end(), [&](const auto& letter) {
    return hasUnseenReaction(letter, marks->seenReactions);
  });
  if (reacted != letters.end()) {
    _openingSettled = true;
    const int a = int(reacted - letters.begin());
    _place(a == 0 ? FeedPlacement::tail() : FeedPlacement(a, reactionFraction));
    return;
  }

  _restorePlace(letters);
  // Before the first load is over, fresher letters may still bring unread ones.
  if (_loaded) _openingSettled = true;
}

void ConversationReading::_restorePlace(const QList<ConversationItem>& letters) {
  if (_restoreTried) return;
  _restoreTried = true;
  if (_setup.hasReply || !_places) return;
  const auto remembered = _places->placeOf(_setup.correspondentId);
  if (!remembered) return;
  const auto found = std::find_if(letters.begin(), letters.end(), [&](const auto& letter) {
    return letter.seq != 0 && letter.seq <= remembered->seq;
  });
  if (found == letters.end()) return;
  const double offset = found->seq == remembered->seq ? remembered->offset : 0.0;
  _place(FeedPlacement(int(found - letters.begin()), 0.0, offset));
}

void ConversationReading::onResting(bool idle) {
  if (idle) return;
  _openingSettled = true;
  _moved = true;
}

bool ConversationReading::onScroll(std::optional<double> offset) {
  const bool away = offset && *offset > awayDistance;
  if (away == _awayFromTail) return false;
  _awayFromTail = away;
  return true;
}

QCoro::Task<> ConversationReading::rememberPlace(const FeedGeometry& given) {
  if (!_openingTried && !_moved) co_return;
  // The controller's first geometry: nothing was laid out, so nothing is known of the place.
  if (given == FeedGeometry::empty() || !_places) co_return;
  const FeedGeometry geometry = given;  // the controller may be gone once this resumes
  const QString id = _setup.correspondentId;
  if (geometry.atTail()) {
    co_await _places->forget(id);
  } else if (const auto& centre = geometry.centerBand(); centre && centre->seq != 0) {
    co_await _places->remember(id, ReadingPlace{centre->seq, centre->offset});
  }
}

QStringList ConversationReading::seenReactions(const QList<ConversationItem>& letters,
                                               const SeqRanges& ranges) {
  QStringList ids;
  for (const auto& letter : letters) {
    if (isSentLetter(letter) && letter.reactionUnread && ranges.contains(letter.seq))
      ids << letter.id;
  }
  return ids;
}

int ConversationReading::unseenBeyondTail(const QList<ConversationItem>& letters,
                                          const FeedGeometry& geometry,
                                          const std::optional<ReadMarksState>& given) const {
  const auto& marks = _marksOf(given);
  if (!marks || marks->stateType != StateType::success) return 0;
  Counted& counted = _countedFor(letters);
  if (counted.marks != marks) {
    counted.marks = marks;
    counted.unread.clear();
    for (qsizetype i = 0; i < letters.size(); ++i)
      if (_unread(*marks, letters[i])) counted.unread.push_back(i);
  }
  const auto end = std::min<qsizetype>(std::max(geometry.beyondTail(), 0), letters.size());
  return int(std::lower_bound(counted.unread.begin(), counted.unread.end(), end) -
             counted.unread.begin());
}

ConversationReading::Counted& ConversationReading::_countedFor(
    const QList<ConversationItem>& letters) const {
  if (_counted.letters.isSharedWith(letters) && !_counted.letters.isEmpty()) return _counted;
  _counted = Counted{.letters = letters};
  for (qsizetype i = 0; i < letters.size(); ++i)
    if (isSentLetter(letters[i]) && letters[i].reactionUnread) _counted.reacted.push_back(i);
  return _counted;
}

std::optional<Reaction> ConversationReading::unseenReactionBeyondTail(
    const QList<ConversationItem>& letters, const FeedGeometry& geometry,
    const std::optional<ReadMarksState>& given) const {
  const auto& marks = _marksOf(given);
  const QSet<QString> none;
  const auto& seen = marks ? marks->seenReactions : none;
  const auto end = std::min<qsizetype>(std::max(geometry.beyondTail(), 0), letters.size());
  for (const qsizetype i : _countedFor(letters).reacted) {
    if (i >= end) break;
    if (hasUnseenReaction(letters[i], seen)) return letters[i].reaction;
  }
  return std::nullopt;
}

JumpToLatest ConversationReading::jumpToLatest(const QList<ConversationItem>& letters,
                                               const FeedGeometry& geometry,
                                               const std::optional<ReadMarksState>& marks,
                                               bool inChain) const {
  JumpToLatest jump;
  jump.unseen = unseenBeyondTail(letters, geometry, marks);
  if (jump.unseen == 0) jump.reaction = unseenReactionBeyondTail(letters, geometry, marks);
  jump.visible = (_awayFromTail || jump.unseen > 0 || jump.reaction) && !inChain;
  return jump;
}

}  // namespace lyrette

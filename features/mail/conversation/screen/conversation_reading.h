#pragma once

#include "core/data/models/conversation_item.h"
#include "core/data/models/reaction.h"
#include "core/data/models/seq_ranges.h"
#include "core/widgets/feed/feed_geometry.h"
#include "features/reads/controllers/read_marks_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace lyrette {

class ReadingPlaces;

// What the jump-to-latest button shows after a geometry.
struct JumpToLatest {
  bool visible = false;
  int unseen = 0;
  std::optional<Reaction> reaction{};
  bool operator==(const JumpToLatest&) const = default;
};

// The reading rules of one open conversation: where the feed opens, which letter carries the
// unread divider, when the place is remembered or forgotten, what is reported as seen and when
// the jump-to-latest button shows. Placements go to `place` (the feed controller's), places to
// the injected `ReadingPlaces` (none: nothing is remembered or restored).
class ConversationReading {
 public:
  // Scrolled farther than this from the tail, the jump button shows by itself.
  static constexpr double awayDistance = 400;
  // An unseen reaction on an older letter puts that letter this far down the band.
  static constexpr double reactionFraction = 0.3;

  struct Setup {
    QString correspondentId;
    bool isSelf = false;
    bool hasReply = false;  // opened with a reply context: the remembered place is not used
  };

  ConversationReading(Setup setup, ReadingPlaces* places,
                      std::function<void(const FeedPlacement&)> place);

  // Runs on every build with letters; `marks` is the read-marks state when there is a scope.
  void decideOpening(const QList<ConversationItem>& letters,
                     const std::optional<ReadMarksState>& marks, double fieldHeight);
  // The feed's idle flag: any scroll activity ends the opening.
  void onResting(bool idle);
  // The scroll offset (0 is the tail); true when the away flag changed.
  bool onScroll(std::optional<double> offset);
  void setLoaded() { _loaded = true; }

  // Reads the geometry at once; the write completes later.
  QCoro::Task<> rememberPlace(const FeedGeometry& geometry);

  // Ids of sent letters with an unread reaction whose number lies in the ranges, in list order.
  static QStringList seenReactions(const QList<ConversationItem>& letters, const SeqRanges& ranges);

  int unseenBeyondTail(const QList<ConversationItem>& letters, const FeedGeometry& geometry,
                       const std::optional<ReadMarksState>& marks) const;
  std::optional<Reaction> unseenReactionBeyondTail(
      const QList<ConversationItem>& letters, const FeedGeometry& geometry,
      const std::optional<ReadMarksState>& marks) const;
  JumpToLatest jumpToLatest(const QList<ConversationItem>& letters, const FeedGeometry& geometry,
                            const std::optional<ReadMarksState>& marks, bool inChain) const;

  const std::optional<QString>& unreadFrom() const { return _unreadFrom; }
  bool openingSettled() const { return _openingSettled; }
  bool openingTried() const { return _openingTried; }
  bool restoreTried() const { return _restoreTried; }
  bool moved() const { return _moved; }
  bool loaded() const { return _loaded; }
  bool awayFromTail() const { return _awayFromTail; }

 private:
  void _restorePlace(const QList<ConversationItem>& letters);
  const std::optional<ReadMarksState>& _marksOf(const std::optional<ReadMarksState>& marks) const;
  bool _unread(const ReadMarksState& state, const ConversationItem& letter) const;

  // The places of the letters the jump counts, for one list of letters (and, for the unread
  // ones, one set of marks): a scroll asks on every frame, and walking the letters between the
  // view and the tail each time grows with a long thread.
  struct Counted {
    QList<ConversationItem> letters;
    std::vector<qsizetype> reacted;  // sent letters with an unread reaction
    std::optional<ReadMarksState> marks;
    std::vector<qsizetype> unread;  // letters unread under marks
  };
  Counted& _countedFor(const QList<ConversationItem>& letters) const;

  Setup _setup;
  ReadingPlaces* _places;
  std::function<void(const FeedPlacement&)> _place;
  std::optional<QString> _unreadFrom;
  bool _openingSettled = false;
  bool _openingTried = false;
  bool _restoreTried = false;
  bool _moved = false;
  bool _loaded = false;
  mutable Counted _counted;
  bool _awayFromTail = false;
};

}  // namespace lyrette

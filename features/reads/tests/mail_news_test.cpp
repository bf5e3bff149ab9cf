#include "features/reads/data/mail_news.h"
#include "features/reads/data/seen_feed.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

const QDateTime arrived(QDate(2026, 3, 1), QTime(12, 0));

LibraryShare entry(const QString& from, qint64 seq, qint64 pairSeq, bool archived = false) {
  LibraryShare share;
  share.id = QStringLiteral("%1-%2").arg(from).arg(seq);
  share.from = CorrespondentRef{.id = from};
  share.receivedAt = arrived;
  share.seq = seq;
  share.pairSeq = pairSeq;
  share.archived = archived;
  return share;
}

Correspondent person(const QString& id, int unread = 0,
                     std::optional<CorrespondentEventKind> last = std::nullopt,
                     QDateTime at = arrived.addDays(-1)) {
  Correspondent row{.id = id, .username = id, .name = id};
  row.unreadCount = unread;
  if (last) row.lastEvent = CorrespondentEvent{.kind = *last, .timestamp = at};
  return row;
}

ReadMarksState marksOf(ReadMarks marks, QSet<QString> seenReactions = {}) {
  return ReadMarksState{.stateType = StateType::success,
                        .marks = std::move(marks),
                        .seenReactions = std::move(seenReactions)};
}

TEST(MailNews, LocalSourcesWinOnceReadyAndServerCountersFillIn) {
  const MailNewsLibrary library{
      StateType::success,
      {entry("ann", 1, 1), entry("ann", 2, 2), entry("ann", 3, 3), entry("bo", 4, 1),
       entry("bo", 5, 2, true), entry("me", 6, 1), entry("cy", 7, 5)}};
  // Ann's three letters are covered by the library ranges; Cy's by her own conversation ranges.
  const ReadMarksState ready = marksOf(
      ReadMarks(SeqRanges::span(1, 3), {{"cy", SeqRanges::span(5, 5)}, {"joe", SeqRanges()}}));
  const MailNews news(library, ready);

  using K = CorrespondentEventKind;
  struct Case {
    const char* what;
    Correspondent row;
    CorrespondentNews expected;
  };
  Correspondent reacted = person("dee", 0, K::reacted);
  reacted.unseenReaction = UnseenReaction{Reaction::fire, "s1"};
  Correspondent seenReaction = reacted;
  seenReaction.unseenReaction = UnseenReaction{Reaction::fire, "seen"};
  Correspondent self = person("me", 4, K::joined);
  self.isSelf = true;
  self.unseenReaction = UnseenReaction{Reaction::good, "s2"};
  for (const Case& c : {
           Case{"covered letters count 0 despite the server",
                person("ann", 2, K::sentYouTrack),
                {false, 0, std::nullopt}},
           Case{"mail list ahead of the library",
                person("ann", 2, K::sentYouTrack, arrived.addSecs(60)),
                {false, 2, std::nullopt}},
           Case{"archived and own letters count for nobody",
                person("bo", 0, K::sentYouTrack),
                {false, 1, std::nullopt}},
           Case{"pair number read in the conversation",
                person("cy", 1, K::repliedWithTrack),
                {false, 0, std::nullopt}},
           Case{"joined, never opened: new", person("eve", 0, K::joined), {true, 0, std::nullopt}},
           Case{"joined, opened (empty entry): not new",
                person("joe", 0, K::joined),
                {false, 0, std::nullopt}},
           Case{"an unseen reaction", reacted, {false, 0, Reaction::fire}},
           Case{"the self row", self, {false, 0, std::nullopt}},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(news.of(c.row), c.expected);
  }
  // Once its letter is among the seen reactions, the server's unseen reaction is no news.
  EXPECT_EQ(news.of(seenReaction).reaction, Reaction::fire);
  const MailNews seen(library, marksOf(ready.marks, {"seen"}));
  EXPECT_EQ(seen.of(seenReaction).reaction, std::nullopt);

  // One unread letter is never new and never quiet news, but counts.
  const Correspondent bo = person("bo", 0, K::joined);
  EXPECT_EQ(news.of(bo), (CorrespondentNews{false, 1, std::nullopt}));
  EXPECT_FALSE(news.quietNewsOf({bo}));
  EXPECT_TRUE(news.quietNewsOf({bo, person("eve", 0, K::joined)}));
  EXPECT_EQ(news.lettersOf({bo, person("ann", 2, K::sentYouTrack, arrived.addSecs(60))}), 3);
}

TEST(MailNews, WithoutReadyMarksTheServerCountersHold) {
  using K = CorrespondentEventKind;
  Correspondent fresh = person("eve", 0, K::joined);
  fresh.isNew = true;
  Correspondent reacted = person("dee", 3, K::reacted);
  reacted.unseenReaction = UnseenReaction{Reaction::good, "s1"};
  const MailNewsLibrary library{StateType::success, {entry("dee", 1, 1)}};
  ReadMarksState loading;
  loading.stateType = StateType::loading;
  for (const MailNews& news : {MailNews(library, loading), MailNews(std::nullopt, std::nullopt)}) {
    EXPECT_EQ(news.of(reacted), (CorrespondentNews{false, 3, Reaction::good}));
    EXPECT_TRUE(news.of(fresh).isNew);
    fresh.isNew = false;
    EXPECT_FALSE(news.of(fresh).isNew);
    fresh.isNew = true;
  }
  // A library still loading without entries gives no local counts, but ready marks still
  // decide who is new.
  const MailNews early(MailNewsLibrary{StateType::loading, {}}, marksOf(ReadMarks()));
  EXPECT_EQ(early.of(reacted).letters, 3);
  fresh.isNew = false;
  EXPECT_TRUE(early.of(fresh).isNew);
}

TEST(UnseenBeyondTail, CountsOnlyAmongTheNewestBeyondTheTail) {
  const QList<int> items{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const auto odd = [](int item) { return item % 2 == 1; };
  EXPECT_EQ(unseenBeyondTail(items, 3, odd), 2);
  EXPECT_EQ(unseenBeyondTail(items, 0, [](int) { return true; }), 0);
  EXPECT_EQ(unseenBeyondTail(items, 40, odd), 5);
}

}  // namespace
}  // namespace lyrette

#pragma once

#include <QDateTime>
#include "core/app/push/push_state.h"
#include "core/data/models/correspondent.h"
#include "features/mail/data/mail_state.h"
#include "features/reads/data/mail_news.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lyrette {

class AppLocalizations;

// The small glyph before a friend's event line.
enum class EventGlyph { none, reply, reaction };

// What a friend's second line says about the latest event.
struct EventLine {
  QString text;
  EventGlyph glyph = EventGlyph::none;
  std::optional<Reaction> reaction{};  // the glyph's reaction
  bool accent = false;                 // the glyph takes the accent colour

  bool operator==(const EventLine&) const = default;
};

// The latest event of a friend as one line, the first rule of the table that holds.
EventLine eventLineOf(const Correspondent& friend_, bool emphasized,
                      const AppLocalizations& catalog);

// The news badge of a row: a count, else a reaction, else none.
struct NewsBadge {
  int count = 0;
  std::optional<Reaction> reaction{};

  bool shown() const { return count > 0 || reaction.has_value(); }
  bool operator==(const NewsBadge&) const = default;
};

NewsBadge newsBadgeOf(const CorrespondentNews& news);
// What assistive technology reads as the row's value; none without news.
std::optional<QString> newsValueOf(const CorrespondentNews& news, const AppLocalizations& catalog);
bool hasNews(const CorrespondentNews& news);

// The icon-font glyph that stands for a reaction in badges and event lines.
QString reactionGlyphOf(Reaction reaction);
// The icon-font glyph before an event line, or empty.
QString eventGlyphNameOf(const EventLine& line);

// One row of the mail list as the list shows it: the self row or a friend.
struct MailRow {
  QString id;
  bool isSelf = false;
  Correspondent correspondent;
  QString title;
  EventLine subtitle;
  std::optional<QDateTime> timeAt{};  // the time the row shows; none for a self row without letters
  bool pinned = false;
  bool selected = false;
  bool emphasized = false;
  bool departing = false;
  bool newDot = false;
  NewsBadge badge{};
  QString accessibleValue;  // empty: none

  bool operator==(const MailRow&) const = default;
};

// Where a friend's row stands in the list and what it shows besides the friend: enough to
// make the row (mailRowOf) when a view reads it.
struct MailRowPlace {
  qsizetype at = 0;  // in the placing's friends
  CorrespondentNews news{};
  bool selected = false;
  bool departing = false;
};

// What a friend's row shows besides the friend (its news, whether its conversation is open,
// whether it is leaving), found only for the rows that are made.
class MailRowMarks {
 public:
  MailRowMarks() = default;
  MailRowMarks(MailNews news, std::optional<QString> openId, QSet<QString> departingIds)
      : _news(std::move(news)), _openId(std::move(openId)), _departing(std::move(departingIds)) {}

  MailRowPlace placeOf(const Correspondent& friend_, qsizetype at) const;

 private:
  MailNews _news{std::nullopt, std::nullopt};
  std::optional<QString> _openId;
  QSet<QString> _departing;
};

// The list as placed: the self row, and the friends' places in the order the list shows them.
// The friends are the state's own list, shared, and what each row shows besides its friend is
// found when it is asked for: ten thousand friends are placed without a row being made.
struct MailRowPlacing {
  std::optional<MailRow> self{};
  QList<Correspondent> friends{};
  MailOrder order{};
  MailRowMarks marks{};

  std::size_t size() const { return order.size(); }
  MailRowPlace place(std::size_t row) const {
    return marks.placeOf(friends.at(order[row]), order[row]);
  }
};

// The rows of the list: while filtering the matching friends alone; otherwise the self row,
// the pinned friends, then the rest, each by newest activity. The row of openId is selected.
// Times stay times: the list formats the few it draws.
QList<MailRow> assembleMailRows(const MailState& state, const MailNews& news,
                                const std::optional<QString>& openId,
                                const AppLocalizations& catalog);
// The same rows as places; the self row is made whole, with its texts. With first, only the
// places of the list's first rows, as many as that (a view's first frame shows no more).
// A search kept between calls finds the same places sooner.
MailRowPlacing placeMailRows(const MailState& state, const MailNews& news,
                             const std::optional<QString>& openId, const AppLocalizations& catalog,
                             std::size_t first = SIZE_MAX, MailFriendSearch* search = nullptr);
// A friend's row at its place, without the texts describeMailRow gives it (its event line and
// accessible value).
MailRow mailRowOf(const Correspondent& friend_, const MailRowPlace& place);
// A friend's row with its texts, made from what the row holds; a self row has them.
void describeMailRow(MailRow& row, const AppLocalizations& catalog);

// Which block the page shows.
enum class MailPage { loading, failed, loaded };
MailPage mailPageOf(const MailState& state);

// What the loaded list holds besides its rows.
struct MailListLayout {
  bool searchField = false;  // else the chrome band
  bool searchEmpty = false;  // the search-empty block instead of everything below the field
  bool rows = false;
  bool offer = false;  // the notification offer's place below the rows
  bool emptyMail = false;

  bool operator==(const MailListLayout&) const = default;
};
MailListLayout mailListLayoutOf(const MailState& state);
// The same when whether a friend matches the search text is known.
MailListLayout mailListLayoutOf(const MailState& state, bool anyFriendMatches);

// Whether the notification offer shows for this push state (none: no push scope).
bool notifyOfferShows(const std::optional<PushState>& push);

// The toast after enabling notifications: a notice, or an error.
struct OfferOutcome {
  QString text;
  bool error = false;
  bool operator==(const OfferOutcome&) const = default;
};
OfferOutcome notifyOfferOutcomeOf(const std::optional<PushStatus>& status,
                                  const AppLocalizations& catalog);

// The search field's keys, for key-down events only: a repeat of a held key is not handled.
enum class SearchKey { notHandled, clearText, releaseFocus };
SearchKey mailSearchKeyOf(int key, bool fieldHasText, bool repeat = false);

}  // namespace lyrette

Q_DECLARE_METATYPE(lyrette::MailRow)

#include "features/mail/screen/mail_rows.h"

#include "core/app/locale/app_vocabulary.h"
#include "core/data/models/person_name.h"
#include "core/data/models/vocabulary_texts.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/enum_tokens.h"

#include <Qt>

namespace lyrette {

namespace {

QString labelOf(Reaction reaction, const AppLocalizations& catalog) {
  return localizedLabel(reaction, vocabularyOf(catalog));
}

// The messages pick the album text for "album" and the track text for anything else.
QString kindOf(const CorrespondentEvent& event) {
  return event.mediaKind ? enumNameText(*event.mediaKind) : QStringLiteral("track");
}

MailRow selfRowOf(const Correspondent& self, const std::optional<QString>& openId,
                  const AppLocalizations& catalog) {
  MailRow row;
  row.id = self.id;
  row.isSelf = true;
  row.correspondent = self;
  row.title = catalog.mailSelfTitle();
  if (self.lastEvent) row.timeAt = self.lastEvent->timestamp;
  row.subtitle.text = self.lastEvent && self.lastEvent->mediaName
                          ? catalog.mailSelfPreview(*self.lastEvent->mediaName)
                          : catalog.mailSelfSubtitle();
  row.selected = openId && *openId == self.id;
  return row;
}

MailRow friendRowOf(const Correspondent& friend_, const CorrespondentNews& news, bool selected,
                    bool departing) {
  MailRow row;
  row.id = friend_.id;
  row.correspondent = friend_;
  row.title = PersonName::shown(friend_.name, friend_.username);
  row.emphasized = hasNews(news);
  row.newDot = news.isNew;
  row.timeAt = activityTimeOf(friend_);
  row.badge = newsBadgeOf(news);
  row.pinned = friend_.isPinned;
  row.selected = selected;
  row.departing = departing;
  return row;
}

}  // namespace

EventLine eventLineOf(const Correspondent& friend_, bool emphasized,
                      const AppLocalizations& catalog) {
  const std::optional<CorrespondentEvent>& event = friend_.lastEvent;
  if ((!event || event->kind == CorrespondentEventKind::joined) && friend_.waitingCount >= 1) {
    return {catalog.mailEventAwaiting()};
  }
  if (!event) return {emphasized ? catalog.mailEventJoined() : catalog.mailEventNone()};
  const QString kind = kindOf(*event);
  switch (event->kind) {
    case CorrespondentEventKind::sentYouTrack:
      return {event->mediaName ? catalog.mailEventSentYou(kind, *event->mediaName)
                               : catalog.mailEventSentYouUnnamed(kind)};
    case CorrespondentEventKind::repliedWithTrack:
      return {event->mediaName ? catalog.mailEventReplied(kind, *event->mediaName)
                               : catalog.mailEventRepliedUnnamed(kind),
              EventGlyph::reply};
    case CorrespondentEventKind::reacted: {
      if (!event->reaction) return {catalog.mailEventNewReaction()};
      const QString label = labelOf(*event->reaction, catalog);
      return {event->mediaName ? catalog.mailEventReacted(label, *event->mediaName)
                               : catalog.mailEventReactedUnnamed(label),
              EventGlyph::reaction, event->reaction, emphasized};
    }
    case CorrespondentEventKind::joined:
      return {catalog.mailEventJoined()};
  }
  return {catalog.mailEventNone()};
}

bool hasNews(const CorrespondentNews& news) {
  return news.letters >= 1 || news.reaction.has_value() || news.isNew;
}

NewsBadge newsBadgeOf(const CorrespondentNews& news) {
  if (news.letters >= 1) return {news.letters, std::nullopt};
  if (news.reaction) return {0, news.reaction};
  return {};
}

std::optional<QString> newsValueOf(const CorrespondentNews& news, const AppLocalizations& catalog) {
  if (news.letters >= 1) return catalog.mailUnreadLetters(news.letters);
  if (news.reaction) return catalog.mailUnseenReaction(labelOf(*news.reaction, catalog));
  if (news.isNew) return catalog.mailNewFriend();
  return std::nullopt;
}

QString reactionGlyphOf(Reaction reaction) {
  switch (reaction) {
    case Reaction::skip:
    case Reaction::maybe:
      return QStringLiteral("headphones");
    case Reaction::good:
      return QStringLiteral("thumb_up");
    case Reaction::fire:
      return QStringLiteral("local_fire_department");
  }
  return QStringLiteral("headphones");
}

QString eventGlyphNameOf(const EventLine& line) {
  switch (line.glyph) {
    case EventGlyph::reply:
      return QStringLiteral("reply");
    case EventGlyph::reaction:
      return line.reaction ? reactionGlyphOf(*line.reaction) : QString();
    case EventGlyph::none:
      return QString();
  }
  return QString();
}

void describeMailRow(MailRow& row, const AppLocalizations& catalog) {
  if (row.isSelf) return;
  // The news a row shows is all its accessible value reads.
  const CorrespondentNews news{row.newDot, row.badge.count, row.badge.reaction};
  row.accessibleValue = newsValueOf(news, catalog).value_or(QString());
  row.subtitle = eventLineOf(row.correspondent, row.emphasized, catalog);
}

MailRow mailRowOf(const Correspondent& friend_, const MailRowPlace& place) {
  return friendRowOf(friend_, place.news, place.selected, place.departing);
}

MailRowPlace MailRowMarks::placeOf(const Correspondent& friend_, qsizetype at) const {
  return MailRowPlace{at, _news.of(friend_), _openId && *_openId == friend_.id,
                      _departing.contains(friend_.id)};
}

QList<MailRow> assembleMailRows(const MailState& state, const MailNews& news,
                                const std::optional<QString>& openId,
                                const AppLocalizations& catalog) {
  MailRowPlacing placing = placeMailRows(state, news, openId, catalog);
  QList<MailRow> rows;
  rows.reserve(qsizetype(placing.size()) + 1);
  if (placing.self) rows.append(std::move(*placing.self));
  for (std::size_t at = 0; at < placing.size(); ++at) {
    const MailRowPlace place = placing.place(at);
    MailRow row = mailRowOf(placing.friends.at(place.at), place);
    describeMailRow(row, catalog);
    rows.append(std::move(row));
  }
  return rows;
}

MailRowPlacing placeMailRows(const MailState& state, const MailNews& news,
                             const std::optional<QString>& openId, const AppLocalizations& texts,
                             std::size_t first, MailFriendSearch* search) {
  MailRowPlacing placing;
  placing.friends = state.friends;
  const bool filtering = state.isFiltering();
  if (!filtering && state.self) placing.self = selfRowOf(*state.self, openId, texts);
  placing.order = search      ? search->order(state, first)
                  : filtering ? MailOrder(state.matchingOrder(first))
                              : MailOrder(state.listOrder(first));
  placing.marks = MailRowMarks(news, openId, state.departingIds);
  return placing;
}

MailPage mailPageOf(const MailState& state) {
  if (state.hasData()) return MailPage::loaded;
  if (state.stateType == StateType::loading) return MailPage::loading;
  if (state.stateType == StateType::failure) return MailPage::failed;
  return MailPage::loaded;
}

MailListLayout mailListLayoutOf(const MailState& state) {
  return mailListLayoutOf(state, state.isFiltering() && state.anyFriendMatches());
}

MailListLayout mailListLayoutOf(const MailState& state, bool anyFriendMatches) {
  MailListLayout layout;
  const bool hasFriends = !state.friends.isEmpty();
  const bool filtering = state.isFiltering();
  layout.searchField = hasFriends;
  layout.searchEmpty = filtering && !anyFriendMatches;
  layout.rows = !layout.searchEmpty;
  layout.offer = !layout.searchEmpty && hasFriends && !filtering;
  layout.emptyMail = !layout.searchEmpty && !hasFriends && !filtering;
  return layout;
}

bool notifyOfferShows(const std::optional<PushState>& push) {
  return push && push->status == PushStatus::off && !push->offerDismissed;
}

OfferOutcome notifyOfferOutcomeOf(const std::optional<PushStatus>& status,
                                  const AppLocalizations& catalog) {
  if (status == PushStatus::on) return {catalog.mailNotificationsEnabled(), false};
  if (status == PushStatus::blocked) return {catalog.profileNotificationsBlockedHint(), false};
  return {catalog.profileNotificationsError(), true};
}

SearchKey mailSearchKeyOf(int key, bool fieldHasText, bool repeat) {
  // A held Escape would empty the text and then let go of the focus at once.
  if (repeat) return SearchKey::notHandled;
  switch (key) {
    case Qt::Key_Escape:
      return fieldHasText ? SearchKey::clearText : SearchKey::releaseFocus;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return SearchKey::releaseFocus;
    default:
      return SearchKey::notHandled;
  }
}

}  // namespace lyrette

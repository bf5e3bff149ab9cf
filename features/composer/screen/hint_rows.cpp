#include "features/composer/screen/hint_rows.h"

#include "core/app/locale/app_vocabulary.h"
#include "core/data/models/person_name.h"
#include "core/data/models/vibe_words.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/music/media_display.h"

#include <QSet>

#include <algorithm>

namespace lyrette {

bool HintRow::operator==(const HintRow& other) const {
  const bool sameItem = item == other.item || (item && other.item && *item == *other.item);
  return kind == other.kind && key == other.key && title == other.title &&
         subtitle == other.subtitle && artworkUrl == other.artworkUrl &&
         avatarUrl == other.avatarUrl && vibeOf == other.vibeOf && self == other.self &&
         chosen == other.chosen && busy == other.busy && eager == other.eager &&
         selectable == other.selectable && retryable == other.retryable &&
         personId == other.personId && link == other.link && sameItem;
}

int HintList::selectable() const {
  int count = 0;
  for (const auto& row : rows) count += row.selectable ? 1 : 0;
  return count;
}

const HintRow* HintList::selectableAt(int index) const {
  if (index < 0) return nullptr;
  for (const auto& row : rows) {
    if (!row.selectable) continue;
    if (index-- == 0) return &row;
  }
  return nullptr;
}

const HintRow* HintList::firstEager() const {
  for (const auto& row : rows) {
    if (row.selectable && row.eager) return &row;
  }
  return nullptr;
}

namespace {

using namespace Qt::StringLiterals;
using Person = TokenComposerModel::Person;

// Keys of rows that are not a friend's: a friend's row is keyed by the friend's id alone (no
// text to build per row), the others by a name no server id starts with.
QString ownKey(QLatin1StringView name) {
  return QChar(u'\x1d') + name;
}

QString ownKey(QLatin1StringView kind, const QString& value) {
  return QChar(u'\x1d') + kind + value;
}

HintRow loadingRow() {
  return HintRow{.kind = HintRow::loading, .key = ownKey("loading"_L1)};
}

HintRow noteRow(const QString& text) {
  return HintRow{.kind = HintRow::note, .key = ownKey("note"_L1), .title = text};
}

QString shownOf(const Correspondent& person) {
  return PersonName::shown(person.name, person.username);
}

class Builder {
 public:
  Builder(const TokenComposerModel& editor, const ComposerState& state, const QString& text,
          const AppLocalizations& texts, PeopleRowsMemo* memo)
      : _editor(editor), _state(state), _text(text), _texts(texts), _memo(memo) {}

  HintList build() {
    const TokenComposerModel::Tail at = TokenComposerModel::atTail(_text);
    const bool mention = at.hasMatch();
    if (!mention && _state.media && !_state.mediaLocked) {
      if (_state.isResolvingMedia) return {{loadingRow()}, 0};
      const QStringList links = _editor.linksIn(_text);
      if (!links.isEmpty()) return {{_replaceHint(links.first())}, 0};
    } else if (!mention && !_state.media) {
      if (_state.mediaLocked) return {};
      if (_state.isResolvingMedia) return {{loadingRow()}, 0};
      if (_state.recentMatches().isEmpty() && _state.libraryMatches().isEmpty() &&
          _state.catalogMatches().size() > 1) {
        _defaultLit = -1;
      }
      return {_unique(_trackHints()), _defaultLit};
    }
    QList<HintRow> rows;
    if (!mention) {
      rows << _vibeHints() << _nameHints();
    }
    auto people = _peopleHints(mention ? std::optional(at.captured.toString()) : std::nullopt);
    if (!mention && !rows.isEmpty()) _defaultLit = 0;
    if (rows.isEmpty()) return {std::move(people), _defaultLit};
    rows.append(std::move(people));
    return {std::move(rows), _defaultLit};
  }

 private:
  // The same track may come twice (two library letters of one item): its later rows are told
  // apart by their position.
  static QList<HintRow> _unique(QList<HintRow> rows) {
    QSet<QString> seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (seen.contains(rows[i].key)) rows[i].key += QLatin1Char('#') + QString::number(i);
      seen.insert(rows[i].key);
    }
    return rows;
  }

  QList<HintRow> _trackHints() {
    QList<HintRow> rows;
    const ComposerShelf shelf = _state.shelf();
    for (const auto& track : shelf.recent) {
      QString subtitle = track.artistName;
      if (track.nowPlaying)
        subtitle = FactsLine::join({track.artistName, _texts.composerNowPlaying()});
      rows << HintRow{.kind = HintRow::track,
                      .key = ownKey("recent:"_L1, track.url),
                      .title = track.trackName,
                      .subtitle = subtitle,
                      .artworkUrl = track.artworkUrl.value_or(QString()),
                      .busy = _state.busyRecentUrl == track.url,
                      .selectable = true,
                      .item = std::make_shared<const HintItem>(track)};
    }
    for (const auto& entry : shelf.library) {
      const auto& core = entry.media.core();
      rows << HintRow{.kind = HintRow::track,
                      .key = ownKey("library:"_L1, core.id),
                      .title = MediaDisplay::title(entry.media, _texts),
                      .subtitle = MediaDisplay::subtitle(entry.media, _texts),
                      .artworkUrl = core.artworkUrl.value_or(QString()),
                      .selectable = true,
                      .item = std::make_shared<const HintItem>(entry)};
    }
    for (const auto& result : shelf.catalog) {
      rows << HintRow{.kind = HintRow::track,
                      .key = ownKey("catalog:"_L1,
                                    TrackSearchResult::matchKeyOf(result.name, result.artistName)),
                      .title = result.name,
                      .subtitle = result.artistName,
                      .artworkUrl = result.artworkUrl.value_or(QString()),
                      .selectable = true,
                      .item = std::make_shared<const HintItem>(result)};
    }
    if (_state.query.size() >= 2 && _state.isSearching && rows.isEmpty()) rows << loadingRow();
    if (_state.searchMissed()) rows << noteRow(_texts.librarySearchEmptyTitle());
    return rows;
  }

  bool _offersInvite() const { return _state.letterReady() && _state.invites; }

  QList<HintRow> _peopleHints(const std::optional<QString>& typed) {
    if (_state.recipientsLocked) return {};
    if (_state.recipients.isEmpty() && _state.stateType == StateType::loading) {
      return {loadingRow()};
    }
    if (!_state.hasData() && _state.stateType == StateType::failure) {
      return {HintRow{.kind = HintRow::error,
                      .key = ownKey("error"_L1),
                      .title = _texts.composerErrorLoading(),
                      .retryable = true}};
    }
    const auto people = _editor.peopleAt(_state, typed.value_or(QString()));
    if (!typed) _defaultLit = -1;
    const bool invite = _offersInvite();
    if (people.isEmpty()) {
      _defaultLit = -1;
      QList<HintRow> rows{noteRow(_texts.composerNoPeople())};
      if (invite) rows << _inviteHint();
      return rows;
    }
    PeopleRowsMemo look{.recipients = _state.recipients,
                        .selected = _state.selectedRecipientIds,
                        .selfSelected = _state.selfSelected,
                        .invite = invite,
                        .typed = typed.has_value(),
                        .people = people,
                        .texts = &_texts};
    // The same people for the next letter of a name: the rows are the last ones.
    if (_memo && _memo->sameAs(look)) return _memo->rows;
    const QString you = _texts.mailSelfTitle();
    QStringList shownNames;
    shownNames.reserve(people.size());
    QHash<QString, int> shownCount;
    shownCount.reserve(people.size());
    for (const qsizetype at : people) {
      shownNames << (at < 0 ? you : shownOf(_state.recipients[at]));
      ++shownCount[shownNames.last()];
    }
    QList<HintRow> rows;
    rows.reserve(people.size() + 1);
    for (qsizetype i = 0; i < people.size(); ++i) {
      const Correspondent* person = people[i] < 0 ? nullptr : &_state.recipients[people[i]];
      const bool sameName = shownCount.value(shownNames[i]) > 1;
      const bool chosen =
          person ? _state.selectedRecipientIds.contains(person->id) : _state.selfSelected;
      rows.emplaceBack(
          HintRow{.kind = HintRow::person,
                  .key = person ? person->id : ownKey("self"_L1),
                  .title = shownNames[i],
                  .subtitle = person && sameName ? "@" + person->username : QString(),
                  .avatarUrl = person ? person->avatarUrl.value_or(QString()) : QString(),
                  .self = !person,
                  .chosen = chosen,
                  .selectable = true,
                  .personId = person ? person->id : QString()});
    }
    if (!typed && invite) rows.insert(rows.first().self ? 1 : 0, _inviteHint());
    if (_memo) {
      look.rows = rows;
      *_memo = std::move(look);
    }
    return rows;
  }

  HintRow _inviteHint() {
    return HintRow{.kind = HintRow::invite,
                   .key = ownKey("invite"_L1),
                   .title = _texts.composerSomeoneNew(),
                   .selectable = true};
  }

  QString _lastWord() const { return TokenComposerModel::lastWord(_text).captured.toString(); }

  QList<HintRow> _vibeHints() {
    QList<HintRow> rows;
    const auto vocabulary = vocabularyOf(_texts);
    for (const Vibe vibe : VibeWords::matching(_lastWord(), vocabulary)) {
      if (_state.vibe == vibe) continue;
      rows << HintRow{.kind = HintRow::vibe,
                      .key = ownKey("vibe:"_L1, enumNameText(vibe)),
                      .title = _texts.composerVibeSuggestion(localizedLabel(vibe, vocabulary)),
                      .vibeOf = vibe,
                      .eager = true,
                      .selectable = true};
    }
    return rows;
  }

  QList<HintRow> _nameHints() {
    if (_state.recipientsLocked) return {};
    const QString word = _lastWord();
    if (word.size() < 3) return {};
    QList<HintRow> rows;
    const auto people = _editor.peopleAt(_state, word).mid(0, 2);
    for (const qsizetype at : people) {
      if (at < 0) continue;  // never "You"
      const Correspondent& person = _state.recipients[at];
      if (_state.selectedRecipientIds.contains(person.id)) continue;
      rows << HintRow{.kind = HintRow::name,
                      .key = ownKey("name:"_L1, person.id),
                      .title = _texts.composerToSuggestion(shownOf(person)),
                      .avatarUrl = person.avatarUrl.value_or(QString()),
                      .eager = true,
                      .selectable = true,
                      .personId = person.id};
    }
    return rows;
  }

  HintRow _replaceHint(const QString& link) {
    return HintRow{.kind = HintRow::replace,
                   .key = ownKey("replace"_L1),
                   .title = _texts.composerReplaceTrack(),
                   .selectable = true,
                   .link = link};
  }

  const TokenComposerModel& _editor;
  const ComposerState& _state;
  const QString& _text;
  const AppLocalizations& _texts;
  PeopleRowsMemo* _memo;
  int _defaultLit = 0;
};

}  // namespace

bool PeopleRowsMemo::sameAs(const PeopleRowsMemo& other) const {
  // The book is shared from state to state while it stays the same.
  return recipients.isSharedWith(other.recipients) && selected == other.selected &&
         selfSelected == other.selfSelected && invite == other.invite && typed == other.typed &&
         people == other.people && texts == other.texts;
}

HintList hintsOf(const TokenComposerModel& editor, const ComposerState& state, const QString& text,
                 const AppLocalizations& texts, PeopleRowsMemo* memo) {
  return Builder(editor, state, text, texts, memo).build();
}

}  // namespace lyrette

#include "features/composer/screen/token_composer_hints.h"

#include "core/app/locale/app_vocabulary.h"
#include "core/data/models/person_name.h"
#include "core/data/models/vibe_words.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/widgets/music/media_display.h"
#include "features/composer/controllers/composer_ops.h"
#include "features/composer/screen/token_composer_model.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <utility>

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
    const auto at = TokenComposerModel::atTail().match(_text);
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
    auto people = _peopleHints(mention ? std::optional(at.captured(1)) : std::nullopt);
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

  QString _lastWord() const {
    const auto match = TokenComposerModel::lastWord().match(_text);
    return match.hasMatch() ? match.captured(1) : QString();
  }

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

QCoro::Task<> pickRecent(QPointer<TokenComposerModel> editor, LastfmRecentTrack track) {
  const auto query = co_await editor->ops()->pickRecentTrack(track);
  if (!editor || !query) co_return;
  editor->write(*query);
  editor->afterPick();
}

// The person a row addresses: a friend by id, or the user themself.
Person personOf(const HintRow& row) {
  if (row.personId.isEmpty()) return std::nullopt;
  Correspondent person;
  person.id = row.personId;
  return person;
}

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

void takeHint(TokenComposerModel& editor, const HintRow& row, const std::function<void()>& invite) {
  ComposerOps* ops = editor.ops();
  if (!row.selectable || !ops) return;
  switch (row.kind) {
    case HintRow::track: {
      if (!row.item) return;
      editor.write(QString());
      editor.afterPick();
      if (const auto* track = std::get_if<LastfmRecentTrack>(row.item.get())) {
        detach(pickRecent(QPointer(&editor), *track), QStringLiteral("[TokenComposer] recent"));
      } else if (const auto* entry = std::get_if<LibraryShare>(row.item.get())) {
        ops->pickFromLibrary(*entry);
      } else if (const auto* result = std::get_if<TrackSearchResult>(row.item.get())) {
        // Its failure shows in the state.
        detach(ops->pickSearchResult(*result), QStringLiteral("[TokenComposer] pick"));
      }
      return;
    }
    case HintRow::person:
    case HintRow::name:
      // A person row replaces the typed mention, a name suggestion the last word.
      editor.dropTail(row.kind == HintRow::person ? TokenComposerModel::atTail()
                                                  : TokenComposerModel::lastWord());
      editor.toggle(personOf(row));
      editor.afterPick();
      return;
    case HintRow::invite:
      editor.dropTail(TokenComposerModel::atTail());
      if (invite) invite();
      return;
    case HintRow::vibe:
      if (!row.vibeOf) return;
      editor.dropTail(TokenComposerModel::lastWord());
      ops->setVibe(*row.vibeOf);
      editor.afterPick();
      return;
    case HintRow::replace: {
      const QString rest = TokenComposerModel::without(editor.text(), {row.link});
      editor.write(rest);
      ops->setNote(rest);
      editor.afterPick();
      editor.resolve({row.link});
      return;
    }
    case HintRow::loading:
    case HintRow::note:
    case HintRow::error:
      return;
  }
}

void retryHint(TokenComposerModel& editor, const HintRow& row) {
  if (row.retryable && editor.ops()) {
    detach(editor.ops()->loadReferences(), QStringLiteral("[TokenComposer] references"));
  }
}

}  // namespace lyrette

// ---- The panel model

namespace lyrette {

TokenComposerHints::TokenComposerHints(QObject* parent)
    : TokenComposerHints(Clock::system(), parent) {}

TokenComposerHints::TokenComposerHints(const Clock& clock, QObject* parent)
    : KeyedListModel(parent), _keys(*this, clock) {}

TokenComposerHints::~TokenComposerHints() = default;

void TokenComposerHints::setEditor(TokenComposerModel* editor) {
  if (editor == _editor) return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _editor = editor;
  _builtState.reset();
  if (editor) {
    _connections << connect(editor, &TokenComposerModel::rebuilt, this,
                            &TokenComposerHints::refresh)
                 << connect(editor, &TokenComposerModel::textWritten, this,
                            [this] {
                              _seenText = _editor->text();
                              _keys.textChanged();
                            })
                 << connect(editor, &TokenComposerModel::scopeChanged, this, [this] {
                      _builtState.reset();
                      refresh();
                    });
  }
  Q_EMIT editorChanged();
  refresh();
}

void TokenComposerHints::setKeyboardMode(bool keys) {
  if (keys == _keys.keyboardMode()) return;
  _keys.setKeyboardMode(keys);
  rebuild();
}

void TokenComposerHints::setFieldFocused(bool focused) {
  if (focused == _fieldFocused) return;
  _fieldFocused = focused;
  rebuild();
}

void TokenComposerHints::refresh() {
  ComposerOps* ops = _editor ? _editor->ops() : nullptr;
  // Any text change disarms and drops the arrow keys' choice.
  if (_editor && _editor->text() != _seenText) {
    _seenText = _editor->text();
    _keys.textChanged();
  }
  HintList next;
  if (ops) {
    const ComposerState& state = ops->composerState();
    const QString& text = _editor->text();
    const QStringList refused = _editor->refusedLinks();
    // A change of the note alone (every keystroke of a letter) or a second look in the same
    // turn builds nothing again.
    if (_builtState && _builtText == text && _builtRefused == refused && *_builtState == state) {
      rebuild();
      return;
    }
    // What the stage being left showed fades out while the new stage's rows and lines come in.
    const bool letterStage = state.media.has_value();
    if (letterStage != _builtLetterStage && _builtState) {
      const ComposerState& before = *_builtState;
      _leaving.leave(_list.rows, {.state = before,
                                  .text = _builtText,
                                  .refusalShown = _editor->refusalShown(before),
                                  .refusalText = _editor->refusalText(before),
                                  .refusalRetryable = _editor->refusalRetryable(before)});
    }
    _builtLetterStage = letterStage;
    _builtText = text;
    _builtRefused = refused;
    _builtState = state;
    next = hintsOf(*_editor, state, text, _editor->texts(), &_peopleMemo);
  } else {
    _builtState.reset();
  }
  _keys.setDefaultLit(next.defaultLit);

  // The same rows in the same order (a keystroke that changes no hint): only rows that look
  // different are reported, without finding rows by key.
  if (next.rows.isSharedWith(_list.rows)) {
    rebuild();
    return;
  }
  const bool sameKeys =
      next.rows.size() == _list.rows.size() &&
      std::equal(next.rows.cbegin(), next.rows.cend(), _list.rows.cbegin(),
                 [](const HintRow& a, const HintRow& b) { return a.key == b.key; });
  if (sameKeys) {
    std::swap(_list, next);
    _selectable = _list.selectable();
    for (int i = 0; i < int(_list.rows.size()); ++i) {
      if (_list.rows.at(i) == next.rows.at(i)) continue;
      int last = i;
      while (last + 1 < int(_list.rows.size()) &&
             !(_list.rows.at(last + 1) == next.rows.at(last + 1))) {
        ++last;
      }
      Q_EMIT dataChanged(index(i), index(last));
      i = last;
    }
    rebuild();
    return;
  }
  QStringList keys;
  keys.reserve(next.rows.size());
  QHash<QString, int> positions;
  positions.reserve(next.rows.size());
  QSet<QString> changed;
  for (int i = 0; i < int(next.rows.size()); ++i) {
    const HintRow& row = next.rows.at(i);
    keys << row.key;
    positions.insert(row.key, i);
    const auto old = _positionOf.constFind(row.key);
    if (old != _positionOf.cend() && !(_list.rows.at(*old) == row)) changed.insert(row.key);
  }
  _list = std::move(next);
  _selectable = _list.selectable();
  _positionOf = std::move(positions);
  applyKeys(keys, changed);
  rebuild();
}

const HintRow& TokenComposerHints::rowAt(int row) const {
  static const HintRow leaving;
  // A row on its way out is no longer in the list.
  const auto at = _positionOf.constFind(keys()[row]);
  return at == _positionOf.cend() ? leaving : _list.rows.at(*at);
}

int TokenComposerHints::litRow() const {
  const int position = lit();
  if (position < 0) return -1;
  int selectable = 0;
  for (int i = 0; i < int(_list.rows.size()); ++i) {
    if (!_list.rows.at(i).selectable) continue;
    if (selectable++ == position) return i;
  }
  return -1;
}

void TokenComposerHints::rebuild() {
  // Only the rows that stop or start being lit change; the light follows its row by key.
  const int now = litRow();
  const QString key = now >= 0 ? _list.rows.at(now).key : QString();
  if (key != _litKey) {
    const QString before = std::exchange(_litKey, key);
    for (const QString& changed : {before, key}) {
      const int row = changed.isEmpty() ? -1 : indexOf(changed);
      if (row >= 0) Q_EMIT dataChanged(index(row), index(row), {LitRole});
    }
  }
  Q_EMIT litChanged();
}

bool TokenComposerHints::handleKey(int key, int modifiers, bool isRepeat) {
  if (!_editor || !_editor->ops()) return false;
  return _keys.handleKey(key, modifiers, isRepeat);
}

void TokenComposerHints::_take(const HintRow& chosen) {
  const HintRow row = chosen;  // the list is rebuilt while it is taken
  _keys.afterPick();
  QPointer<TokenComposerHints> self(this);
  lyrette::takeHint(*_editor, row, [self] {
    if (self) Q_EMIT self->inviteRequested();
  });
}

void TokenComposerHints::takeHint(int index) {
  const HintRow* row = index >= 0 ? _list.selectableAt(index) : _list.firstEager();
  if (row && _editor) _take(*row);
}

void TokenComposerHints::take(int row) {
  if (row < 0 || row >= count() || !_editor || !rowAt(row).selectable) return;
  _take(rowAt(row));
}

bool TokenComposerHints::takeLit() {
  if (lit() < 0 || !_list.selectableAt(lit())) return false;
  takeHint(lit());
  return true;
}

void TokenComposerHints::retry(int row) {
  if (row < 0 || row >= count() || !_editor) return;
  const HintRow chosen = rowAt(row);
  lyrette::retryHint(*_editor, chosen);
}
void TokenComposerHints::send() {
  const ComposerState& state = _editor->ops()->composerState();
  if (!state.canSend()) return;
  if (!state.recipientsLocked && mentionTyped()) return;
  Q_EMIT sendRequested();
}

bool TokenComposerHints::fieldEmpty() const {
  return _editor->text().isEmpty();
}

bool TokenComposerHints::hasMedia() const {
  return _editor->ops()->composerState().media.has_value();
}

bool TokenComposerHints::mediaLocked() const {
  return _editor->ops()->composerState().mediaLocked;
}

bool TokenComposerHints::libraryOpen() const {
  return _editor->ops()->composerState().libraryOpen;
}

bool TokenComposerHints::mentionTyped() const {
  return TokenComposerModel::atTail().match(_editor->text()).hasMatch();
}

void TokenComposerHints::closeLibrary() {
  setLibraryOpen(false);
}

void TokenComposerHints::setLibraryOpen(bool open) {
  if (!_editor || !_editor->ops()) return;
  auto* ops = _editor->ops();
  ops->setLibraryOpen(open);
  const QString text = _editor->text().trimmed();
  // Opening the picker dropped the search; closing it searches the typed text again at once.
  if (!open && !text.isEmpty() && !mentionTyped()) {
    detach(ops->search(text), QStringLiteral("[TokenComposer] search"));
  }
  _editor->afterPick();
}

void TokenComposerHints::dropMention() {
  _editor->dropTail(TokenComposerModel::atTail());
  _editor->afterPick();
}

void TokenComposerHints::clearField() {
  _editor->write(QString());
  _editor->changed(QString());
}

void TokenComposerHints::removeTrack() {
  _editor->ops()->clearTrack();
  _editor->ops()->clearSearch();
}

namespace {

// One role of a row as the delegates read it, for the panel and for the rows it is leaving.
QVariant roleOf(const HintRow& row, int role, bool lit) {
  switch (role) {
    case TokenComposerHints::KindRole:
      return static_cast<int>(row.kind);
    case TokenComposerHints::TitleRole:
      return row.title;
    case TokenComposerHints::SubtitleRole:
      return row.subtitle;
    case TokenComposerHints::ArtworkRole:
      return row.artworkUrl;
    case TokenComposerHints::AvatarRole:
      return row.avatarUrl;
    case TokenComposerHints::VibeRole:
      return row.vibeOf ? enumNameText(*row.vibeOf) : QString();
    case TokenComposerHints::SelfRole:
      return row.self;
    case TokenComposerHints::ChosenRole:
      return row.chosen;
    case TokenComposerHints::BusyRole:
      return row.busy;
    case TokenComposerHints::SelectableRole:
      return row.selectable;
    case TokenComposerHints::RetryRole:
      return row.retryable;
    case TokenComposerHints::LitRole:
      return lit;
  }
  return {};
}

const QHash<int, QByteArray>& hintRoleNames() {
  static const QHash<int, QByteArray> names{{TokenComposerHints::KindRole, "kind"},
                                            {TokenComposerHints::TitleRole, "title"},
                                            {TokenComposerHints::SubtitleRole, "subtitle"},
                                            {TokenComposerHints::ArtworkRole, "artworkUrl"},
                                            {TokenComposerHints::AvatarRole, "avatarUrl"},
                                            {TokenComposerHints::VibeRole, "vibe"},
                                            {TokenComposerHints::SelfRole, "self"},
                                            {TokenComposerHints::ChosenRole, "chosen"},
                                            {TokenComposerHints::BusyRole, "busy"},
                                            {TokenComposerHints::SelectableRole, "selectable"},
                                            {TokenComposerHints::LitRole, "lit"},
                                            {TokenComposerHints::RetryRole, "retryable"}};
  return names;
}

}  // namespace

QVariant TokenComposerHints::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const HintRow& row = rowAt(index.row());
  return roleOf(row, role, !_litKey.isEmpty() && row.key == _litKey);
}

QHash<int, QByteArray> TokenComposerHints::roleNames() const {
  return hintRoleNames();
}

void TokenComposerHints::dropLeaving() {
  _leaving.clear();
}

int LeavingHints::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_rows.size());
}

QVariant LeavingHints::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  return roleOf(_rows.at(index.row()), role, false);
}

QHash<int, QByteArray> LeavingHints::roleNames() const {
  return hintRoleNames();
}

void LeavingHints::leave(QList<HintRow> rows, Lines lines) {
  beginResetModel();
  _rows = std::move(rows);
  _lines = std::move(lines);
  endResetModel();
  Q_EMIT countChanged();
  Q_EMIT started();
}

void LeavingHints::clear() {
  if (!_lines && _rows.isEmpty()) return;
  beginResetModel();
  _rows.clear();
  _lines.reset();
  endResetModel();
  Q_EMIT countChanged();
}

}  // namespace lyrette

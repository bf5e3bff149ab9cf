/*
 * Turns the composer's current state and text into a list of suggestion rows, and serves that list
 * to views as a Qt list model with one lit row. hintsOf() runs a short-lived Builder that picks
 * the rows and which of them is lit by default. TokenComposerHints asks for a new list when the
 * editor signals a change, and swaps it in with as little model churn as it can. A row carries its
 * action as a closure: a row with `take` can be selected, and one without is only shown. Taking a
 * row changes the editor or its ops, whose signals can lead back to refresh().
 */
#include "features/composer/views/token_composer_hints.h"

#include "core/app/l10n/app_localizations.h"
#include "core/app/l10n/controllers/app_vocabulary.h"
#include "core/data/models/person_name.h"
#include "core/data/models/vibe_words.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/widgets/music/media_display.h"
#include "features/composer/controllers/composer_ops.h"
#include "features/composer/widgets/token_composer_model.h"

#include <QPointer>

namespace lyrette {

int HintList::selectable() const {
  int count = 0;
  for (const auto& row : rows) count += row.take ? 1 : 0;
  return count;
}

// Counts only rows that have a take, so `index` is a position among selectable rows and not a
// model row. With a note followed by two people, index 1 gives the second person, which is model
// row 2. A negative or too large index gives null. The pointer refers into `rows` and is good only
// until the list is replaced.
const HintRow* HintList::selectableAt(int index) const {
  if (index < 0) return nullptr;
  for (const auto& row : rows) {
    if (!row.take) continue;
    if (index-- == 0) return &row;
  }
  return nullptr;
}

// Finds the row to use when no position is named; the vibe and name suggestions are the rows
// marked eager.
const HintRow* HintList::firstEager() const {
  for (const auto& row : rows) {
    if (row.take && row.eager) return &row;
  }
  return nullptr;
}

namespace {

using Person = TokenComposerModel::Person;

HintRow loadingRow() {
  return HintRow{.kind = HintRow::loading};
}

HintRow noteRow(const QString& text) {
  return HintRow{.kind = HintRow::note, .title = text};
}

// Several people sharing one shown name show their handles.
QString shownOf(const Person& person, const AppLocalizations& texts) {
  // An empty person stands for the user themself, who has no record to take a name from.
  return person ? PersonName::shown(person->name, person->username) : texts.mailSelfTitle();
}

// Lives for a single build() call and keeps references to its inputs. The closures it hands out
// outlive it, so they capture a QPointer to the editor plus copies of what they need, and never
// `this`.
class Builder {
 public:
  Builder(TokenComposerModel& editor, const ComposerState& state, const QString& text,
          const AppLocalizations& texts, std::function<void()> invite)
      : _editor(editor), _state(state), _text(text), _texts(texts), _invite(std::move(invite)) {}

  // Chooses between exclusive modes in order. A typed mention skips the track modes and lists
  // people. Otherwise, without media the rows are about finding a track, and with replaceable
  // media a loading row or a link in the text takes over. What is left gets vibe and name
  // suggestions followed by people.
  HintList build() {
    const auto at = TokenComposerModel::atTail().match(_text);
    const bool mention = at.hasMatch();
    if (!mention && _state.media && !_state.mediaLocked) {
      if (_state.isResolvingMedia) return {{loadingRow()}, 0};
      const QStringList links = _editor.linksIn(_text);
      if (!links.isEmpty()) return {{_replaceHint(links.first())}, 0};
    } else if (!mention && !_state.media) {
      // A locked but absent track leaves nothing to suggest, so the list is empty and not a
      // loading row.
      if (_state.mediaLocked) return {};
      if (_state.isResolvingMedia) return {{loadingRow()}, 0};
      // With only catalog results and more than one of them, no row is lit by default, so the
      // choice between them is left to the user. A single catalog result, or any recent or library
      // match, keeps the first selectable row lit.
      if (_state.recentMatches().isEmpty() && _state.libraryMatches().isEmpty() &&
          _state.catalogMatches().size() > 1) {
        _defaultLit = -1;
      }
      return {_trackHints(), _defaultLit};
    }
    QList<HintRow> rows;
    if (!mention) {
      rows << _vibeHints() << _nameHints();
    }
    // Must run before _defaultLit is read, because _peopleHints() may set it to -1. For a mention
    // it gets the captured text, which can be empty; nullopt means no mention was typed at all.
    auto people = _peopleHints(mention ? std::optional(at.captured(1)) : std::nullopt);
    // Vibe and name rows come first and can be taken, so position 0 is lit again even though the
    // people below them asked for none.
    if (!mention && !rows.isEmpty()) _defaultLit = 0;
    if (rows.isEmpty()) return {std::move(people), _defaultLit};
    rows.append(std::move(people));
    return {std::move(rows), _defaultLit};
  }

 private:
  // Lists recent plays, then library entries, then catalog results. The takes empty the field
  // before they start the pick, since the typed text was the search and not part of the message.
  QList<HintRow> _trackHints() {
    QList<HintRow> rows;
    const ComposerShelf shelf = _state.shelf();
    for (const auto& track : shelf.recent) {
      QString subtitle = track.artistName;
      if (track.nowPlaying) subtitle = FactsLine::join({track.artistName, _texts.composerNowPlaying()});
      rows << HintRow{.kind = HintRow::track,
                      .title = track.trackName,
                      .subtitle = subtitle,
                      .artworkUrl = track.artworkUrl.value_or(QString()),
                      .busy = _state.busyRecentUrl == track.url,
                      .take = [editor = QPointer(&_editor), track] {
                        if (!editor || !editor->ops()) return;
                        editor->write(QString());
                        editor->afterPick();
                        detach(_pickRecent(editor, track), QStringLiteral("[TokenComposer] recent"));
                      }};
    }
    for (const auto& entry : shelf.library) {
      const auto& core = entry.media.core();
      rows << HintRow{.kind = HintRow::track,
                      .title = MediaDisplay::title(entry.media, _texts),
                      .subtitle = MediaDisplay::subtitle(entry.media, _texts),
                      .artworkUrl = core.artworkUrl.value_or(QString()),
                      .take = [editor = QPointer(&_editor), entry] {
                        if (!editor || !editor->ops()) return;
                        editor->write(QString());
                        editor->afterPick();
                        editor->ops()->pickFromLibrary(entry);
                      }};
    }
    for (const auto& result : shelf.catalog) {
      rows << HintRow{.kind = HintRow::track,
                      .title = result.name,
                      .subtitle = result.artistName,
                      .artworkUrl = result.artworkUrl.value_or(QString()),
                      .take = [editor = QPointer(&_editor), result] {
                        if (!editor || !editor->ops()) return;
                        editor->write(QString());
                        editor->afterPick();
                        // Its failure shows in the state.
                        detach(editor->ops()->pickSearchResult(result),
                               QStringLiteral("[TokenComposer] pick"));
                      }};
    }
    // The loading row stands in only while there is nothing else to show; results already present
    // stay visible during a further search.
    if (_state.query.size() >= 2 && _state.isSearching && rows.isEmpty()) rows << loadingRow();
    if (_state.searchMissed()) rows << noteRow(_texts.librarySearchEmptyTitle());
    return rows;
  }

  // Both parameters are taken by value so that they live in the coroutine frame across the await.
  // The editor may be destroyed meanwhile, hence the second check of the QPointer. When the pick
  // yields a query, it is written into the field that the take had just emptied.
  static QCoro::Task<> _pickRecent(QPointer<TokenComposerModel> editor, LastfmRecentTrack track) {
    const auto query = co_await editor->ops()->pickRecentTrack(track);
    if (!editor || !query) co_return;
    editor->write(*query);
    editor->afterPick();
  }

  bool _offersInvite() const { return _state.letterReady() && _state.invites; }

  // `typed` is the mention's text, or nullopt when people are listed without a mention. Locked
  // recipients give no rows, and loading and error rows show only when there is no recipient data
  // to list instead.
  QList<HintRow> _peopleHints(const std::optional<QString>& typed) {
    if (_state.recipientsLocked) return {};
    if (_state.recipients.isEmpty() && _state.stateType == StateType::loading) {
      return {loadingRow()};
    }
    if (!_state.hasData() && _state.stateType == StateType::failure) {
      // The error row has a retry but no take, so it is not counted among the selectable rows and
      // cannot be lit.
      return {HintRow{.kind = HintRow::error,
                      .title = _texts.composerErrorLoading(),
                      .retry = [editor = QPointer(&_editor)] {
                        if (editor && editor->ops()) {
                          detach(editor->ops()->loadReferences(),
                                 QStringLiteral("[TokenComposer] references"));
                        }
                      }}};
    }
    const auto people = _editor.peopleAt(_state, typed.value_or(QString()));
    // Without a mention no person is lit by default; with one, the first match stays lit at
    // position 0.
    if (!typed) _defaultLit = -1;
    const bool invite = _offersInvite();
    // When nobody matches, the note is followed by the invite row if inviting is possible. The
    // invite can be selected, but nothing is lit, so it has to be chosen on purpose.
    if (people.isEmpty()) {
      _defaultLit = -1;
      QList<HintRow> rows{noteRow(_texts.composerNoPeople())};
      if (invite) rows << _inviteHint(typed.has_value());
      return rows;
    }
    const QString you = _texts.mailSelfTitle();
    // Entries of `people` are indexes into the state's recipients, and a negative one means the
    // user themself.
    const auto shownAt = [&](qsizetype at) {
      if (at < 0) return you;
      const Correspondent& person = _state.recipients[at];
      return PersonName::shown(person.name, person.username);
    };
    QStringList shownNames;
    shownNames.reserve(people.size());
    // Counts how often each shown name occurs among the listed people, so that duplicates can be
    // told apart. Two friends shown as "Ana" and one as "Ben" give Ana 2 and Ben 1, and only the
    // two Ana rows get an "@" handle as subtitle. The user's own row is counted too but never gets
    // a handle.
    QHash<QString, int> shownCount;
    shownCount.reserve(people.size());
    for (const qsizetype at : people) {
      shownNames << shownAt(at);
      ++shownCount[shownNames.last()];
    }
    QList<HintRow> rows;
    rows.reserve(people.size() + 1);
    for (qsizetype i = 0; i < people.size(); ++i) {
      const Correspondent* person = people[i] < 0 ? nullptr : &_state.recipients[people[i]];
      const bool sameName = shownCount.value(shownNames[i]) > 1;
      // The take keeps only whom it toggles: the user themself, or a friend's id.
      Person whom = std::nullopt;
      if (person) {
        Correspondent friendId;
        friendId.id = person->id;
        whom = std::move(friendId);
      }
      // Worked out before `whom` is moved into the take below.
      const bool chosen = TokenComposerModel::chosen(_state, whom);
      rows.emplaceBack(HintRow{.kind = HintRow::person,
                      .title = shownNames[i],
                      .subtitle = person && sameName ? "@" + person->username : QString(),
                      .avatarUrl = person ? person->avatarUrl.value_or(QString()) : QString(),
                      .self = !person,
                      .chosen = chosen,
                      .take = [editor = QPointer(&_editor), whom = std::move(whom)] {
                        if (!editor) return;
                        editor->dropTail(TokenComposerModel::atTail());
                        editor->toggle(whom);
                        editor->afterPick();
                      }});
    }
    // The invite sits right after the user's own row when that row leads, and otherwise at the
    // very top. During a mention it is left out here, so it is offered then only when nobody
    // matches. `people` is not empty at this point, so rows.first() is valid.
    if (!typed && invite) rows.insert(rows.first().self ? 1 : 0, _inviteHint(false));
    return rows;
  }

  HintRow _inviteHint(bool typed) {
    Q_UNUSED(typed);
    return HintRow{.kind = HintRow::invite,
                   .title = _texts.composerSomeoneNew(),
                   .take = [editor = QPointer(&_editor), invite = _invite] {
                     if (!editor) return;
                     editor->dropTail(TokenComposerModel::atTail());
                     if (invite) invite();
                   }};
  }

  QString _lastWord() const {
    const auto match = TokenComposerModel::lastWord().match(_text);
    return match.hasMatch() ? match.captured(1) : QString();
  }

  // Suggests vibes that match the last typed word, leaving out the one already set. Taking one
  // removes that word from the text, because it becomes the vibe.
  QList<HintRow> _vibeHints() {
    QList<HintRow> rows;
    const auto vocabulary = vocabularyOf(_texts);
    for (const Vibe vibe : VibeWords::matching(_lastWord(), vocabulary)) {
      if (_state.vibe == vibe) continue;
      rows << HintRow{.kind = HintRow::vibe,
                      .title = _texts.composerVibeSuggestion(localizedLabel(vibe, vocabulary)),
                      .vibeOf = vibe,
                      .eager = true,
                      .take = [editor = QPointer(&_editor), vibe] {
                        if (!editor || !editor->ops()) return;
                        editor->dropTail(TokenComposerModel::lastWord());
                        editor->ops()->setVibe(vibe);
                        editor->afterPick();
                      }};
    }
    return rows;
  }

  QList<HintRow> _nameHints() {
    if (_state.recipientsLocked) return {};
    const QString word = _lastWord();
    // Shorter words give no name suggestions, so "an" offers nobody while "ana" may.
    if (word.size() < 3) return {};
    QList<HintRow> rows;
    // The cut to two matches comes before the filter below. If one of the two is the user or
    // already chosen, a single row remains and a third match does not move up.
    const auto people = _editor.people(_state, word).mid(0, 2);
    for (const auto& person : people) {
      if (!person || TokenComposerModel::chosen(_state, person)) continue;
      rows << HintRow{.kind = HintRow::name,
                      .title = _texts.composerToSuggestion(shownOf(person, _texts)),
                      .avatarUrl = person->avatarUrl.value_or(QString()),
                      .eager = true,
                      .take = [editor = QPointer(&_editor), person] {
                        if (!editor) return;
                        editor->dropTail(TokenComposerModel::lastWord());
                        editor->toggle(person);
                        editor->afterPick();
                      }};
    }
    return rows;
  }

  HintRow _replaceHint(const QString& link) {
    return HintRow{.kind = HintRow::replace,
                   .title = _texts.composerReplaceTrack(),
                   .take = [editor = QPointer(&_editor), link] {
                     if (!editor || !editor->ops()) return;
                     // Reads the editor's text at the time of the take, not the text the list was
                     // built from, so later typing is kept. Only the link is removed, and the rest
                     // becomes the note before the link is resolved.
                     const QString rest = TokenComposerModel::without(editor->text(), {link});
                     editor->write(rest);
                     editor->ops()->setNote(rest);
                     editor->afterPick();
                     editor->resolve({link});
                   }};
  }

  TokenComposerModel& _editor;
  const ComposerState& _state;
  const QString& _text;
  const AppLocalizations& _texts;
  std::function<void()> _invite;
  // A position among selectable rows, in the same counting as HintList::selectableAt(); -1 lights
  // none.
  int _defaultLit = 0;
};

}  // namespace

HintList hintsOf(TokenComposerModel& editor, const ComposerState& state, const QString& text,
                 const AppLocalizations& texts, std::function<void()> invite) {
  return Builder(editor, state, text, texts, std::move(invite)).build();
}

}  // namespace lyrette

// ---- The panel model

namespace lyrette {

TokenComposerHints::TokenComposerHints(QObject* parent)
    : TokenComposerHints(Clock::system(), parent) {}

TokenComposerHints::TokenComposerHints(const Clock& clock, QObject* parent)
    : QAbstractListModel(parent), _keys(*this, clock) {}

TokenComposerHints::~TokenComposerHints() = default;

// Setting the same editor again returns early, so signals are not connected twice. The old
// editor's connections are dropped before the new ones are made, and a null editor ends in an
// empty list through refresh().
void TokenComposerHints::setEditor(TokenComposerModel* editor) {
  if (editor == _editor) return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _editor = editor;
  if (editor) {
    _connections << connect(editor, &TokenComposerModel::rebuilt, this, &TokenComposerHints::refresh)
                 << connect(editor, &TokenComposerModel::textWritten, this,
                            [this] {
                              // Recording the text first keeps the next refresh() from seeing the
                              // same change and calling textChanged() a second time.
                              _seenText = _editor->text();
                              _keys.textChanged();
                            })
                 << connect(editor, &TokenComposerModel::scopeChanged, this,
                            &TokenComposerHints::refresh);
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

namespace {
// Rows that look the same keep their delegates; only their takes are renewed.
bool sameLook(const HintRow& a, const HintRow& b) {
  return a.kind == b.kind && a.title == b.title && a.subtitle == b.subtitle &&
         a.artworkUrl == b.artworkUrl && a.avatarUrl == b.avatarUrl && a.vibeOf == b.vibeOf &&
         a.self == b.self && a.chosen == b.chosen && a.busy == b.busy &&
         static_cast<bool>(a.take) == static_cast<bool>(b.take) &&
         static_cast<bool>(a.retry) == static_cast<bool>(b.retry);
}
}  // namespace

// Rebuilds the rows and picks the cheapest way to publish them. With an equal row count the model
// stays in place and only changed rows are signalled; a different count resets the whole model.
// Without an editor or its ops the new list is empty.
void TokenComposerHints::refresh() {
  ComposerOps* ops = _editor ? _editor->ops() : nullptr;
  // Any text change disarms and drops the arrow keys' choice.
  if (_editor && _editor->text() != _seenText) {
    _seenText = _editor->text();
    _keys.textChanged();
  }
  HintList next;
  if (ops) {
    // The invite closure is stored in rows and may run later, so it holds a guarded pointer to
    // this model.
    QPointer<TokenComposerHints> self(this);
    next = hintsOf(*_editor, ops->composerState(), _editor->text(), _editor->texts(), [self] {
      if (self) Q_EMIT self->inviteRequested();
    });
  }
  // Comes before the lit row is worked out below, so that it is based on the new list's default.
  _keys.setDefaultLit(next.defaultLit);
  if (next.rows.size() == _list.rows.size()) {
    // Finds one span that covers the changed rows. If rows 1 and 4 differ, rows 1 to 4 are
    // signalled, including the unchanged ones between them.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < next.rows.size(); ++i) {
      if (sameLook(next.rows[i], _list.rows[i])) continue;
      if (first < 0) first = i;
      last = i;
    }
    // The list is replaced even when no row looks different, since the new takes may hold newer
    // data. This happens before dataChanged so that views reading back get the new rows.
    _list = std::move(next);
    if (first >= 0) Q_EMIT dataChanged(index(int(first)), index(int(last)));
    rebuild();
    return;
  }
  beginResetModel();
  _list = std::move(next);
  // Must follow the move, as litRow() walks _list, and must come before endResetModel(), when
  // views read the rows again.
  _litRow = litRow();
  endResetModel();
  Q_EMIT rowsChanged();
  Q_EMIT litChanged();
}

// Turns the lit position among selectable rows into a model row. With a note in row 0 and an
// invite in row 1, position 0 gives row 1. It returns -1 when nothing is lit or the position lies
// past the last selectable row.
int TokenComposerHints::litRow() const {
  const int position = lit();
  if (position < 0) return -1;
  int selectable = 0;
  for (int i = 0; i < count(); ++i) {
    if (!_list.rows[i].take) continue;
    if (selectable++ == position) return i;
  }
  return -1;
}

void TokenComposerHints::rebuild() {
  // Only the rows that stop or start being lit change.
  const int now = litRow();
  for (const int row : {_litRow, now}) {
    if (row >= 0 && row < count()) Q_EMIT dataChanged(index(row), index(row), {LitRole});
  }
  _litRow = now;
  Q_EMIT litChanged();
}

// Keys are turned down with false while there is no editor or ops to act on.
bool TokenComposerHints::handleKey(int key, int modifiers, bool isRepeat) {
  if (!_editor || !_editor->ops()) return false;
  return _keys.handleKey(key, modifiers, isRepeat);
}

// `index` is a position among selectable rows, while take() expects a model row: with a note
// followed by an invite, takeHint(0) and take(1) run the same action. A negative index means the
// first eager row, and nothing happens if there is none.
void TokenComposerHints::takeHint(int index) {
  const HintRow* row = index >= 0 ? _list.selectableAt(index) : _list.firstEager();
  if (!row) return;
  const auto take = row->take;  // the list is rebuilt while it runs
  _keys.afterPick();
  take();
}

void TokenComposerHints::take(int row) {
  if (row < 0 || row >= count() || !_list.rows[row].take) return;
  // Copied for the same reason as in takeHint(): running the action can replace _list and destroy
  // the stored closure.
  const auto take = _list.rows[row].take;
  _keys.afterPick();
  take();
}

// Tells the caller whether a row was taken. The check for a negative position matters, because
// takeHint() would read it as a request for the first eager row.
bool TokenComposerHints::takeLit() {
  if (lit() < 0 || !_list.selectableAt(lit())) return false;
  takeHint(lit());
  return true;
}

void TokenComposerHints::retry(int row) {
  if (row < 0 || row >= count() || !_list.rows[row].retry) return;
  // Copied before the call, since reloading can refresh the list while the closure is still
  // running.
  const auto retry = _list.rows[row].retry;
  retry();
}

// Needs an editor with ops. It only emits the request, and only when the state allows sending.
void TokenComposerHints::send() {
  const ComposerState& state = _editor->ops()->composerState();
  if (!state.canSend()) return;
  // A mention still being typed holds the message back until it is resolved or dropped. With
  // locked recipients no mention can pick anyone, so such text does not block sending.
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

// Uses the same pattern as Builder::build(), so this answer agrees with whether the list is in
// mention mode.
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

// Without media, build() goes back to its track rows unless the media is locked, so the search is
// cleared along with the track.
void TokenComposerHints::removeTrack() {
  _editor->ops()->clearTrack();
  _editor->ops()->clearSearch();
}

// The list is flat, so a valid parent, meaning one of the rows, has no children.
int TokenComposerHints::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant TokenComposerHints::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const HintRow& row = _list.rows[index.row()];
  switch (role) {
    case KindRole:
      return static_cast<int>(row.kind);
    case TitleRole:
      return row.title;
    case SubtitleRole:
      return row.subtitle;
    case ArtworkRole:
      return row.artworkUrl;
    case AvatarRole:
      return row.avatarUrl;
    case VibeRole:
      // Rows without a vibe give an empty string, so the role has the same type for every row.
      return row.vibeOf ? enumNameText(*row.vibeOf) : QString();
    case SelfRole:
      return row.self;
    case ChosenRole:
      return row.chosen;
    case BusyRole:
      return row.busy;
    case SelectableRole:
      // Views learn only that an action exists; running it goes through take(), takeHint() or
      // retry().
      return static_cast<bool>(row.take);
    case RetryRole:
      return static_cast<bool>(row.retry);
    case LitRole:
      return index.row() == _litRow;
  }
  return {};
}

// These strings are the names QML delegates bind to, and some differ from the enum, such as
// "retryable" for RetryRole. Changing one breaks the delegates that use it without a compile error
// here.
QHash<int, QByteArray> TokenComposerHints::roleNames() const {
  return {{KindRole, "kind"},         {TitleRole, "title"},   {SubtitleRole, "subtitle"},
          {ArtworkRole, "artworkUrl"}, {AvatarRole, "avatarUrl"}, {VibeRole, "vibe"},
          {SelfRole, "self"},         {ChosenRole, "chosen"}, {BusyRole, "busy"},
          {SelectableRole, "selectable"}, {LitRole, "lit"},   {RetryRole, "retryable"}};
}

}  // namespace lyrette

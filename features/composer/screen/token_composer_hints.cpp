#include "features/composer/screen/token_composer_hints.h"

#include "core/utils/async/detach.h"
#include "features/composer/controllers/composer_ops.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <utility>

namespace lyrette {

namespace {

using Person = TokenComposerModel::Person;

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
      editor.dropTail(row.kind == HintRow::person ? TokenComposerModel::atTail
                                                  : TokenComposerModel::lastWord);
      editor.toggle(personOf(row));
      editor.afterPick();
      return;
    case HintRow::invite:
      editor.dropTail(TokenComposerModel::atTail);
      if (invite) invite();
      return;
    case HintRow::vibe:
      if (!row.vibeOf) return;
      editor.dropTail(TokenComposerModel::lastWord);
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

// The panel model.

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
  return TokenComposerModel::atTail(_editor->text()).hasMatch();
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
  _editor->dropTail(TokenComposerModel::atTail);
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

#include "features/composer/screen/token_composer_model.h"

#include "features/composer/data/composer_refusal.h"

#include "core/data/models/person_name.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/fuzzy_match.h"
#include "features/composer/controllers/composer_ops.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_intent.h"
#include "features/composer/data/composer_refusal.h"

#include <QLocale>

#include <algorithm>

#include <stdexcept>

namespace lyrette {

namespace {

// \s and \S in the Unicode sense, so a no-break space separates words as it does for the user.
QRegularExpression tokenPattern(const char* pattern) {
  return QRegularExpression(QString::fromLatin1(pattern),
                            QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& spaceBeforePunctuation() {
  static const QRegularExpression pattern = tokenPattern("\\s+([,.;:!?])");
  return pattern;
}

const QRegularExpression& spaceRun() {
  static const QRegularExpression pattern = tokenPattern("\\s{2,}");
  return pattern;
}

const AppLocalizations& systemTexts() {
  const QLocale locale;
  return AppLocalizations::isSupported(locale)
             ? AppLocalizations::lookup(locale)
             : AppLocalizations::lookup(QLocale(QLocale::English));
}

QString joinedNonEmpty(const QStringList& parts) {
  QStringList kept;
  for (const QString& part : parts) {
    if (!part.isEmpty()) kept << part;
  }
  return kept.join(QLatin1Char(' '));
}

}  // namespace

namespace {

// White space as a Unicode pattern's \s reads it (QChar's, and the Mongolian vowel separator), so
// a no-break space separates words as it does for the user.
bool isTokenSpace(QChar c) {
  return c.isSpace() || c.unicode() == 0x180E;
}

// Where the run of non-spaces that ends text at end begins.
qsizetype tokenStart(QStringView text, qsizetype end) {
  qsizetype start = end;
  while (start > 0 && !isTokenSpace(text[start - 1])) --start;
  return start;
}

// A token found at [start, end) of text, taken from skip units into it.
TokenComposerModel::Tail tailAt(QStringView text, qsizetype start, qsizetype end, qsizetype skip) {
  return {.start = start > 0 ? start - 1 : 0,
          .captured = text.sliced(start + skip, end - start - skip)};
}

}  // namespace

// The token must end the text, not sit before a final line break.
TokenComposerModel::Tail TokenComposerModel::atTail(QStringView text) {
  const qsizetype start = tokenStart(text, text.size());
  if (start == text.size() || text[start] != QLatin1Char('@')) return {};
  return tailAt(text, start, text.size(), 1);
}

TokenComposerModel::Tail TokenComposerModel::atDone(QStringView text) {
  if (text.isEmpty() || !isTokenSpace(text.back())) return {};
  const qsizetype end = text.size() - 1;
  const qsizetype start = tokenStart(text, end);
  if (end - start < 2 || text[start] != QLatin1Char('@')) return {};
  return tailAt(text, start, end, 1);
}

TokenComposerModel::Tail TokenComposerModel::lastWord(QStringView text) {
  const qsizetype start = tokenStart(text, text.size());
  if (start == text.size()) return {};
  return tailAt(text, start, text.size(), 0);
}

TokenComposerModel::TokenComposerModel(QObject* parent)
    : QObject(parent), _texts(&systemTexts()), _clock(Clock::system()) {}

TokenComposerModel::TokenComposerModel(ComposerOps& ops, const AppLocalizations& texts,
                                       Clock& clock, QObject* parent)
    : QObject(parent), _texts(&texts), _clock(clock) {
  _attach(&ops);
}

TokenComposerModel::~TokenComposerModel() = default;

void TokenComposerModel::setScope(ComposerScope* scope) {
  if (_scope.data() == static_cast<QObject*>(scope)) return;
  disconnect(_scopeState);
  _scope = scope;
  _ops = nullptr;
  if (scope) {
    _scopeState = connect(scope, &ComposerScope::stateChanged, this,
                          &TokenComposerModel::composerStateChanged);
    // The controller goes with its scope; the editor then drives nothing.
    auto attachController = [this](ComposerStateController* controller) {
      ComposerOps* ops = controller;
      connect(controller, &QObject::destroyed, this, [this, ops] {
        if (_ops == ops) _ops = nullptr;
      });
      _attach(controller);
    };
    if (scope->controller()) {
      attachController(scope->controller());
    } else {
      connect(
          scope, &ComposerScope::built, this,
          [this, scope, attachController] {
            if (_scope.data() == static_cast<QObject*>(scope))
              attachController(scope->controller());
          },
          Qt::SingleShotConnection);
    }
  }
  Q_EMIT scopeChanged();
}

void TokenComposerModel::setField(QQuickItem* field) {
  if (field == _field) return;
  disconnect(_fieldText);
  _field = field;
  // Both text items have this signal; an item without one is read by nobody.
  if (field) _fieldText = connect(field, SIGNAL(textChanged()), this, SLOT(_readField()));
  // Found once: a keystroke reads them without looking their names up.
  const QMetaObject* type = field ? field->metaObject() : nullptr;
  _fieldTextProperty = type ? type->property(type->indexOfProperty("text")) : QMetaProperty();
  _fieldComposingProperty =
      type ? type->property(type->indexOfProperty("inputMethodComposing")) : QMetaProperty();
  Q_EMIT fieldChanged();
}

void TokenComposerModel::_readField() {
  if (!_field) return;
  input(_fieldTextProperty.read(_field).toString(), _fieldComposingProperty.read(_field).toBool());
}

void TokenComposerModel::_attach(ComposerOps* ops) {
  _ops = ops;
  const ComposerState& state = ops->composerState();
  _letterStage = state.media.has_value();
  // A reopened draft shows its note.
  if (_letterStage) write(state.note);
  _sync();
}

void TokenComposerModel::setSealed(bool sealed) {
  if (_sealed == sealed) return;
  _sealed = sealed;
  _sync();
}

QStringList TokenComposerModel::refusedLinks() const {
  if (_refused.isEmpty()) return {};  // as a rule: then no keystroke reads the links
  QStringList refused;
  for (const QString& link : ComposerIntent::linksIn(_text)) {
    if (_refused.contains(link)) refused << link;
  }
  return refused;
}

void TokenComposerModel::write(const QString& text) {
  _writing = true;
  _text = text;
  _lastText = text;
  Q_EMIT textWritten(text);
  _writing = false;
  Q_EMIT textChanged();
}

void TokenComposerModel::input(const QString& text, bool composing) {
  if (_writing) return;
  if (text != _text) {
    _text = text;
    Q_EMIT textChanged();
  }
  if (text == _lastText || composing) return;  // a selection change, or a composition still open
  _lastText = text;
  changed(text);
}

void TokenComposerModel::_sync() {
  Q_EMIT rebuilt();
  _checkShareCaption();
}

QStringList TokenComposerModel::linksIn(const QString& text) const {
  QStringList links;
  for (const QString& link : ComposerIntent::linksIn(text)) {
    if (!_refused.contains(link)) links << link;
  }
  return links;
}

QString TokenComposerModel::without(QString text, const QStringList& links) {
  for (const QString& link : links) {
    const auto at = text.indexOf(link);
    if (at >= 0) text.remove(at, link.size());
  }
  text.replace(spaceBeforePunctuation(), QStringLiteral("\\1"));
  text.replace(spaceRun(), QStringLiteral(" "));
  return text.trimmed();
}

void TokenComposerModel::changed(const QString& text) {
  if (!_ops) return;
  _ops->dismissTrackError();
  _armed = false;
  _highlight.reset();

  const QStringList present = ComposerIntent::linksIn(text);
  _refused.removeIf([&](const QString& link) { return !present.contains(link); });

  QStringList links = present;
  links.removeIf([&](const QString& link) { return _refused.contains(link); });
  {
    const ComposerState& state = _ops->composerState();
    if (!links.isEmpty() && !state.media && !state.mediaLocked && !state.isResolvingMedia) {
      write(without(text, links));
      _searchDebounce.reset();
      _ops->clearSearch();
      detach(_resolve(links), QStringLiteral("[TokenComposer] resolve"));
      _sync();
      return;
    }
  }

  if (!_ops->composerState().recipientsLocked) {
    const Tail mention = atDone(text);
    if (mention.hasMatch()) {
      const auto found = people(_ops->composerState(), mention.captured.toString(), true);
      if (found.size() == 1) {
        dropTail(atDone);
        // A closed mention never deselects.
        if (!chosen(_ops->composerState(), found.first())) toggle(found.first());
        afterPick();
        return;
      }
    }
  }

  if (_ops->composerState().media) {
    _ops->setNote(text);
    _sync();
    return;
  }

  if (atTail(text).hasMatch()) {
    _sync();
    return;
  }
  const QString query = text.trimmed();
  const ComposerState& state = _ops->composerState();
  if (query != state.query || !state.searchSettled) {
    _searchDebounce.reset();
    _ops->setQuery(query);
    if (!query.isEmpty()) _startSearch(query);
  }
  _sync();
}

void TokenComposerModel::_startSearch(const QString& query) {
  // The handle dies with the model, so no search runs after it.
  _searchDebounce = _clock.schedule(searchDelay, [this, query] {
    _searchDebounce.reset();
    if (_ops) detach(_ops->search(query), QStringLiteral("[TokenComposer] search"));
  });
}

QCoro::Task<> TokenComposerModel::_resolve(QStringList links) {
  QPointer<TokenComposerModel> self(this);
  std::exception_ptr lastFailure;
  for (const QString& link : links) {
    ComposerOps* ops = _ops;
    if (!ops) co_return;
    bool failed = false;
    try {
      co_await ops->setUrl(link);
    } catch (const std::logic_error&) {
      throw;
    } catch (...) {
      failed = true;
      lastFailure = std::current_exception();
    }
    if (!self || !_ops) co_return;
    if (!failed) {
      _sync();
      co_return;
    }
    if (!_refused.contains(link)) _refused << link;
  }
  // Every link was refused: show them again, after the words, for the refusal line's retry.
  write(joinedNonEmpty(QStringList{_text.trimmed()} + links));
  if (_ops->composerState().media) {
    _ops->setNote(_text);
    _refusedError = lastFailure;
  }
  _sync();
}

const TokenComposerModel::SearchedBook& TokenComposerModel::_searchedOf(
    const ComposerState& state) const {
  // The list is shared between the states of one book, so its data names it.
  if (_wordsFor.constData() != state.recipients.constData() ||
      _wordsFor.size() != state.recipients.size()) {
    _wordsFor = state.recipients;
    SearchedBook book;
    book.people.reserve(size_t(state.recipients.size()));
    for (const Correspondent& person : state.recipients) {
      const QString name = FuzzyMatch::fold(PersonName::shown(person.name, person.username));
      const QString handle = FuzzyMatch::fold(person.username);
      book.people.push_back(
          SearchedPerson{.units = FuzzyMatch::unitsOf(name) | FuzzyMatch::unitsOf(handle),
                         .name = quint32(book.text.size()),
                         .nameSize = quint32(name.size()),
                         .handle = quint32(book.text.size() + name.size() + 1),
                         .handleSize = quint32(handle.size()),
                         .self = person.isSelf});
      book.text += name;
      book.text += QLatin1Char(' ');
      book.text += handle;
    }
    _searched = std::move(book);
    _found.clear();
  }
  return _searched;
}

QList<qsizetype> TokenComposerModel::peopleAt(const ComposerState& state, const QString& query,
                                              bool exact) const {
  // FuzzyMatch::person, against names and handles folded once per book.
  const SearchedBook& book = _searchedOf(state);
  const QStringView text(book.text);
  const QString self = _texts->mailSelfTitle();
  if (exact) {
    const QString folded = FuzzyMatch::fold(query);
    QList<qsizetype> found;
    if (FuzzyMatch::fold(self) == folded) found << -1;
    for (qsizetype i = 0; i < qsizetype(book.people.size()); ++i) {
      const SearchedPerson& look = book.people[size_t(i)];
      if (look.self) continue;
      if (text.sliced(look.name, look.nameSize) == folded ||
          text.sliced(look.handle, look.handleSize) == folded)
        found << i;
    }
    return found;
  }
  PersonQuery search(query);
  // The narrowest earlier result this one lies within, or the same query again.
  auto within = _found.end();
  for (auto found = _found.begin(); found != _found.end(); ++found) {
    if (found->query == search) {
      if (found != _found.begin()) std::rotate(_found.begin(), found, found + 1);
      return _found.front().places;
    }
    if (search.narrows(found->query) &&
        (within == _found.end() || found->places.size() < within->places.size()))
      within = found;
  }
  const auto hit = [&](qsizetype at) {
    if (at < 0) return search.matches(self, QStringView());
    const SearchedPerson& look = book.people[size_t(at)];
    if (look.self) return false;
    const QStringView both = text.sliced(look.name, look.handle + look.handleSize - look.name);
    return search.holdsFolded(both, look.units) ||
           search.matchesFolded(text.sliced(look.name, look.nameSize),
                                text.sliced(look.handle, look.handleSize), look.units);
  };
  QList<qsizetype> places;
  if (within != _found.end()) {
    for (const qsizetype at : within->places) {
      if (hit(at)) places << at;
    }
  } else {
    // Room for everyone, cut to the matches at the end.
    places.resize(qsizetype(book.people.size()) + 1);
    qsizetype* next = places.data();
    for (qsizetype at = -1; at < qsizetype(book.people.size()); ++at) {
      if (hit(at)) *next++ = at;
    }
    places.resize(next - places.constData());
  }
  // A few results are kept: a word typed and taken back, a longer one begun from each.
  constexpr std::size_t kept = 8;
  if (_found.size() == kept) _found.pop_back();
  _found.push_front(Found{std::move(search), places});
  return places;
}

QList<TokenComposerModel::Person> TokenComposerModel::people(const ComposerState& state,
                                                             const QString& query,
                                                             bool exact) const {
  QList<Person> found;
  for (const qsizetype at : peopleAt(state, query, exact)) {
    found.append(at < 0 ? Person() : Person(state.recipients[at]));
  }
  return found;
}

bool TokenComposerModel::chosen(const ComposerState& state, const Person& person) {
  return person ? state.selectedRecipientIds.contains(person->id) : state.selfSelected;
}

void TokenComposerModel::toggle(const Person& person) {
  if (!_ops) return;
  if (person) {
    _ops->toggleRecipient(person->id);
  } else {
    _ops->toggleSelf();
  }
}

void TokenComposerModel::dropTail(Tail (*tail)(QStringView)) {
  const Tail match = tail(_text);
  if (!match.hasMatch()) return;
  QString kept = _text.left(match.start);
  while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
  if (!kept.isEmpty()) kept += QLatin1Char(' ');
  write(kept);
  if (_ops && _ops->composerState().media) _ops->setNote(kept);
}

bool TokenComposerModel::paste(const QString& clipboard) {
  const QString text = clipboard.trimmed();
  if (text.isEmpty()) return false;
  const QStringList links = ComposerIntent::linksIn(text);
  _refused.removeIf([&](const QString& link) { return links.contains(link); });
  write(text);
  Q_EMIT focusRequested();
  changed(text);
  return true;
}

bool TokenComposerModel::refusalShown() const {
  return _ops && refusalShown(_ops->composerState());
}

QString TokenComposerModel::refusalText() const {
  return _ops ? refusalText(_ops->composerState()) : QString();
}

bool TokenComposerModel::refusalRetryable() const {
  return _ops && refusalRetryable(_ops->composerState());
}

bool TokenComposerModel::refusalShown(const ComposerState& state) const {
  if (!state.error || state.isResolvingMedia) return false;
  return !state.media || state.media->core().status == MediaStatus::failed ||
         state.error == _refusedError;
}

QString TokenComposerModel::refusalText(const ComposerState& state) const {
  return refusalShown(state) ? composerRefusalText(state.error, *_texts) : QString();
}

bool TokenComposerModel::refusalRetryable(const ComposerState& state) const {
  return refusalShown(state) && composerRefusalRetryable(state.error) && !refusedLinks().isEmpty();
}

void TokenComposerModel::retryRefused() {
  const QStringList links = refusedLinks();
  if (!_ops || links.isEmpty()) return;
  _refused.removeIf([&](const QString& link) { return links.contains(link); });
  _refusedError = nullptr;
  _searchDebounce.reset();
  _ops->dismissTrackError();
  const QString rest = without(_text, links);
  write(rest);
  if (_ops->composerState().media) {
    _ops->setNote(rest);
  } else {
    _ops->clearSearch();
  }
  afterPick();
  resolve(links);
}

void TokenComposerModel::resolve(const QStringList& links) {
  detach(_resolve(links), QStringLiteral("[TokenComposer] resolve"));
}

void TokenComposerModel::afterPick() {
  _highlight.reset();
  Q_EMIT focusRequested();
  _sync();
}

void TokenComposerModel::composerStateChanged() {
  if (!_ops) return;
  const bool hasMedia = _ops->composerState().media.has_value();
  if (hasMedia != _letterStage) {
    _letterStage = hasMedia;
    // After the current frame, as the view settles the change first.
    QMetaObject::invokeMethod(
        this, [this, hasMedia] { _stageChanged(hasMedia); }, Qt::QueuedConnection);
  }
  // The editor listens to the state: its hints and lines follow it, once per turn of the
  // event loop however many changes a step made.
  if (!_rebuildQueued) {
    _rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          _rebuildQueued = false;
          _sync();
        },
        Qt::QueuedConnection);
  }
}

void TokenComposerModel::_stageChanged(bool entering) {
  if (!_ops) return;
  _searchDebounce.reset();
  _armed = false;
  _highlight.reset();
  if (entering) {
    // The words typed or pasted around a link start the note.
    const QString rest = _text.trimmed();
    _shareCaption = rest.isEmpty() ? std::nullopt : std::optional(rest);
    const QString note = joinedNonEmpty({_ops->composerState().note.trimmed(), rest});
    _ops->setNote(note);
    write(note);
  } else {
    _sealed = false;
    write(QString());
  }
  _sync();
}

void TokenComposerModel::_checkShareCaption() {
  if (!_ops || !_shareCaption || _captionDropQueued) return;
  const auto& media = _ops->composerState().media;
  if (!media || media->core().status == MediaStatus::pending) return;
  _captionDropQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _captionDropQueued = false;
        _dropShareCaption();
      },
      Qt::QueuedConnection);
}

void TokenComposerModel::_dropShareCaption() {
  if (!_ops || !_shareCaption) return;
  const QString caption = *std::exchange(_shareCaption, std::nullopt);
  if (_text.trimmed() != caption) return;
  const auto& media = _ops->composerState().media;
  if (!media) return;
  const QString title = media->core().name.value_or(QString()).trimmed();
  const QString subtitle = media->core().artistName.value_or(QString()).trimmed();
  if (title.isEmpty() || subtitle.isEmpty()) return;
  const QString folded = FuzzyMatch::fold(caption);
  if (folded.contains(FuzzyMatch::fold(title)) && folded.contains(FuzzyMatch::fold(subtitle))) {
    write(QString());
    _ops->setNote(QString());
    _sync();
  }
}

}  // namespace lyrette

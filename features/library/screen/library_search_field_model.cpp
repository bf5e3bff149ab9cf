/*
 * Drives a search field whose query and picks live in the library scope, not here. A key press
 * arrives through the event filter, a pure key table decides its outcome, and the model stores the
 * new highlight and armed flag before running the action. Edits, taken suggestions and dropped
 * chips all go through one search step that hands text and picks to the scope. The scope's state
 * change then leads to a refresh, which aligns the text, rebuilds the suggestion rows and notifies
 * QML. Signals ask the surrounding QML to change the input's text, the focus, the view or the list
 * position.
 */
#include "features/library/screen/library_search_field_model.h"

#include "core/app/locale/app_vocabulary.h"
#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/people/person_display.h"
#include "core/widgets/search/search_operator.h"
#include "features/library/controllers/library_scope.h"
#include "features/library/data/library_search_query.h"
#include "features/library/data/library_suggestion_offer.h"
#include "features/library/screen/library_screen_choices.h"

#include <QKeyEvent>

namespace lyrette {

LibrarySearchKeyOutcome librarySearchKey(const LibrarySearchKeyInput& in) {
  using Act = LibrarySearchKeyOutcome::Act;
  // The highlight and armed flag start as copies of the input, so a key that doesn't concern one
  // of them carries it through unchanged.
  LibrarySearchKeyOutcome out{.handled = false, .act = Act::none, .lit = in.lit, .armed = in.armed};
  // Returns a copy of the outcome as it stands at the call, so a case must set its highlight,
  // armed flag or target first.
  const auto handled = [&out](Act act = Act::none) {
    out.handled = true;
    out.act = act;
    return out;
  };
  switch (in.key) {
    case Qt::Key_Down:
      if (in.rows == 0) return out;
      // With no highlight, -1 + 1 gives row 0; on row 4 of 5, 5 is clamped back to 4, so Down
      // stops at the end. The empty case has to leave earlier, because the upper bound would be
      // -1, below the lower one.
      out.lit = std::clamp(in.lit.value_or(-1) + 1, 0, in.rows - 1);
      return handled();
    case Qt::Key_Up: {
      if (in.rows == 0) return out;
      const int next = in.lit.value_or(-1) - 1;
      // Going up from row 0 gives -1 and from no highlight gives -2; both end with nothing lit, so
      // Up doesn't wrap to the last row. The minimum pulls in a highlight that lies beyond the
      // current rows.
      out.lit = next < 0 ? std::nullopt : std::optional<int>(std::min(next, in.rows - 1));
      return handled();
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: {
      if (in.shift) return out;
      // A held key is swallowed without acting, so one long press can't take a row and then go on
      // to a second action.
      if (in.repeat) return handled();
      const bool tab = in.key == Qt::Key_Tab;
      // Tab completes typed text with the first row; otherwise it moves on, so the
      // keyboard is never held in the field.
      const int target = in.lit ? *in.lit : (tab && in.rows > 0 && !in.textEmpty ? 0 : -1);
      // With three rows, typed text and nothing lit, Tab has target 0 and takes it, while Enter
      // has -1 and falls through to giving up the focus. The upper bound also rejects a highlight
      // past the last row.
      if (target >= 0 && target < in.rows) {
        out.target = target;
        return handled(Act::take);
      }
      return tab ? out : handled(Act::unfocus);
    }
    case Qt::Key_Backspace:
      // While there is text, the key stays unhandled so that the input deletes a character itself.
      if (!in.textEmpty || !in.chips) return out;
      if (!in.armed) {
        out.armed = true;
        return handled();
      }
      out.armed = false;
      return handled(Act::dropLast);
    case Qt::Key_Escape:
      // The order sets what each Escape undoes: highlight first, then the armed chip, then the
      // text, and the focus once nothing else is left.
      if (in.lit) {
        out.lit = std::nullopt;
        return handled();
      }
      if (in.armed) {
        out.armed = false;
        return handled();
      }
      if (!in.textEmpty) return handled(Act::clearText);
      return handled(Act::unfocus);
    default:
      return out;
  }
}

QString librarySearchStatusLabel(LibraryListenFilter status, const AppLocalizations& texts) {
  switch (status) {
    case LibraryListenFilter::fresh:
      return texts.librarySearchStatusFresh();
    case LibraryListenFilter::noReaction:
      return texts.librarySearchStatusOpened();
    case LibraryListenFilter::reacted:
      break;
  }
  return texts.librarySearchStatusReacted();
}

QList<LibrarySearchRow> librarySearchRows(const LibraryState& state, const QString& text,
                                          bool focused, const AppLocalizations& texts) {
  QList<LibrarySearchRow> rows;
  if (!focused) return rows;
  const VocabularyTexts vocabulary = vocabularyOf(texts);
  // Offers are matched against the text part of the parsed query, while the archive row below
  // tests the raw text, so it can appear even when the parser yields no text part.
  const QString free = LibrarySearchQueryParser::parse(text).text.value_or(QString());
  const QList<LibrarySearchPick> offered = offer(
      state.suggestions, state.picks, free,
      [&texts](LibraryListenFilter status) { return librarySearchStatusLabel(status, texts); },
      [&vocabulary](Vibe vibe) { return localizedLabel(vibe, vocabulary); });
  for (const LibrarySearchPick& pick : offered) rows.append(LibrarySearchRow{pick});
  if (!text.trimmed().isEmpty() && state.view == LibraryView::library)
    rows.append(LibrarySearchRow{});
  return rows;
}

bool librarySuggestionsOffered(const LibraryState& state, bool focused, bool typed) {
  return focused && typed && LibraryBodyChoice::of(state) != LibraryBlock::searchEmpty;
}

QList<LibrarySearchPick> libraryPicksWithout(const QList<LibrarySearchPick>& picks,
                                             const LibrarySearchPick& dropped) {
  QList<LibrarySearchPick> kept;
  for (const LibrarySearchPick& pick : picks)
    if (!(pick == dropped)) kept.append(pick);
  return kept;
}

namespace {

// Builds the map QML reads for both rows and chips. Each case dereferences the optional that
// belongs to its kind, so a pick must carry the value its kind names.
QVariantMap describe(const LibrarySearchPick& pick, const AppLocalizations& texts) {
  QVariantMap out{{"kind", enumNameText(pick.kind)}};
  switch (pick.kind) {
    case LibrarySearchPickKind::sender:
      out.insert("title", PersonDisplay::nameOf(*pick.person, texts));
      out.insert("personId", pick.person->id);
      out.insert("personName", pick.person->name.value_or(QString()));
      out.insert("avatarUrl", pick.person->avatarUrl.value_or(QString()));
      break;
    case LibrarySearchPickKind::artist:
      out.insert("title", *pick.artist);
      out.insert("subtitle", SearchOperators::localizedLabel(SearchOperator::artist, texts));
      out.insert("glyph", "person_outline");
      break;
    case LibrarySearchPickKind::vibe:
      out.insert("title", localizedLabel(*pick.vibe, vocabularyOf(texts)));
      out.insert("vibe", enumNameText(*pick.vibe));
      break;
    case LibrarySearchPickKind::status: {
      out.insert("title", librarySearchStatusLabel(*pick.status, texts));
      static const char* glyphs[] = {"fiber_new", "open_in_new", "favorite_border"};
      // The table is indexed by the enum's numeric value, so its order must follow the enum's, and
      // a new status needs an entry here.
      out.insert("glyph", glyphs[int(*pick.status)]);
      break;
    }
  }
  return out;
}

}  // namespace

LibrarySearchFieldModel::LibrarySearchFieldModel(QQuickItem* parent) : QQuickItem(parent) {}

void LibrarySearchFieldModel::componentComplete() {
  QQuickItem::componentComplete();
  _scope = findScope<LibraryScope>(this);
  if (_scope)
    connect(_scope, &LibraryScope::stateChanged, this, &LibrarySearchFieldModel::_refresh);
  _refresh();
}

// The filter moves with the input: it comes off the old item before going on the new one, so keys
// from a replaced input no longer reach this model.
void LibrarySearchFieldModel::setInput(QQuickItem* input) {
  if (input == _input) return;
  if (_input) _input->removeEventFilter(this);
  _input = input;
  if (_input) _input->installEventFilter(this);
  Q_EMIT inputChanged();
}

bool LibrarySearchFieldModel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _input && event->type() == QEvent::KeyPress) {
    auto* press = static_cast<QKeyEvent*>(event);
    // Returning true keeps a handled key from the input; an unhandled one continues to it as
    // ordinary editing.
    if (key(press->key(), int(press->modifiers()), press->isAutoRepeat())) {
      press->accept();
      return true;
    }
  }
  return QQuickItem::eventFilter(watched, event);
}

// Without a scope above the item, a shared default state stands in, so callers can use the
// reference without a null check.
const LibraryState& LibrarySearchFieldModel::_state() const {
  static const LibraryState none;
  const LibraryState* state = LibraryScope::maybeStateOf(this);
  return state ? *state : none;
}

void LibrarySearchFieldModel::_refresh() {
  const LibraryState& state = _state();
  // A search cleared elsewhere empties the field too.
  if (state.query != _text) {
    _text = state.query;
    Q_EMIT textRequested(_text);
  }
  _rows = librarySearchRows(state, _text, librarySuggestionsOffered(state, _focused, _typed),
                            LocaleScope::catalogOf(this));
  // Must follow the rebuild of the rows: with two rows left, a highlight on index 2 is dropped,
  // while one on index 1 stays.
  if (_lit && *_lit >= _rows.size()) _lit.reset();
  Q_EMIT changed();
}

QVariantList LibrarySearchFieldModel::rows() const {
  const AppLocalizations& texts = LocaleScope::catalogOf(this);
  QVariantList out;
  for (const LibrarySearchRow& row : _rows) {
    if (row.pick) {
      out.append(describe(*row.pick, texts));
    } else {
      out.append(QVariantMap{
          {"kind", "archive"}, {"title", texts.librarySearchInArchive()}, {"glyph", "archive"}});
    }
  }
  return out;
}

// Chips keep the order of the scope's picks, which is what lets a chip's index be passed straight
// to drop().
QVariantList LibrarySearchFieldModel::chips() const {
  const AppLocalizations& texts = LocaleScope::catalogOf(this);
  QVariantList out;
  for (const LibrarySearchPick& pick : _state().picks) out.append(describe(pick, texts));
  return out;
}

QString LibrarySearchFieldModel::query() const {
  return _state().query;
}

bool LibrarySearchFieldModel::archiveView() const {
  return _state().view == LibraryView::archive;
}

bool LibrarySearchFieldModel::sortAscending() const {
  return _state().sortDirection == LibrarySortDirection::asc;
}

void LibrarySearchFieldModel::setFocused(bool focused) {
  const bool was = _focused;
  _focused = focused;
  _lit.reset();
  // Only a real focus change resets this, so setting the same value again doesn't close
  // suggestions the user has opened by typing.
  if (was != focused) _typed = false;
  if (!focused) _armed = false;
  if (auto* library = LibraryScope::maybeScopeControllerOf(this))
    if (was != focused) library->watchSuggestions(focused);
  _refresh();
  if (focused && !was) Q_EMIT focusTaken();
}

void LibrarySearchFieldModel::_search(const QString& text, const QList<LibrarySearchPick>& picks) {
  // Set before the search, so a refresh triggered while it runs compares the scope's query with
  // the new text and not with the previous one.
  _text = text;
  if (auto* library = LibraryScope::maybeScopeControllerOf(this)) library->search(text, picks);
  Q_EMIT startOfList();
  _refresh();
}

void LibrarySearchFieldModel::typed(const QString& text) {
  // Text that already matches the query isn't counted as typing. If a refresh requests "jazz" and
  // the input reports "jazz" back, no second search starts and the suggestions stay closed.
  if (text == _state().query) {
    _text = text;
    return;
  }
  _lit.reset();
  _armed = false;
  _typed = true;
  _search(text, _state().picks);
}

void LibrarySearchFieldModel::_emptyText() {
  Q_EMIT textRequested(QString());
  typed(QString());
  // typed() marks the user as typing when it runs the empty search, so the flag is cleared
  // afterwards and a second refresh removes the rows.
  _typed = false;
  _refresh();
}

void LibrarySearchFieldModel::take(int index) {
  if (index < 0 || index >= _rows.size()) return;
  // Copied, because the search below refreshes the model and replaces the row list while the pick
  // is still needed.
  const LibrarySearchRow row = _rows[index];
  if (!row.pick) {
    Q_EMIT selectViewRequested(true);
    return;
  }
  const QList<LibrarySearchPick> picks = _state().picks;
  // A pick that is already a chip changes nothing: the text, the highlight and the search stay as
  // they are.
  if (picks.contains(*row.pick)) return;
  _lit.reset();
  _armed = false;
  _typed = false;
  Q_EMIT textRequested(QString());
  _search(QString(), picks + QList<LibrarySearchPick>{*row.pick});
}

void LibrarySearchFieldModel::drop(int chip) {
  const QList<LibrarySearchPick> picks = _state().picks;
  if (chip < 0 || chip >= picks.size()) return;
  detach(HapticFeedbackHelper::lightImpact());
  _armed = false;
  // The typed text is searched again with the remaining picks, so dropping a chip doesn't lose it.
  _search(_text, libraryPicksWithout(picks, picks[chip]));
}

void LibrarySearchFieldModel::clearText() {
  // The haptic tap belongs to this entry point alone; clearing with Escape goes directly to
  // _emptyText().
  detach(HapticFeedbackHelper::lightImpact());
  _emptyText();
}

void LibrarySearchFieldModel::pointerMoved() {
  // Leaves early when nothing is lit, so mouse movement doesn't make QML read every binding again.
  if (!_lit) return;
  _lit.reset();
  Q_EMIT changed();
}

bool LibrarySearchFieldModel::key(int key, int modifiers, bool repeat) {
  using Act = LibrarySearchKeyOutcome::Act;
  const LibrarySearchKeyOutcome out =
      librarySearchKey({.key = key,
                        .shift = bool(modifiers & Qt::ShiftModifier),
                        .repeat = repeat,
                        .rows = int(_rows.size()),
                        .lit = _lit,
                        .textEmpty = _text.isEmpty(),
                        .chips = !_state().picks.isEmpty(),
                        .armed = _armed});
  if (!out.handled) return false;
  // Stored before the action runs, since take() and drop() reset these fields themselves and a
  // later write would undo that. With two chips and no text, the first Backspace only arms; the
  // second disarms and drops chip 1.
  _lit = out.lit;
  _armed = out.armed;
  switch (out.act) {
    case Act::none:
      Q_EMIT changed();
      break;
    case Act::take:
      take(out.target);
      break;
    case Act::unfocus:
      Q_EMIT unfocusRequested();
      break;
    case Act::dropLast:
      drop(int(_state().picks.size()) - 1);
      break;
    case Act::clearText:
      _emptyText();
      break;
  }
  Q_EMIT changed();
  return true;
}

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

#include <optional>

#include "features/library/data/library_search_pick.h"

namespace lyrette {

class AppLocalizations;
class LibraryScope;
struct LibraryState;

// What one key press does in the library search field.
struct LibrarySearchKeyInput {
  int key = 0;
  bool shift = false;
  bool repeat = false;
  int rows = 0;
  std::optional<int> lit{};
  bool textEmpty = true;
  bool chips = false;
  bool armed = false;
};

struct LibrarySearchKeyOutcome {
  enum class Act { none, take, unfocus, dropLast, clearText };
  bool handled = false;
  Act act = Act::none;
  std::optional<int> lit{};  // the highlight afterwards
  bool armed = false;        // the armed flag afterwards
  int target = -1;           // the row taken
  bool operator==(const LibrarySearchKeyOutcome&) const = default;
};

// The field's key table: arrows move the highlight, Enter or Tab take a row (Tab the first one
// only for typed text, and with nothing to take it moves focus on), Backspace arms
// then drops the last chip, Escape steps back one thing at a time.
LibrarySearchKeyOutcome librarySearchKey(const LibrarySearchKeyInput& in);

// One suggestion row: a pick, or the row that moves the search to the archive.
struct LibrarySearchRow {
  std::optional<LibrarySearchPick> pick{};  // none for the archive row
};

// The rows under the field: the offered picks while focused, then "Search the archive" for a
// non-blank text in the library view.
QList<LibrarySearchRow> librarySearchRows(const LibraryState& state, const QString& text,
                                          bool focused, const AppLocalizations& texts);

// Whether the field offers its suggestions: while it has the focus and the user has typed in it
// since (taking a suggestion, clearing the text or a card that leaves the list does not reopen
// them), and never over a search that found nothing, whose refinements would find nothing too.
bool librarySuggestionsOffered(const LibraryState& state, bool focused, bool typed);

// The chips after dropping one: every chip of the same kind and identity goes with it.
QList<LibrarySearchPick> libraryPicksWithout(const QList<LibrarySearchPick>& picks,
                                             const LibrarySearchPick& dropped);

QString librarySearchStatusLabel(LibraryListenFilter status, const AppLocalizations& texts);

// The library search field's state: the text follows the library's query, the chips are its
// picks; the field keeps only the highlight, the armed flag and its focus.
class LibrarySearchFieldModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
  Q_PROPERTY(int litIndex READ litIndex NOTIFY changed)
  Q_PROPERTY(bool armed READ armed NOTIFY changed)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY changed)
  Q_PROPERTY(QString query READ query NOTIFY changed)
  Q_PROPERTY(bool archiveView READ archiveView NOTIFY changed)
  Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY changed)
  // The field's text input: its key presses meet the key table before the input sees them.
  Q_PROPERTY(QQuickItem* input READ input WRITE setInput NOTIFY inputChanged)

 public:
  explicit LibrarySearchFieldModel(QQuickItem* parent = nullptr);

  QVariantList rows() const;
  QVariantList chips() const;
  int litIndex() const { return _lit.value_or(-1); }
  bool armed() const { return _armed; }
  bool focused() const { return _focused; }
  void setFocused(bool focused);
  QString query() const;
  bool archiveView() const;
  bool sortAscending() const;

  QQuickItem* input() const { return _input; }
  void setInput(QQuickItem* input);

  Q_INVOKABLE void typed(const QString& text);
  Q_INVOKABLE void take(int row);
  Q_INVOKABLE void drop(int chip);
  Q_INVOKABLE void clearText();
  // The mouse moved over the suggestions: the arrows' light goes, the row under the mouse shows.
  Q_INVOKABLE void pointerMoved();
  // Runs the key table; true when the key was handled.
  Q_INVOKABLE bool key(int key, int modifiers, bool repeat);

 Q_SIGNALS:
  void changed();
  void textRequested(const QString& text);
  void unfocusRequested();
  void startOfList();
  void selectViewRequested(bool archive);
  void inputChanged();
  // The field took the focus.
  void focusTaken();

 protected:
  void componentComplete() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _refresh();
  void _search(const QString& text, const QList<LibrarySearchPick>& picks);
  // Empties the field's text and its search, closing the suggestions.
  void _emptyText();
  const LibraryState& _state() const;

  QPointer<LibraryScope> _scope;
  QPointer<QQuickItem> _input;
  QList<LibrarySearchRow> _rows;
  QString _text;
  std::optional<int> _lit;
  bool _armed = false;
  bool _focused = false;
  // The user typed since the field took the focus or a suggestion was taken.
  bool _typed = false;
};

}  // namespace lyrette

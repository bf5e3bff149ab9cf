#pragma once

#include "core/utils/models/keyed_list_model.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/screen/hint_rows.h"
#include "features/composer/screen/token_composer_keys.h"
#include "features/composer/screen/token_composer_model.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace lyrette {

class AppLocalizations;

// Takes a selectable row through the editor and its composer; invite sends the letter to
// someone new.
void takeHint(TokenComposerModel& editor, const HintRow& row, const std::function<void()>& invite);
// The error row's retry: the people are loaded again.
void retryHint(TokenComposerModel& editor, const HintRow& row);

// What the panel showed in the stage it is leaving (the track stage's picks and lines as a letter
// begins, or the letter's hints and lines as it ends), fixed as it was, while it fades out: the
// rows, and the state and text the lines below them were drawn from.
class LeavingHints : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // Something is leaving.
  Q_PROPERTY(bool active READ active NOTIFY countChanged)
  Q_PROPERTY(lyrette::ComposerState state READ state NOTIFY countChanged)
  Q_PROPERTY(QString text READ text NOTIFY countChanged)
  Q_PROPERTY(bool refusalShown READ refusalShown NOTIFY countChanged)
  Q_PROPERTY(QString refusalText READ refusalText NOTIFY countChanged)
  Q_PROPERTY(bool refusalRetryable READ refusalRetryable NOTIFY countChanged)

 public:
  struct Lines {
    ComposerState state;
    QString text;
    bool refusalShown = false;
    QString refusalText;
    bool refusalRetryable = false;
  };

  using QAbstractListModel::QAbstractListModel;
  int count() const { return int(_rows.size()); }
  bool active() const { return _lines.has_value(); }
  ComposerState state() const { return _lines ? _lines->state : ComposerState(); }
  QString text() const { return _lines ? _lines->text : QString(); }
  bool refusalShown() const { return _lines && _lines->refusalShown; }
  QString refusalText() const { return _lines ? _lines->refusalText : QString(); }
  bool refusalRetryable() const { return _lines && _lines->refusalRetryable; }
  // A stage was left (this replaces what was still fading out).
  void leave(QList<HintRow> rows, Lines lines);
  void clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();
  // Every leave: the view starts its fade over.
  void started();

 private:
  QList<HintRow> _rows;
  std::optional<Lines> _lines;
};

// The panel's rows for QML, bottom-up (row 0 is next to the field), keyed so that a keystroke
// moves, inserts and removes rows instead of resetting the list; with the key table of the
// field: the view forwards every key press to handleKey and accepts it when that returns true.
class TokenComposerHints : public KeyedListModel, private TokenKeysPort {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::TokenComposerModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
  Q_PROPERTY(bool docked MEMBER _docked NOTIFY editorChanged)
  Q_PROPERTY(bool fieldFocused MEMBER _fieldFocused NOTIFY litChanged)
  // The last input was the keyboard: only then a row is lit.
  Q_PROPERTY(bool keyboardMode READ keyboardMode WRITE setKeyboardMode NOTIFY litChanged)
  Q_PROPERTY(int lit READ lit NOTIFY litChanged)
  Q_PROPERTY(bool armed READ armed NOTIFY litChanged)
  // What the stage just left showed, until the view has faded it out (dropLeaving).
  Q_PROPERTY(lyrette::LeavingHints* leaving READ leaving CONSTANT)

 public:
  enum Role {
    KindRole = Qt::UserRole + 1,
    TitleRole,
    SubtitleRole,
    ArtworkRole,
    AvatarRole,
    VibeRole,
    SelfRole,
    ChosenRole,
    BusyRole,
    SelectableRole,
    LitRole,
    RetryRole
  };

  // The clock guards Enter for 300 ms after a take; tests give a manual one.
  explicit TokenComposerHints(QObject* parent = nullptr);
  TokenComposerHints(const Clock& clock, QObject* parent = nullptr);
  ~TokenComposerHints() override;

  TokenComposerModel* editor() const { return _editor; }
  void setEditor(TokenComposerModel* editor);
  bool keyboardMode() const { return _keys.keyboardMode(); }
  void setKeyboardMode(bool keys);
  // The lit position among the selectable rows while the field has focus, else -1.
  int lit() const { return _fieldFocused ? _keys.lit() : -1; }
  bool armed() const { return _keys.armed(); }
  const HintList& list() const { return _list; }
  LeavingHints* leaving() { return &_leaving; }
  Q_INVOKABLE void dropLeaving();
  void setFieldFocused(bool focused);
  void setDocked(bool docked) { _docked = docked; }

  Q_INVOKABLE bool handleKey(int key, int modifiers, bool isRepeat);
  // A tap on a row.
  Q_INVOKABLE void take(int row);
  Q_INVOKABLE void retry(int row);
  // The field's submit action: takes the lit row; false when none is lit.
  Q_INVOKABLE bool takeLit();
  // The library mode chip; closing it searches the typed text again at once.
  Q_INVOKABLE void setLibraryOpen(bool open);
  // Reads the editor's text and the composer's state again.
  Q_INVOKABLE void refresh();

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void editorChanged();
  void litChanged();
  // Ctrl+Enter, or Enter with nothing to take, while the letter can go and no mention is typed.
  void sendRequested();
  void inviteRequested();
  void unfocusRequested();

 private:
  int selectableHints() const override { return _selectable; }
  bool hasEagerHint() const override { return _list.firstEager() != nullptr; }
  void takeHint(int index) override;
  void send() override;
  bool fieldEmpty() const override;
  bool fieldFocused() const override { return _fieldFocused; }
  bool docked() const override { return _docked; }
  bool hasMedia() const override;
  bool mediaLocked() const override;
  bool libraryOpen() const override;
  bool mentionTyped() const override;
  void closeLibrary() override;
  void dropMention() override;
  void clearField() override;
  void removeTrack() override;
  void unfocus() override { Q_EMIT unfocusRequested(); }
  void rebuild() override;
  // The row (among all rows) that is lit, or -1.
  int litRow() const;
  // The row shown at a position of the view, also while the rows move.
  const HintRow& rowAt(int row) const;
  void _take(const HintRow& row);

  QPointer<TokenComposerModel> _editor;
  QList<QMetaObject::Connection> _connections;
  TokenComposerKeys _keys;
  HintList _list;
  int _selectable = 0;  // of _list, counted once per list: the keys ask on every keystroke
  QHash<QString, int> _positionOf;  // key -> position in _list
  // What the last list was built from: the same text, state and refusals give the same rows.
  QString _builtText;
  std::optional<ComposerState> _builtState;
  QStringList _builtRefused;
  PeopleRowsMemo _peopleMemo;
  bool _builtLetterStage = false;
  LeavingHints _leaving;
  QString _seenText;
  bool _docked = false;
  bool _fieldFocused = true;
  QString _litKey;
};

}  // namespace lyrette

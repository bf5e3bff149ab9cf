#pragma once

#include "core/data/models/correspondent.h"
#include "core/utils/app_clock.h"
#include "core/utils/fuzzy_match.h"
#include "features/composer/controllers/composer_scope.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStringList>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace lyrette {

class AppLocalizations;
class ComposerOps;

// The letter editor's logic behind one QML TextArea: reads the typed text into tokens (links to
// lift and resolve, @ mentions, the query or the note) and rewrites the text when tokens are
// taken or the stage changes. The view forwards each text change with input() and shows every
// text the model writes (textWritten), with the cursor at its end.
class TokenComposerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ComposerScope* scope READ scope WRITE setScope NOTIFY scopeChanged)
  // The text item the editor reads (a TextInput or a TextEdit): each change of its text reaches
  // input() straight from its signal, with no QML handler on the way.
  Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
  // Typed or written: the lines that depend on it (a mention hides the library chip) follow.
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  Q_PROPERTY(bool letterStage READ letterStage NOTIFY rebuilt)
  Q_PROPERTY(bool sealed READ sealed WRITE setSealed NOTIFY rebuilt)
  Q_PROPERTY(QStringList refusedLinks READ refusedLinks NOTIFY rebuilt)
  // The refusal line below the hints: whether it shows, its text, and whether it offers a retry.
  Q_PROPERTY(bool refusalShown READ refusalShown NOTIFY rebuilt)
  Q_PROPERTY(QString refusalText READ refusalText NOTIFY rebuilt)
  Q_PROPERTY(bool refusalRetryable READ refusalRetryable NOTIFY rebuilt)

 public:
  static constexpr std::chrono::milliseconds searchDelay{400};

  // A person the text can address: a friend, or none for the user themself.
  using Person = std::optional<Correspondent>;
  // The token that ends a text: where its match begins (the white space before it, or 0) and
  // the name or word it holds; none when the text does not end with one.
  struct Tail {
    qsizetype start = -1;
    QStringView captured;
    bool hasMatch() const { return start >= 0; }
  };

  explicit TokenComposerModel(QObject* parent = nullptr);
  // Headless: over any composer, with the catalog for "You" and a clock for the search pause.
  TokenComposerModel(ComposerOps& ops, const AppLocalizations& texts, Clock& clock,
                     QObject* parent = nullptr);
  ~TokenComposerModel() override;

  ComposerScope* scope() const { return qobject_cast<ComposerScope*>(_scope.data()); }
  void setScope(ComposerScope* scope);
  QQuickItem* field() const { return _field; }
  void setField(QQuickItem* field);

  const QString& text() const { return _text; }
  bool letterStage() const { return _letterStage; }
  bool sealed() const { return _sealed; }
  void setSealed(bool sealed);
  // The links of the text whose resolution failed.
  QStringList refusedLinks() const;
  std::exception_ptr refusedError() const { return _refusedError; }
  const std::optional<QString>& shareCaption() const { return _shareCaption; }

  // The field's text changed (typing, paste, deletion); composing: an input-method composition
  // is open, so nothing is read yet.
  // One signature for QML: a default argument makes two methods, and every call from QML then
  // chooses between them by their types.
  Q_INVOKABLE void input(const QString& text, bool composing);
  void input(const QString& text) { input(text, false); }
  // The composer's state was replaced.
  Q_INVOKABLE void composerStateChanged();

  // Reading and rewriting, for the hints and keys of the editor.
  void changed(const QString& text);
  void write(const QString& text);
  QStringList linksIn(const QString& text) const;
  static QString without(QString text, const QStringList& links);
  QList<Person> people(const ComposerState& state, const QString& query, bool exact = false) const;
  // The same as positions in the state's recipients, -1 for the user themself: no copies.
  QList<qsizetype> peopleAt(const ComposerState& state, const QString& query,
                            bool exact = false) const;
  static bool chosen(const ComposerState& state, const Person& person);
  void toggle(const Person& person);
  void dropTail(Tail (*tail)(QStringView));
  void afterPick();
  // The clipboard's text pasted with the paste button: replaces the whole text, and its links
  // are tried again even when they were refused. False when the clipboard held no text (the
  // view then says so and nothing changes).
  Q_INVOKABLE bool paste(const QString& clipboard);
  bool refusalShown() const;
  QString refusalText() const;
  bool refusalRetryable() const;
  // The same over an earlier state (the stage the panel is leaving).
  bool refusalShown(const ComposerState& state) const;
  QString refusalText(const ComposerState& state) const;
  bool refusalRetryable(const ComposerState& state) const;
  // The refusal line's retry: the refused links still in the text are taken out and tried again.
  Q_INVOKABLE void retryRefused();
  // Resolves links again (the replace hint, a retry); not waited for.
  void resolve(const QStringList& links);
  ComposerOps* ops() const { return _ops; }
  const AppLocalizations& texts() const { return *_texts; }

  // An @ mention still being typed ("… @na", "@" alone).
  static Tail atTail(QStringView text);
  // A mention closed by one white space ("… @name ").
  static Tail atDone(QStringView text);
  // The last word.
  static Tail lastWord(QStringView text);

 Q_SIGNALS:
  void scopeChanged();
  void fieldChanged();
  void textWritten(const QString& text);
  void textChanged();
  void rebuilt();
  void focusRequested();

 private Q_SLOTS:
  void _readField();

 private:
  void _attach(ComposerOps* ops);
  void _sync();
  QCoro::Task<> _resolve(QStringList links);
  void _stageChanged(bool entering);
  void _checkShareCaption();
  void _dropShareCaption();
  void _startSearch(const QString& query);
  // The recipients as the people search reads them: every shown name and handle folded once,
  // side by side in one text (a space between a name and its handle), which a keystroke walks in
  // one sweep rather than reading a text of each person's own.
  struct SearchedPerson {
    quint64 units = 0;  // FuzzyMatch::unitsOf the name and the handle
    quint32 name = 0;
    quint32 nameSize = 0;
    quint32 handle = 0;
    quint32 handleSize = 0;
    bool self = false;  // the user's own entry, never offered by name
  };
  struct SearchedBook {
    QString text;
    std::vector<SearchedPerson> people;  // by place in the recipients
  };
  // Kept while the book is the same.
  const SearchedBook& _searchedOf(const ComposerState& state) const;

  ComposerOps* _ops = nullptr;
  // Untyped: the scope may be part-way through its destruction when it is compared.
  QPointer<QObject> _scope;
  QMetaObject::Connection _scopeState;
  QPointer<QQuickItem> _field;
  QMetaObject::Connection _fieldText;
  QMetaProperty _fieldTextProperty;
  QMetaProperty _fieldComposingProperty;
  const AppLocalizations* _texts;
  Clock& _clock;

  QString _text;
  QString _lastText;
  bool _writing = false;
  bool _armed = false;
  bool _letterStage = false;
  bool _sealed = false;
  std::optional<QString> _shareCaption;
  bool _captionDropQueued = false;
  bool _rebuildQueued = false;
  mutable QList<Correspondent> _wordsFor;  // held, so its data can't be reused meanwhile
  mutable SearchedBook _searched;
  // The matches of the last queries in the book, the latest first: a query asked again is
  // answered from them, and one typed on from one of them looks only among its matches.
  struct Found {
    PersonQuery query;
    QList<qsizetype> places;
  };
  mutable std::deque<Found> _found;
  std::optional<int> _highlight;
  QStringList _refused;  // a set
  std::exception_ptr _refusedError;
  std::unique_ptr<TimerHandle> _searchDebounce;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>

#include "core/scopes/scope_attached.h"
#include "features/library/controllers/library_state.h"

namespace lyrette {

class LibraryScopeAttached;
class LibraryStateController;
class LocaleController;

// What the library views and other features act through: each operation forwards to the
// library controller; searches resolve typed vibe words in the current language.
class LibraryScopeState : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit LibraryScopeState(QObject* parent = nullptr);
  ~LibraryScopeState() override;

  // Once only; a second call is a programming error.
  void setController(std::unique_ptr<LibraryStateController> controller,
                     std::shared_ptr<LocaleController> locale);
  LibraryStateController& controller() const;
  bool hasController() const { return _controller != nullptr; }

  QCoro::Task<> loadLibrary();
  // Fails with the handler's error.
  QCoro::Task<> refresh();
  QCoro::Task<> beginVisit();
  QCoro::Task<> retryArchive();
  void search(const QString& query, const QList<LibrarySearchPick>& picks);
  Q_INVOKABLE void watchSuggestions(bool on);
  Q_INVOKABLE void clearSearch();
  QCoro::Task<> retrySearch();
  Q_INVOKABLE void setView(lyrette::LibraryViews::LibraryView view);
  Q_INVOKABLE void toggleSortDirection();
  QCoro::Task<bool> toggleArchive(QString id);
  QCoro::Task<bool> markListened(QString id);
  QCoro::Task<bool> react(QString id, Reaction reaction, std::optional<QString> message = {});
  QCoro::Task<bool> resetReaction(QString id);
  QCoro::Task<bool> retryResolve(QString id);

  // The vibes a typed vibe word names in the current language, energy words included.
  QList<Vibe> resolveVibes(const QString& word) const;

  // Disposes the controller; the scope does this when it goes.
  void dispose();

 private:
  std::unique_ptr<LibraryStateController> _controller;
  std::shared_ptr<LocaleController> _locale;
};

// Makes the library available below the signed-in shell: creates the one library controller
// from the Dependencies record above it, starts the first load, and disposes it with itself.
// QML reads `LibraryScope.state` and acts through `LibraryScope.controller`.
class LibraryScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(LibraryScopeAttached)
  Q_PROPERTY(lyrette::LibraryState state READ state NOTIFY stateChanged)
  Q_PROPERTY(lyrette::LibraryScopeState* controller READ scopeState CONSTANT)

 public:
  explicit LibraryScope(QQuickItem* parent = nullptr);
  ~LibraryScope() override;

  // The initial state until the controller exists.
  LibraryState state() const;
  LibraryScopeState* scopeState() const { return _scopeState; }
  bool isReady() const { return _scopeState->hasController(); }

  // The nearest scope's state or forwarding object; the plain forms raise the scope error
  // naming LibraryScope when there is none, the maybe forms give none.
  static const LibraryState& stateOf(const QQuickItem* context);
  static const LibraryState* maybeStateOf(const QQuickItem* context);
  static LibraryScopeState& scopeControllerOf(const QQuickItem* context);
  static LibraryScopeState* maybeScopeControllerOf(const QQuickItem* context);

  static LibraryScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void stateChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void _initialise();

  LibraryScopeState* _scopeState;
};

class LibraryScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::LibraryState state READ state NOTIFY changed)
  Q_PROPERTY(lyrette::LibraryScopeState* controller READ controller NOTIFY changed)

 public:
  explicit LibraryScopeAttached(QQuickItem* item);

  // The initial state outside a library scope.
  LibraryState state() const;
  LibraryScopeState* controller() const;

 private:
  LibraryScope* _scope() const { return scope<LibraryScope>(); }
};

}  // namespace lyrette

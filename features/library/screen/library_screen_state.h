#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QHash>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <vector>

#include "core/widgets/feed/letter_feed_controller.h"
#include "core/widgets/menus/context_actions.h"
#include "features/composer/data/composer_intent.h"
#include "features/library/screen/library_card_actions.h"
#include "features/library/screen/library_rows_model.h"
#include "features/reads/screen/seen_at_rest.h"

namespace lyrette {

class LibraryScope;
class LibraryScopeState;
struct Correspondent;

// What the library screen reaches outside its feature; the shell fills these in. An empty one
// does nothing.
struct LibraryScreenPorts {
  std::function<QCoro::Task<>(ComposerIntent)> openComposer;
  // A reply to the letter in the conversation with a friend.
  std::function<void(const Correspondent&, const QString& mediaName, const QString& shareId)>
      openConversationReply;
  std::function<void()> openInvitesAccept;
};

// The library screen's root state: the rows of the shown list, the body choice, the pill's
// count, the held reaction notes, the visits and every operation the screen and its cards run
// through the library scope above it. It keeps no library data of its own.
class LibraryScreenState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::LetterFeedController* feed READ feed CONSTANT)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  // The block and the view have their own signals: many bindings read them, and a search
  // result changes neither.
  Q_PROPERTY(int block READ block NOTIFY blockChanged)
  // The block's name ("rows", "failurePane", "loading", ...), as QML compares it.
  Q_PROPERTY(QString blockName READ blockName NOTIFY blockChanged)
  Q_PROPERTY(bool archiveView READ archiveView NOTIFY archiveViewChanged)
  Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY changed)
  Q_PROPERTY(QString searchEmptyText READ searchEmptyText NOTIFY changed)
  Q_PROPERTY(int pillCount READ pillCount NOTIFY pillCountChanged)
  // The feed's seen reporting: what it shows whole at rest goes to the read marks.
  Q_PROPERTY(lyrette::SeenAtRest* seen READ seen WRITE setSeen NOTIFY seenChanged)

 public:
  explicit LibraryScreenState(QQuickItem* parent = nullptr);
  ~LibraryScreenState() override;

  LetterFeedController* feed() const { return _feed; }
  LibraryRowsModel* rows() const { return _rows; }
  int block() const { return int(_block); }
  QString blockName() const { return enumNameText(_block); }
  bool archiveView() const { return _archiveView; }
  bool sortAscending() const;
  QString searchEmptyText() const;
  int pillCount() const { return _pillCount; }
  SeenAtRest* seen() const { return _seen; }
  void setSeen(SeenAtRest* seen);

  void setPorts(LibraryScreenPorts ports) { _ports = std::move(ports); }

  // Visits (the visit boundary's signals).
  Q_INVOKABLE void beginVisit();
  Q_INVOKABLE void resumeHidden();
  // The library scope's refresh; the promise-like callback gets whether it succeeded.
  QCoro::Task<> refresh();
  Q_INVOKABLE void startRefresh() const;
  // For the pull-to-refresh control: resolve() after a refresh, reject(message) on failure.
  Q_INVOKABLE void refreshThen(const QJSValue& resolve, const QJSValue& reject);
  // The report sheet's block offer.
  Q_INVOKABLE void blockSender(const QString& id);
  Q_INVOKABLE void retryLoad();
  Q_INVOKABLE void retryArchive();
  Q_INVOKABLE void retrySearch();
  // The search field took the focus: what narrowing the rows reuses is made now, before the
  // first result.
  Q_INVOKABLE void prepareSearch();
  Q_INVOKABLE void clearSearch();
  Q_INVOKABLE void selectView(bool archive);
  Q_INVOKABLE void toggleSort();
  Q_INVOKABLE void sendTrack();
  Q_INVOKABLE void openInvites();

  // Cards.
  // The card's "More" actions, built now for its menu; each runs as runAction does.
  Q_INVOKABLE lyrette::ContextMenuActionList cardActions(const QString& id);
  Q_INVOKABLE void runAction(const QString& id, int action);
  Q_INVOKABLE void markListened(const QString& id);
  Q_INVOKABLE void react(const QString& id, const QString& reaction);
  // Answers through done(bool): whether the message was saved.
  Q_INVOKABLE void sendMessage(const QString& id, const QString& text, const QJSValue& done);
  Q_INVOKABLE QVariant heldNote(const QString& id) const;
  const QHash<QString, QString>& heldNotes() const { return _heldNotes; }

  QCoro::Task<bool> toggleArchive(QString id);
  QCoro::Task<bool> saveMessage(QString id, QString text);

 Q_SIGNALS:
  // The rows or what the screen shows of them changed (each card's row reads its own again).
  void changed();
  void blockChanged();
  void archiveViewChanged();
  void pillCountChanged();
  void seenChanged();
  // A refresh ended well: scroll to the start after the next frame.
  void refreshed();
  // The list jumps to its start (a view switch, a sort flip, a cleared search).
  void startOfList();
  // The report sheet for the letter; blockId is empty when no block is offered.
  void reportRequested(const QString& id, const QString& name, const QString& blockId);
  // A held note went back into a card's field after a failed save.
  void noteRestored(const QString& id, const QString& text);

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void _attach();
  void _rebuild();
  void _recountPill();
  LibraryScopeState* _library() const;
  const LibraryShare* _letter(const QString& id) const;

  LetterFeedController* _feed;
  LibraryRowsModel* _rows;
  LibraryScreenPorts _ports;
  QHash<QString, QString> _heldNotes;
  LibraryBlock _block = LibraryBlock::loading;
  int _pillCount = 0;
  bool _archiveView = false;
  QPointer<LibraryScope> _scope;
  QPointer<SeenAtRest> _seen;
  std::vector<QMetaObject::Connection> _connections;
};

}  // namespace lyrette

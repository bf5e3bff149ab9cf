#pragma once

#include "core/app/date_format.h"
#include "core/data/models/correspondent.h"
#include "core/widgets/feed/letter_feed_controller.h"
#include "core/widgets/menus/context_actions.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/data/composer_intent.h"
#include "features/mail/conversation/controllers/conversation_scope.h"
#include "features/mail/conversation/data/conversation_item_list_model.h"
#include "features/mail/conversation/data/conversation_state.h"
#include "features/mail/conversation/screen/conversation_page.h"
#include "features/mail/conversation/screen/conversation_reading.h"
#include "features/mail/conversation/screen/floating_day_model.h"
#include "features/mail/conversation/screen/thread_letter_actions.h"
#include "features/mail/conversation/screen/thread_row.h"
#include "features/mail/data/mail_action_ports.h"
#include "features/reads/screen/seen_at_rest.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lyrette {

class AppExitListener;
class MailShellPort;
class ReadingPlaces;

namespace ConversationBlocks {
Q_NAMESPACE
QML_NAMED_ELEMENT(ConversationBlock)
// What the conversation's body shows.
enum class ConversationBlock { Loading, Error, Empty, Letters };
Q_ENUM_NS(ConversationBlock)
}  // namespace ConversationBlocks

using ConversationBlock = ConversationBlocks::ConversationBlock;

// Where the docked field takes over the shell's compose command and brought links.
struct ComposeHereSlot {
  std::function<void()> focus;
  std::function<void(const QString& link)> takeLink;
  std::function<std::optional<QString>()> to;
  QPointer<QQuickItem> at;
};

// What the conversation screen reaches in the shell around it; the shell fills these in. An
// empty one does nothing (the gallery, a test of the screen alone).
struct ConversationScreenPorts {
  // Opens the composer layer and completes when it closes.
  std::function<QCoro::Task<>(ComposerIntent)> openComposer;
  std::function<void(ComposeHereSlot)> holdComposeHere;
  std::function<void()> releaseComposeHere;
  // No bottom bar, or the bar shows the mail space.
  std::function<bool()> barShowsMail;
  std::function<void()> back;
};

// The conversation screen's state: the thread's letters and their decorations, the body block,
// the opening and reading rules, chains with their reveal and highlight, the jump button, the
// floating day's answers, and every operation the screen, its letters and its reaction sheets
// run through the conversation and composer scopes it is handed. It keeps no thread of its own.
class ConversationScreenState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The route's argument (a Correspondent); set once, before the scopes are built.
  Q_PROPERTY(QVariant correspondent READ correspondentValue WRITE setCorrespondent NOTIFY
                 correspondentChanged)
  Q_PROPERTY(QString correspondentId READ correspondentId NOTIFY correspondentChanged)
  Q_PROPERTY(QString title READ title NOTIFY correspondentChanged)
  Q_PROPERTY(QString name READ name NOTIFY correspondentChanged)
  Q_PROPERTY(QString username READ username NOTIFY correspondentChanged)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY correspondentChanged)
  Q_PROPERTY(bool isSelf READ isSelf NOTIFY correspondentChanged)
  Q_PROPERTY(lyrette::ConversationScope* conversation READ conversation WRITE setConversation NOTIFY
                 scopesChanged)
  Q_PROPERTY(lyrette::ComposerScope* composer READ composer WRITE setComposer NOTIFY scopesChanged)
  Q_PROPERTY(lyrette::SeenAtRest* seen READ seen WRITE setSeen NOTIFY scopesChanged)
  Q_PROPERTY(lyrette::LetterFeedController* feed READ feed CONSTANT)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(lyrette::FloatingDayModel* floatingDay READ floatingDay CONSTANT)
  Q_PROPERTY(lyrette::ConversationBlocks::ConversationBlock block READ block NOTIFY changed)
  Q_PROPERTY(bool inChain READ inChain NOTIFY changed)
  Q_PROPERTY(QString highlighted READ highlighted NOTIFY changed)
  // The newest letter's id, empty without letters.
  Q_PROPERTY(QString newestKey READ newestKey NOTIFY changed)
  Q_PROPERTY(QString unreadFrom READ unreadFrom NOTIFY changed)
  // Whether the mail space is shown (the visit boundary's verdict).
  Q_PROPERTY(bool visiting READ visiting WRITE setVisiting NOTIFY visitingChanged)
  // The feed follows its tail only outside a chain and while visited.
  Q_PROPERTY(bool following READ following NOTIFY changed)
  Q_PROPERTY(double fieldHeight READ fieldHeight WRITE setFieldHeight NOTIFY insetsChanged)
  Q_PROPERTY(double bottomChrome READ bottomChrome WRITE setBottomChrome NOTIFY insetsChanged)
  // The space kept free below the newest letter.
  Q_PROPERTY(double keptBelow READ keptBelow NOTIFY insetsChanged)
  Q_PROPERTY(bool jumpShown READ jumpShown NOTIFY jumpChanged)
  Q_PROPERTY(int jumpUnseen READ jumpUnseen NOTIFY jumpChanged)
  Q_PROPERTY(QString jumpReaction READ jumpReaction NOTIFY jumpChanged)

 public:
  // Scrolled this far from the tail, the jump button shows by itself.
  static constexpr double awayDistance = ConversationReading::awayDistance;

  explicit ConversationScreenState(QQuickItem* parent = nullptr);
  ~ConversationScreenState() override;

  QVariant correspondentValue() const;
  void setCorrespondent(const QVariant& value);
  const Correspondent& correspondentRecord() const { return _correspondent; }
  QString correspondentId() const { return _correspondent.id; }
  QString title() const;
  QString name() const { return _correspondent.name; }
  QString username() const { return _correspondent.username; }
  QString avatarUrl() const { return _correspondent.avatarUrl.value_or(QString()); }
  bool isSelf() const { return _correspondent.isSelf; }

  ConversationScope* conversation() const { return _conversation; }
  void setConversation(ConversationScope* scope);
  ComposerScope* composer() const { return _composer; }
  void setComposer(ComposerScope* scope);
  SeenAtRest* seen() const { return _seen; }
  void setSeen(SeenAtRest* seen);
  void setPorts(ConversationScreenPorts ports) { _ports = std::move(ports); }
  // The reply context the page was opened with; read after the first frame.
  void setReply(std::optional<QString> mediaName, QString shareId);

  LetterFeedController* feed() const { return _feed; }
  ConversationItemListModel* rows() const { return _rows; }
  FloatingDayModel* floatingDay() const { return _floatingDay; }
  const ConversationPage& page() const { return _page; }
  ConversationBlock block() const { return _block; }
  bool inChain() const { return _page.chainRoot().has_value(); }
  QString highlighted() const { return _page.highlighted().value_or(QString()); }
  QString newestKey() const;
  QString unreadFrom() const;
  bool visiting() const { return _visiting; }
  void setVisiting(bool visiting);
  bool following() const { return _visiting && !inChain(); }
  double fieldHeight() const { return _fieldHeight; }
  void setFieldHeight(double height);
  double bottomChrome() const { return _bottomChrome; }
  void setBottomChrome(double height);
  double keptBelow() const { return _bottomChrome + _fieldHeight + 24; }
  bool jumpShown() const { return _jump.visible; }
  int jumpUnseen() const { return _jump.unseen; }
  QString jumpReaction() const;

  // One letter's row as its item shows it, made once per build; null for an unknown id.
  const ThreadRow* threadRow(const QString& id) const;
  // The thread's letter with that id, null when it has none.
  const ConversationItem* letterOf(const QString& id) const;
  // The letter's context actions, built now for its menu (none outside the shown chain).
  Q_INVOKABLE lyrette::ContextMenuActionList letterActions(const QString& id);
  // The correspondent's actions behind the capsule: send a track, pin, report, block.
  Q_INVOKABLE lyrette::ContextMenuActionList capsuleActions();

  Q_INVOKABLE void openReactionSheet(const QString& id);
  Q_INVOKABLE void replyTo(const QString& id);
  Q_INVOKABLE void forward(const QString& id);
  Q_INVOKABLE void enterChain(const QString& id);
  Q_INVOKABLE void exitChain();
  // Escape or a back request leaves a shown reply chain first; false when none is shown, so
  // the request goes on to the page.
  Q_INVOKABLE bool leaveChain();
  Q_INVOKABLE void jumpToLatest();
  Q_INVOKABLE void retry();
  // For the pull-to-refresh control: a promise settled by the refresh.
  Q_INVOKABLE QJSValue refresh();
  // The feed's scroll offset (0 is the tail).
  Q_INVOKABLE void scrolled(double offset);
  // The docked field sent its letter.
  Q_INVOKABLE void fieldSent();
  Q_INVOKABLE void takeLink(const QString& link);
  Q_INVOKABLE void back();
  // Visits of the mail space.
  Q_INVOKABLE void beginVisit();
  Q_INVOKABLE void endVisit();
  // Marks a received letter listened in the library (the media gesture's opened callback).
  Q_INVOKABLE void markListened(const QString& id);

  // The gallery's thread, shown instead of the scope's.
  void showSample(ConversationState state, std::optional<ReadMarksState> marks);

  // Reads the geometry at once; the write completes later.
  QCoro::Task<> rememberPlace();

 Q_SIGNALS:
  void correspondentChanged();
  void scopesChanged();
  void changed();
  void visitingChanged();
  void insetsChanged();
  void jumpChanged();
  // The rows read otherwise: a build, the highlight, a chain, another language.
  void rowsChanged();
  // The docked field should take the focus.
  void focusFieldRequested();
  void reactionSheetRequested(const QString& id);

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void _attach();
  void _rebuild();
  void _updateJump();
  void _start();
  void _dispose();
  ConversationReading& _reading();
  ConversationState _state() const;
  std::optional<ReadMarksState> _marks() const;
  ThreadLetterActions _actionsFor(const ConversationItem& letter);
  MailActionPorts _mailPorts();
  void _claimComposeHere();
  void _releaseComposeHere();
  void _onSeen(const SeqRanges& ranges);
  void _rowsChanged();
  void _localeChanged();
  QString _dayText(const QDateTime& time) const;

  Correspondent _correspondent;
  std::optional<std::pair<std::optional<QString>, QString>> _reply;
  QPointer<ConversationScope> _conversation;
  QPointer<ComposerScope> _composer;
  QPointer<SeenAtRest> _seen;
  ConversationScreenPorts _ports;
  LetterFeedController* _feed;
  ConversationItemListModel* _rows;
  FloatingDayModel* _floatingDay;
  BlockOffers* _offers;
  ConversationPage _page;
  // Asks to remember the reading place before the application exits.
  std::unique_ptr<AppExitListener> _exit;
  std::unique_ptr<ReadingPlaces> _places;
  std::unique_ptr<ConversationReading> _readingRules;
  std::optional<ConversationState> _sample;
  std::optional<ReadMarksState> _sampleMarks;
  ConversationBlock _block = ConversationBlock::Loading;
  bool _visiting = true;
  bool _started = false;
  bool _disposed = false;
  bool _holdsComposeHere = false;
  double _fieldHeight = 0;
  double _bottomChrome = 0;
  JumpToLatest _jump;
  // Rows and day texts of this build, made once each: delegates made while scrolling read them.
  mutable QHash<QString, ThreadRow> _rowCache;
  mutable QHash<QDate, QString> _dayTexts;
  mutable std::optional<ClockFormat> _clockFormat;
  std::vector<QMetaObject::Connection> _connections;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette

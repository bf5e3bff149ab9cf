#pragma once

#include "core/app/date_format.h"
#include "core/widgets/menus/context_actions.h"
#include "features/mail/data/mail_action_ports.h"
#include "features/mail/data/mail_shell_port.h"
#include "features/mail/screen/correspondent_actions.h"
#include "features/mail/screen/mail_row_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QJSValue>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <memory>
#include <optional>

#include <vector>

namespace lyrette {

class MailScope;

// What the mail list page knows and does, below the mail scope: the rows (assembled from the
// mail state, the news and the open conversation), which blocks show, the row actions, the
// notification offer, visits, and the space's search and refresh requests. The page's QML only
// lays this out.
class MailScreenState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::MailShellPort* shellPort READ shellPort WRITE setShellPort NOTIFY portChanged)
  // Rows are selected only in master-detail layouts.
  Q_PROPERTY(bool masterDetail READ masterDetail WRITE setMasterDetail NOTIFY changed)
  // The friends' rows; the self row (a MailRow, null when there is none) stands above them
  // apart, with its time as the list formats it. Typed rather than a map: the page reads them
  // while it builds, and each read of a map makes a script object of it.
  Q_PROPERTY(lyrette::MailRowListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QVariant selfRow READ selfRow NOTIFY changed)
  Q_PROPERTY(QString selfTime READ selfTime NOTIFY changed)
  // There is a self row and the search leaves it shown.
  Q_PROPERTY(bool selfRowShown READ selfRowShown NOTIFY changed)
  // 0 loading, 1 failed, 2 loaded.
  Q_PROPERTY(int page READ page NOTIFY changed)
  Q_PROPERTY(bool searchField READ searchField NOTIFY changed)
  Q_PROPERTY(bool searchEmpty READ searchEmpty NOTIFY changed)
  Q_PROPERTY(bool emptyMail READ emptyMail NOTIFY changed)
  Q_PROPERTY(bool offerShown READ offerShown NOTIFY changed)
  Q_PROPERTY(bool offerBusy READ offerBusy NOTIFY changed)
  Q_PROPERTY(QString query READ query NOTIFY changed)

 public:
  // The rows a list's first frame is given: more than the tallest window shows, with the
  // view's cache area.
  static constexpr std::size_t firstFrameRows = 64;

  explicit MailScreenState(QQuickItem* parent = nullptr);
  ~MailScreenState() override;

  MailShellPort* shellPort() const { return _port; }
  void setShellPort(MailShellPort* port);
  bool masterDetail() const { return _masterDetail; }
  void setMasterDetail(bool masterDetail);
  MailRowListModel* rows() { return &_rows; }
  QVariant selfRow() const;
  QString selfTime() const { return _selfTime; }
  bool selfRowShown() const { return _self && !_layout.searchEmpty; }
  int page() const { return int(_page); }
  bool searchField() const { return _layout.searchField; }
  bool searchEmpty() const { return _layout.searchEmpty; }
  bool emptyMail() const { return _layout.emptyMail; }
  bool offerShown() const { return _offerShown; }
  bool offerBusy() const { return _offerBusy; }
  QString query() const { return _query; }

  Q_INVOKABLE void retry();
  // Pull to refresh: resolve() when the list was read, reject(message) when it failed.
  Q_INVOKABLE void refresh(const QJSValue& resolve, const QJSValue& reject);
  // The space's refresh request without a refresh control: the read starts, unawaited.
  Q_INVOKABLE void startRefresh();
  Q_INVOKABLE void search(const QString& text);
  // The search field took the focus: what every keystroke reuses (the friends' folded names and
  // order) is made now, before the first one.
  Q_INVOKABLE void prepareSearch();
  Q_INVOKABLE void clearSearch();
  // What a key does in the search field: 0 not handled, 1 empty the text, 2 let go of focus.
  Q_INVOKABLE int searchKey(int key, bool fieldHasText, bool repeat) const;
  Q_INVOKABLE void open(const QString& id);
  // The self row's open action.
  Q_INVOKABLE void openSelf();
  Q_INVOKABLE void sendTrack(const QString& id);
  // 0 the invites sheet's home, 1 its create card, 2 its accept card.
  Q_INVOKABLE void openInvites(int door);

  // The row's context actions, built now for its menu.
  Q_INVOKABLE lyrette::ContextMenuActionList contextActionsOf(const QString& id);
  // Called by the report sheet's block offer.
  Q_INVOKABLE void runBlockOffer(int token, const QJSValue& resolve);

  Q_INVOKABLE void enableNotifications();
  Q_INVOKABLE void dismissOffer();

  // The mail tab's visit began; the application came back while another tab is shown.
  Q_INVOKABLE void beginVisit();
  Q_INVOKABLE void resumeHidden();
  // The space's search request: 0 nothing (no friends), 1 focus the search now, 2 after the
  // next frame (the open conversation was closed first).
  Q_INVOKABLE int searchRequested();

  // For views outside the scopes (the gallery): the list from this state and push state, with
  // the row of openId selected, instead of the scopes' own.
  void showSample(const MailState& state, const std::optional<PushState>& push,
                  const std::optional<QString>& openId);

  // The ports of the row actions, taken from the scopes above now.
  MailActionPorts actionPorts();
  // The menu entries of a row.
  QList<ContextMenuAction> actionsFor(const QString& id);

 Q_SIGNALS:
  void portChanged();
  void changed();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private Q_SLOTS:
  void recompute();
  // Only what the news read of the library: a library search leaves the list as it was.
  void libraryChanged();

 private:
  void resolveScopes();
  const MailRow* rowOf(const QString& id) const;
  // The whole list is placed once the window has drawn the frame that shows its first rows.
  void awaitDrawnFrame();
  void stopAwaitingFrame();

  QPointer<MailShellPort> _port;
  QPointer<MailScope> _mail;
  QPointer<QQuickItem> _readMarks;
  QPointer<QQuickItem> _library;
  QPointer<QQuickItem> _push;
  QPointer<QQuickItem> _locale;
  std::vector<QMetaObject::Connection> _connections;
  QMetaObject::Connection _portConnection;
  QMetaObject::Connection _frameWait;
  bool _masterDetail = false;
  MailRowListModel _rows;
  // Kept between keystrokes: the friends' folded names and the last queries' matches.
  MailFriendSearch _search;
  std::shared_ptr<const CalendarStamps> _stamps;
  QString _selfTime;
  std::optional<MailRow> _self;
  MailPage _page = MailPage::loaded;
  MailListLayout _layout;
  bool _offerShown = false;
  bool _offerBusy = false;
  QString _query;
  // What the rows' news were last read from of the library.
  std::optional<MailNewsLibrary> _newsLibrary;
  struct Sample {
    MailState state;
    std::optional<PushState> push;
    std::optional<QString> openId;
  };
  std::optional<Sample> _sample;
  BlockOffers* _offers;
};

}  // namespace lyrette

#pragma once

#include "core/widgets/clock_tween.h"
#include "core/widgets/feed/feed_layout_engine.h"
#include "core/widgets/feed/letter_feed_controller.h"
#include "halcy/motion/frame_driver.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QPromise>
#include <QQmlComponent>
#include <QQuickItem>

#include <functional>
#include <memory>
#include <vector>

namespace lyrette {

class KeyedListModel;

// The letter feed's view: a viewport with its own scroll position over any list model whose
// rows carry a key role (the letter's identifier) and a sequence-number role. Delegates are
// made only for the letters inside the cache area and kept by key, so they keep their state
// while letters arrive or leave; the layout runs in polish and publishes its geometry to the
// controller at the end of the frame. A reverse feed grows upward from the bottom edge.
class LetterFeedView : public QQuickItem,
                       private FeedChildSource,
                       private FeedHost,
                       private FeedScrollPosition {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::LetterFeedController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
  Q_PROPERTY(bool reverse READ isReverse WRITE setReverse NOTIFY reverseChanged)
  // The model's roles: the letter's key, its sequence number, and (optional) whether it may
  // anchor.
  Q_PROPERTY(QString keyRole READ keyRole WRITE setKeyRole NOTIFY rolesChanged)
  Q_PROPERTY(QString seqRole READ seqRole WRITE setSeqRole NOTIFY rolesChanged)
  Q_PROPERTY(QString anchorableRole READ anchorableRole WRITE setAnchorableRole NOTIFY rolesChanged)
  Q_PROPERTY(qreal leadingInset READ leadingInset WRITE setLeadingInset NOTIFY insetsChanged)
  Q_PROPERTY(
      qreal leadingOcclusion READ leadingOcclusion WRITE setLeadingOcclusion NOTIFY insetsChanged)
  Q_PROPERTY(qreal trailingOcclusion READ trailingOcclusion WRITE setTrailingOcclusion NOTIFY
                 insetsChanged)
  // An empty box after the last letter: the far end scrolls clear of what covers it.
  Q_PROPERTY(qreal trailingInset READ trailingInset WRITE setTrailingInset NOTIFY insetsChanged)
  Q_PROPERTY(qreal cacheExtent READ cacheExtent WRITE setCacheExtent NOTIFY cacheExtentChanged)
  Q_PROPERTY(qreal scrollOffset READ scrollOffset WRITE setScrollOffset NOTIFY scrollOffsetChanged)
  Q_PROPERTY(qreal maxScrollOffset READ maxScrollOffset NOTIFY scrollOffsetChanged)
  Q_PROPERTY(bool moving READ isMoving NOTIFY movingChanged)
  Q_PROPERTY(int delegatesAlive READ delegatesAlive NOTIFY delegatesAliveChanged)

 public:
  // Arrow keys move this far; a page is this share of the band.
  static constexpr double lineStep = 48;
  static constexpr double pageShare = 0.9;
  // Wheel pixels per line of a notch.
  static constexpr double wheelLine = 20;
  // A drag let go faster than this (px/s), within this long of its last move, carries on.
  static constexpr double flingVelocity = 300;
  static constexpr std::chrono::milliseconds flingPause{80};
  static constexpr std::chrono::milliseconds flingDuration{600};

  explicit LetterFeedView(QQuickItem* parent = nullptr);
  ~LetterFeedView() override;

  LetterFeedController* controller() const { return _engine.controller(); }
  void setController(LetterFeedController* controller);
  QAbstractItemModel* model() const { return _model; }
  void setModel(QAbstractItemModel* model);
  QQmlComponent* delegate() const { return _delegate; }
  void setDelegate(QQmlComponent* delegate);
  bool isReverse() const { return _reverse; }
  void setReverse(bool reverse);
  QString keyRole() const { return _keyRoleName; }
  void setKeyRole(const QString& role);
  QString seqRole() const { return _seqRoleName; }
  void setSeqRole(const QString& role);
  QString anchorableRole() const { return _anchorableRoleName; }
  void setAnchorableRole(const QString& role);
  qreal leadingInset() const { return _engine.leadingInset(); }
  void setLeadingInset(qreal inset);
  qreal leadingOcclusion() const { return _engine.leadingOcclusion(); }
  void setLeadingOcclusion(qreal occlusion);
  qreal trailingOcclusion() const { return _engine.trailingOcclusion(); }
  void setTrailingOcclusion(qreal occlusion);
  qreal trailingInset() const { return _trailingInset; }
  void setTrailingInset(qreal inset);
  qreal cacheExtent() const { return _cacheExtent; }
  void setCacheExtent(qreal extent);
  qreal scrollOffset() const { return _pixels; }
  void setScrollOffset(qreal offset);
  qreal maxScrollOffset() const { return _maxExtent; }
  bool isMoving() const { return _moving; }
  int delegatesAlive() const { return int(_pool.size()); }

  // The delegate of a letter while it is built, else null.
  Q_INVOKABLE QQuickItem* itemForKey(const QString& key) const;
  // Scrolls by a distance on screen: positive moves the letters up, as scrolling down does.
  void scrollVisually(double distance);
  // Builds views ahead, one a frame, until a few are spare (for a delegate that declares
  // "recycling", once the feed has made its first view): a change that hands the views in view
  // other letters while those they show stay further down (a search widened) takes them, rather
  // than building views in its frame.
  Q_INVOKABLE void prepareSpares();

  const FeedLayoutEngine& engine() const { return _engine; }

 Q_SIGNALS:
  void controllerChanged();
  void modelChanged();
  void delegateChanged();
  void reverseChanged();
  void rolesChanged();
  void insetsChanged();
  void cacheExtentChanged();
  void scrollOffsetChanged();
  void movingChanged();
  void delegatesAliveChanged();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void componentComplete() override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;

 private:
  struct Delegate {
    QQuickItem* item = nullptr;
    int index = -1;
  };

  // FeedChildSource
  int letterCount() const override;
  QString keyAt(int index) const override;
  int indexOfKey(const QString& key) const override;
  std::optional<double> layoutChild(const QString& key, int index) override;
  void dropChild(const QString& key) override;
  qint64 seqOf(int index) const override;
  std::optional<bool> anchorable(int index) const override;
  // FeedHost
  void markNeedsLayout() override { polish(); }
  void postFrame(std::function<void()> callback) override;
  FeedScrollPosition* scrollPosition() override { return this; }
  // FeedScrollPosition
  bool hasExtents() const override { return _laidOut; }
  double pixels() const override { return _pixels; }
  double minScrollExtent() const override { return 0; }
  double maxScrollExtent() const override { return _maxExtent; }
  double viewportDimension() const override { return height(); }
  void jumpTo(double pixels) override;
  QCoro::Task<> animateTo(double pixels, std::chrono::milliseconds duration) override;

  QQuickItem* _createDelegate(int index);
  // A view made anew for the row at index.
  QQuickItem* _makeDelegate(int index);
  void _prepareSpare();
  void _bindDelegateRoles(QObject* object);
  void _writeRoles(QQuickItem* item, int index);
  void _resolveRoles();
  void _keysChanged();
  // Rows came, went or moved (a reset counts as every row).
  void _rowsChanged(int rows);
  void _dataChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);
  // Marks the key lookup stale when a row from first to last holds another key than it knows.
  void _recheckKeys(int first, int last);
  void _clearPool();
  void _clearSpares();
  void _trimSpares(qsizetype keep);
  void _discard(QQuickItem* item);
  void _runAfterFrame();
  // Moves by a visual distance (positive: content goes up on screen).
  void _scrollBy(double visual);
  void _setPixels(double pixels);
  // The animated move itself, asked by animateTo and by a fling.
  QCoro::Task<> _glide(double pixels, std::chrono::milliseconds duration);
  void _stopAnimation();
  void _setMoving(bool moving);
  void _press(QPointF at);
  // Whether the feed is being dragged.
  bool _drag(double y, quint64 timestamp);
  bool _release(quint64 timestamp);
  double _bandLength() const;

  FeedLayoutEngine _engine{*this, *this};
  QPointer<QAbstractItemModel> _model;
  // The model when it knows its rows by the key role: keys and rows come from its own lookup.
  QPointer<KeyedListModel> _keyed;
  QList<QMetaObject::Connection> _modelConnections;
  QPointer<QQmlComponent> _delegate;
  bool _reverse = false;
  QString _keyRoleName = QStringLiteral("id");
  QString _seqRoleName = QStringLiteral("seq");
  QString _anchorableRoleName;
  int _keyRole = -1;
  int _seqRole = -1;
  int _anchorableRole = -1;
  // The roles a delegate declares as properties, with their names; learnt from the first one.
  std::optional<std::vector<std::pair<int, QByteArray>>> _boundRoles;
  bool _hasIndexProperty = false;
  mutable QHash<QString, int> _rowOfKey;
  mutable bool _keysDirty = true;
  QHash<QString, Delegate> _pool;
  // Views of letters that left the cache, hidden, to be handed the next letters that come
  // (for a delegate that declares a "recycling" property): making and destroying a view costs
  // far more than writing another letter's roles into it.
  QList<QQuickItem*> _spares;
  bool _hasRecyclingProperty = false;
  bool _preparingSpares = false;
  // The delegates sit at their layout offsets in here; a scroll moves only this item.
  QQuickItem* _content = nullptr;
  qreal _cacheExtent = 250;
  // No cache area until the frame that shows the first views has been drawn.
  bool _cacheHeld = false;
  bool _cacheReleasing = false;
  int _rowsChangedSinceLayout = 0;

  double _pixels = 0;
  double _maxExtent = 0;
  double _trailingInset = 0;
  bool _laidOut = false;
  bool _inLayout = false;
  bool _moving = false;

  ClockTween _tween;
  std::shared_ptr<QPromise<void>> _animationDone;
  halcy::HalcyItemTicker _ticker;
  Debounce _wheelRest;

  std::vector<std::function<void()>> _afterFrame;
  halcy::HalcyAfterFrames _frames;

  // A press that may become a drag of the feed.
  std::optional<QPointF> _pressAt;
  double _lastDragY = 0;
  quint64 _lastDragTime = 0;
  // Visual px/s of the last move (positive: content going up).
  double _velocity = 0;
  bool _dragging = false;
};

}  // namespace lyrette

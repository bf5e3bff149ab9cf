#include "core/widgets/feed/letter_feed_view.h"

#include "core/app/theme/motion_context.h"

#include "core/utils/async/detach.h"
#include "core/utils/models/keyed_list_model.h"

#include <QCoroFuture>
#include <QGuiApplication>
#include <QQmlContext>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lyrette {

namespace {

// Layout passes per polish: corrections and clamping settle within a few.
constexpr int maxPasses = 10;
// A wheel that has not turned for this long has stopped.
constexpr std::chrono::milliseconds wheelRest{150};
// Views kept for reuse between frames; a fling drops and takes a few per frame. Within one
// layout every view that leaves is kept, so that a new list's letters take the old ones' views.
constexpr qsizetype spareLimit = 8;

}  // namespace

LetterFeedView::LetterFeedView(QQuickItem* parent)
    : QQuickItem(parent),
      _tween(Clock::system()),
      _ticker([this](halcy::HalcyMicros, halcy::HalcyMicros) { polish(); }),
      _wheelRest(Clock::system(), wheelRest),
      _frames(this, [this] { _runAfterFrame(); }) {
  _content = new QQuickItem(this);
  setFlag(ItemHasContents, false);
  setClip(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setFiltersChildMouseEvents(true);
  setActiveFocusOnTab(true);
}

LetterFeedView::~LetterFeedView() {
  _ticker.stop();
  _stopAnimation();
  _engine.detach();
  _clearPool();
}

void LetterFeedView::setController(LetterFeedController* controller) {
  if (controller == _engine.controller()) return;
  if (_moving && _engine.controller()) _engine.controller()->scrollEnded();
  _engine.setController(controller);
  if (_moving && controller) controller->scrollStarted();
  polish();
  Q_EMIT controllerChanged();
}

void LetterFeedView::setModel(QAbstractItemModel* model) {
  if (model == _model) return;
  for (const auto& connection : std::as_const(_modelConnections)) disconnect(connection);
  _modelConnections.clear();
  _model = model;
  if (model) {
    const auto rows = [this](const QModelIndex&, int first, int last) {
      _rowsChanged(last - first + 1);
    };
    const auto whole = [this] { _rowsChanged(std::numeric_limits<int>::max()); };
    _modelConnections = {
        connect(model, &QAbstractItemModel::rowsInserted, this, rows),
        connect(model, &QAbstractItemModel::rowsRemoved, this, rows),
        connect(model, &QAbstractItemModel::rowsMoved, this, rows),
        connect(model, &QAbstractItemModel::modelReset, this, whole),
        connect(model, &QAbstractItemModel::layoutChanged, this, whole),
        connect(model, &QAbstractItemModel::dataChanged, this, &LetterFeedView::_dataChanged),
    };
  }
  _resolveRoles();
  _keysChanged();
  Q_EMIT modelChanged();
}

void LetterFeedView::setDelegate(QQmlComponent* delegate) {
  if (delegate == _delegate) return;
  // Views of the old delegate go; the layout builds the new ones.
  _clearPool();
  _boundRoles.reset();
  _delegate = delegate;
  polish();
  Q_EMIT delegateChanged();
}

void LetterFeedView::setReverse(bool reverse) {
  if (reverse == _reverse) return;
  _reverse = reverse;
  polish();
  Q_EMIT reverseChanged();
}

void LetterFeedView::setKeyRole(const QString& role) {
  if (role == _keyRoleName) return;
  _keyRoleName = role;
  _resolveRoles();
  _keysChanged();
  Q_EMIT rolesChanged();
}

void LetterFeedView::setSeqRole(const QString& role) {
  if (role == _seqRoleName) return;
  _seqRoleName = role;
  _resolveRoles();
  polish();
  Q_EMIT rolesChanged();
}

void LetterFeedView::setAnchorableRole(const QString& role) {
  if (role == _anchorableRoleName) return;
  _anchorableRoleName = role;
  _resolveRoles();
  polish();
  Q_EMIT rolesChanged();
}

void LetterFeedView::setLeadingInset(qreal inset) {
  if (inset == _engine.leadingInset()) return;
  _engine.setLeadingInset(inset);
  Q_EMIT insetsChanged();
}

void LetterFeedView::setLeadingOcclusion(qreal occlusion) {
  if (occlusion == _engine.leadingOcclusion()) return;
  _engine.setLeadingOcclusion(occlusion);
  Q_EMIT insetsChanged();
}

void LetterFeedView::setTrailingOcclusion(qreal occlusion) {
  if (occlusion == _engine.trailingOcclusion()) return;
  _engine.setTrailingOcclusion(occlusion);
  Q_EMIT insetsChanged();
}

void LetterFeedView::setTrailingInset(qreal inset) {
  inset = std::max<qreal>(inset, 0);
  if (inset == _trailingInset) return;
  _trailingInset = inset;
  polish();
  Q_EMIT insetsChanged();
}

void LetterFeedView::setCacheExtent(qreal extent) {
  extent = std::max<qreal>(extent, 0);
  if (extent == _cacheExtent) return;
  _cacheExtent = extent;
  polish();
  Q_EMIT cacheExtentChanged();
}

void LetterFeedView::setScrollOffset(qreal offset) {
  _stopAnimation();
  jumpTo(offset);
}

QQuickItem* LetterFeedView::itemForKey(const QString& key) const {
  const auto it = _pool.constFind(key);
  return it == _pool.constEnd() ? nullptr : it->item;
}

// The model ---------------------------------------------------------------------------------

void LetterFeedView::_resolveRoles() {
  // Spares were made for the roles known so far.
  _clearSpares();
  _keyRole = _seqRole = _anchorableRole = -1;
  _keyed = nullptr;
  if (!_model) return;
  const auto names = _model->roleNames();
  for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
    const QString name = QString::fromUtf8(it.value());
    if (name == _keyRoleName) _keyRole = it.key();
    if (name == _seqRoleName) _seqRole = it.key();
    if (!_anchorableRoleName.isEmpty() && name == _anchorableRoleName) _anchorableRole = it.key();
  }
  auto* keyed = qobject_cast<KeyedListModel*>(_model.data());
  if (keyed && _keyRole >= 0 && keyed->keyRole() == _keyRole) _keyed = keyed;
  _boundRoles.reset();
}

void LetterFeedView::_keysChanged() {
  // A model that starts empty (a QML ListModel) knows its roles only once rows arrive.
  if (_keyRole < 0) _resolveRoles();
  _keysDirty = true;
  polish();
}

void LetterFeedView::_rowsChanged(int rows) {
  _rowsChangedSinceLayout = rows > std::numeric_limits<int>::max() - _rowsChangedSinceLayout
                                ? std::numeric_limits<int>::max()
                                : _rowsChangedSinceLayout + rows;
  _keysChanged();
}

void LetterFeedView::_dataChanged(const QModelIndex& from, const QModelIndex& to,
                                  const QList<int>& roles) {
  if (roles.isEmpty() || roles.contains(_keyRole)) _recheckKeys(from.row(), to.row());
  // A change right after rows came or went names rows by their new places, while the pool's
  // places catch up only at the next layout: delegates are found by key.
  for (auto it = _pool.begin(); it != _pool.end(); ++it) {
    const int row = indexOfKey(it.key());
    if (row < from.row() || row > to.row()) continue;
    it->index = row;
    _writeRoles(it->item, row);
  }
  polish();
}

void LetterFeedView::_recheckKeys(int first, int last) {
  // Only rows of the range can have taken other keys: one read per changed row instead of
  // a new lookup over the whole list for every change.
  if (_keysDirty || _keyed) return;
  for (int row = first; row <= last; ++row) {
    if (_rowOfKey.value(keyAt(row), -1) == row) continue;
    _keysDirty = true;
    return;
  }
}

int LetterFeedView::letterCount() const {
  return _model && _keyRole >= 0 ? _model->rowCount() : 0;
}

QString LetterFeedView::keyAt(int index) const {
  if (_keyed) return _keyed->keys().at(index);
  return _model->data(_model->index(index, 0), _keyRole).toString();
}

int LetterFeedView::indexOfKey(const QString& key) const {
  if (_keyed) return _keyed->indexOf(key);
  if (_keysDirty) {
    _rowOfKey.clear();
    const int rows = letterCount();
    _rowOfKey.reserve(rows);
    for (int row = 0; row < rows; ++row) _rowOfKey.insert(keyAt(row), row);
    _keysDirty = false;
  }
  return _rowOfKey.value(key, -1);
}

qint64 LetterFeedView::seqOf(int index) const {
  if (_seqRole < 0) return index;
  return _model->data(_model->index(index, 0), _seqRole).toLongLong();
}

std::optional<bool> LetterFeedView::anchorable(int index) const {
  if (_anchorableRole < 0) return std::nullopt;
  const QVariant value = _model->data(_model->index(index, 0), _anchorableRole);
  if (!value.isValid() || value.isNull()) return std::nullopt;
  return value.toBool();
}

// Delegates ---------------------------------------------------------------------------------

void LetterFeedView::_bindDelegateRoles(QObject* object) {
  std::vector<std::pair<int, QByteArray>> bound;
  const QMetaObject* meta = object->metaObject();
  const auto names = _model->roleNames();
  for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
    // A read-only property of the delegate keeps its own binding: writing the role would
    // freeze it at the row's first value.
    const int at = meta->indexOfProperty(it.value().constData());
    if (at >= 0 && meta->property(at).isWritable()) bound.emplace_back(it.key(), it.value());
  }
  _hasIndexProperty = meta->indexOfProperty("index") >= 0;
  _hasRecyclingProperty = meta->indexOfProperty("recycling") >= 0;
  _boundRoles = std::move(bound);
}

void LetterFeedView::_writeRoles(QQuickItem* item, int index) {
  if (!_boundRoles) return;
  const QModelIndex row = _model->index(index, 0);
  for (const auto& [role, name] : *_boundRoles) item->setProperty(name.constData(), row.data(role));
  if (_hasIndexProperty) item->setProperty("index", index);
}

QQuickItem* LetterFeedView::_createDelegate(int index) {
  if (!_delegate || !_model) return nullptr;
  if (!_spares.isEmpty() && _boundRoles) {
    // "recycling" is set while the view takes another letter, so that it can keep its
    // animations from playing the change.
    QQuickItem* item = _spares.takeLast();
    item->setProperty("recycling", true);
    _writeRoles(item, index);
    item->setProperty("recycling", false);
    item->setWidth(width());
    item->ensurePolished();
    return item;
  }
  return _makeDelegate(index);
}

QQuickItem* LetterFeedView::_makeDelegate(int index) {
  QQmlContext* context = _delegate->creationContext();
  if (!context) context = qmlContext(this);
  if (!context) return nullptr;
  QObject* object = _delegate->beginCreate(context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    delete object;
    return nullptr;
  }
  if (!_boundRoles) _bindDelegateRoles(object);
  // Required properties are set before the delegate completes.
  QVariantMap initial;
  const QModelIndex row = _model->index(index, 0);
  for (const auto& [role, name] : *_boundRoles)
    initial.insert(QString::fromUtf8(name), row.data(role));
  if (_hasIndexProperty) initial.insert(QStringLiteral("index"), index);
  _delegate->setInitialProperties(object, initial);
  item->setParentItem(_content);
  item->setWidth(width());
  _delegate->completeCreate();
  item->ensurePolished();
  connect(item, &QQuickItem::heightChanged, this, [this] {
    if (!_inLayout) polish();
  });
  return item;
}

std::optional<double> LetterFeedView::layoutChild(const QString& key, int index) {
  auto it = _pool.find(key);
  if (it == _pool.end()) {
    QQuickItem* item = _createDelegate(index);
    if (!item) return std::nullopt;
    it = _pool.insert(key, Delegate{item, index});
  } else {
    if (it->index != index) {
      it->index = index;
      if (_hasIndexProperty) it->item->setProperty("index", index);
    }
    it->item->setWidth(width());
  }
  return it->item->height();
}

void LetterFeedView::dropChild(const QString& key) {
  const auto it = _pool.find(key);
  if (it == _pool.end()) return;
  QQuickItem* item = it->item;
  _pool.erase(it);
  item->setVisible(false);
  // Only a delegate that declares "recycling" is handed other letters. A view that holds the
  // keyboard focus goes, so that the focus does not stay on a hidden one.
  if (_hasRecyclingProperty && _boundRoles && (_inLayout || _spares.size() < spareLimit) &&
      !item->hasActiveFocus()) {
    _spares.append(item);
    return;
  }
  _discard(item);
}

void LetterFeedView::prepareSpares() {
  if (_preparingSpares) return;
  _preparingSpares = true;
  postFrame([this] { _prepareSpare(); });
}

void LetterFeedView::_prepareSpare() {
  _preparingSpares = false;
  const int rows = _model ? _model->rowCount() : 0;
  if (!_hasRecyclingProperty || !_boundRoles || !_delegate || rows < 2 ||
      _spares.size() >= spareLimit)
    return;
  // Made for the last row, not the first: a view may tell the screen when it shows the first
  // letter, and one made ahead shows none.
  QQuickItem* item = _makeDelegate(rows - 1);
  if (!item) return;
  item->setVisible(false);
  _spares.append(item);
  prepareSpares();
}

void LetterFeedView::_discard(QQuickItem* item) {
  item->setParentItem(nullptr);
  // Gone with the feed at the latest, never after the engine that made it.
  item->setParent(this);
  item->deleteLater();
}

void LetterFeedView::_trimSpares(qsizetype keep) {
  while (_spares.size() > keep) _discard(_spares.takeLast());
}

void LetterFeedView::_clearSpares() {
  for (QQuickItem* item : std::as_const(_spares)) {
    item->setParentItem(nullptr);
    delete item;
  }
  _spares.clear();
}

void LetterFeedView::_clearPool() {
  _clearSpares();
  for (const Delegate& delegate : std::as_const(_pool)) {
    delegate.item->setParentItem(nullptr);
    delete delegate.item;
  }
  const bool had = !_pool.isEmpty();
  _pool.clear();
  if (had) Q_EMIT delegatesAliveChanged();
}

// Layout ------------------------------------------------------------------------------------

void LetterFeedView::updatePolish() {
  const double pixelsBefore = _pixels;
  if (_tween.running()) _pixels = _tween.value(easeOutCubic);
  const double viewport = height();
  if (viewport <= 0) {
    if (_pixels != pixelsBefore) Q_EMIT scrollOffsetChanged();
    return;
  }
  const int aliveBefore = int(_pool.size());
  const double maxBefore = _maxExtent;
  // Delegates that follow their parent's width measure against the feed's before they are laid out.
  _content->setWidth(width());
  // Views built from none (the first letters to show), or after a change of more rows than
  // the feed has views (a search result), are only those of the letters in view until that
  // frame is drawn, so that it comes sooner; the cache area around them follows in the next
  // frame. A letter or two coming or going keeps the cache as it is.
  if (_pool.isEmpty() || _rowsChangedSinceLayout > _pool.size()) _cacheHeld = true;
  _rowsChangedSinceLayout = 0;
  const double cache = _cacheHeld ? 0 : _cacheExtent;
  _inLayout = true;
  for (int pass = 0; pass < maxPasses; ++pass) {
    const FeedSliverGeometry result =
        _engine.layout(FeedConstraints::inViewport(_pixels, viewport, cache, _reverse));
    if (result.scrollOffsetCorrection != 0) {
      _pixels += result.scrollOffsetCorrection;
      continue;
    }
    _maxExtent = std::max(0.0, result.scrollExtent + _trailingInset - viewport);
    const double clamped = std::clamp(_pixels, 0.0, _maxExtent);
    if (clamped == _pixels) break;
    _pixels = clamped;
  }
  _laidOut = true;
  // Letters keep their place in the content while it scrolls; a reverse feed grows up from
  // the bottom edge.
  _content->setY(_reverse ? viewport + _pixels : -_pixels);
  // The views stand in the order they show, top to bottom, whenever they were made: screen
  // readers and Tab go through them as the eye does (a reverse feed's newest letter last).
  QList<QQuickItem*> shown;
  for (const auto& child : _engine.children()) {
    const auto it = _pool.constFind(child.key);
    if (it == _pool.constEnd()) continue;
    it->item->setPosition(QPointF(0, _reverse ? -child.end() : child.offset));
    it->item->setVisible(true);
    shown.append(it->item);
  }
  if (_reverse) std::reverse(shown.begin(), shown.end());
  for (qsizetype i = 1; i < shown.size(); ++i) shown[i]->stackAfter(shown[i - 1]);
  _inLayout = false;
  // While the cache is held, the views that left it are what its letters will take next frame.
  if (!_cacheHeld) _trimSpares(spareLimit);
  if (_cacheHeld && !_pool.isEmpty() && !_cacheReleasing) {
    _cacheReleasing = true;
    postFrame([this] {
      _cacheHeld = _cacheReleasing = false;
      polish();
    });
  }
  if (_pixels != pixelsBefore || _maxExtent != maxBefore) Q_EMIT scrollOffsetChanged();
  if (int(_pool.size()) != aliveBefore) Q_EMIT delegatesAliveChanged();
}

void LetterFeedView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) polish();
}

void LetterFeedView::componentComplete() {
  QQuickItem::componentComplete();
  polish();
}

void LetterFeedView::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change != ItemSceneChange) return;
  _frames.setWindow(value.window);
  _ticker.setDriver(value.window ? halcy::HalcyFrameDriver::of(value.window) : nullptr);
  if (value.window) {
    _engine.attach();
    polish();
  } else {
    _engine.detach();
  }
}

// End of frame ------------------------------------------------------------------------------

void LetterFeedView::postFrame(std::function<void()> callback) {
  _afterFrame.push_back(std::move(callback));
  if (!_frames.window()) {
    // Out of a window there are no frames: the next turn of the event loop stands in.
    QMetaObject::invokeMethod(this, &LetterFeedView::_runAfterFrame, Qt::QueuedConnection);
  } else if (!_inLayout) {
    _frames.requestFrame();
  }
}

void LetterFeedView::_runAfterFrame() {
  if (_afterFrame.empty()) return;
  auto callbacks = std::exchange(_afterFrame, {});
  for (auto& callback : callbacks) callback();
}

// Scroll position ---------------------------------------------------------------------------

void LetterFeedView::_setPixels(double pixels) {
  if (pixels == _pixels) return;
  _pixels = pixels;
  polish();
  Q_EMIT scrollOffsetChanged();
}

void LetterFeedView::jumpTo(double pixels) {
  _stopAnimation();
  pixels = _laidOut ? std::clamp(pixels, 0.0, std::max(pixels, _maxExtent)) : pixels;
  // Past the cache area nothing built is of use: start over near the target.
  if (std::abs(pixels - _pixels) > height() + 2 * _cacheExtent) _engine.restartNear(pixels);
  _setPixels(pixels);
}

QCoro::Task<> LetterFeedView::animateTo(double pixels, std::chrono::milliseconds duration) {
  // Under reduced motion the feed's own moves land at once; a fling, which carries on the
  // user's own drag, still glides.
  if (MotionContext::reducedAt(this)) {
    jumpTo(pixels);
    co_return;
  }
  co_await _glide(pixels, duration);
}

QCoro::Task<> LetterFeedView::_glide(double pixels, std::chrono::milliseconds duration) {
  _stopAnimation();
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  _animationDone = done;
  QFuture<void> future = done->future();
  _setMoving(true);
  _tween.run(_pixels, pixels, duration, [this, done] {
    _setPixels(_tween.value());
    _ticker.stop();
    if (_animationDone == done) _animationDone.reset();
    done->finish();
    _setMoving(false);
  });
  _ticker.start();
  polish();
  co_await future;
}

void LetterFeedView::_stopAnimation() {
  if (!_tween.running() && !_animationDone) return;
  // Where the run has got to stays.
  if (_tween.running()) _pixels = _tween.value(easeOutCubic);
  _tween.stop();
  _ticker.stop();
  if (auto done = std::exchange(_animationDone, nullptr)) done->finish();
}

void LetterFeedView::_setMoving(bool moving) {
  if (moving == _moving) return;
  _moving = moving;
  if (LetterFeedController* controller = _engine.controller()) {
    if (moving) {
      controller->scrollStarted();
    } else {
      controller->scrollEnded();
    }
  }
  Q_EMIT movingChanged();
}

double LetterFeedView::_bandLength() const {
  const auto& band = _engine.band();
  return band ? std::max(band->length(), lineStep) : std::max(height(), lineStep);
}

void LetterFeedView::scrollVisually(double distance) {
  _stopAnimation();
  _scrollBy(distance);
}

void LetterFeedView::_scrollBy(double visual) {
  // Downward, content going up means scrolling away from the tail; a reverse feed the other way.
  const double by = _reverse ? -visual : visual;
  _setPixels(std::clamp(_pixels + by, 0.0, std::max(_pixels, _maxExtent)));
}

// Input -------------------------------------------------------------------------------------

void LetterFeedView::wheelEvent(QWheelEvent* event) {
  const QPoint pixels = event->pixelDelta();
  const double lines = QGuiApplication::styleHints()->wheelScrollLines();
  const double dy =
      !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * lines * wheelLine;
  if (dy == 0) {
    event->ignore();
    return;
  }
  _stopAnimation();
  _setMoving(true);
  _scrollBy(-dy);
  // A wheel reports no end of its own: it rests once it has not turned for a while.
  _wheelRest.schedule([this] { _setMoving(false); });
  event->accept();
}

void LetterFeedView::keyPressEvent(QKeyEvent* event) {
  const double page = _bandLength() * pageShare;
  // Home and End go to the visual top and bottom; the tail is the bottom of a reverse feed.
  const bool homeIsTail = !_reverse;
  const auto toEnd = [this](bool tail) {
    if (tail) {
      _engine.dropAnchorOnce();
      jumpTo(0);
      return;
    }
    const int count = letterCount();
    if (count == 0) return;
    if (LetterFeedController* controller = _engine.controller()) {
      // The far end is placed, not scrolled to, so nothing between is built; the offset's
      // limit then brings the last letter's far edge to the viewport's.
      controller->place(FeedPlacement(count - 1, 0.0));
    } else {
      jumpTo(_maxExtent);
    }
  };
  switch (event->key()) {
    case Qt::Key_Up:
      _stopAnimation();
      _scrollBy(-lineStep);
      break;
    case Qt::Key_Down:
      _stopAnimation();
      _scrollBy(lineStep);
      break;
    case Qt::Key_PageUp:
      _stopAnimation();
      _scrollBy(-page);
      break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
      _stopAnimation();
      _scrollBy(page);
      break;
    case Qt::Key_Home:
      toEnd(homeIsTail);
      break;
    case Qt::Key_End:
      toEnd(!homeIsTail);
      break;
    default:
      QQuickItem::keyPressEvent(event);
      return;
  }
  event->accept();
}

void LetterFeedView::_press(QPointF at) {
  _stopAnimation();
  _pressAt = at;
  _lastDragY = at.y();
  _velocity = 0;
  _dragging = false;
}

bool LetterFeedView::_drag(double y, quint64 timestamp) {
  if (!_pressAt) return false;
  if (!_dragging) {
    if (std::abs(y - _pressAt->y()) < QGuiApplication::styleHints()->startDragDistance()) {
      return false;
    }
    _dragging = true;
    _lastDragY = y;
    _lastDragTime = timestamp;
    _setMoving(true);
  }
  const double by = _lastDragY - y;
  if (timestamp > _lastDragTime) _velocity = by * 1000.0 / double(timestamp - _lastDragTime);
  _scrollBy(by);
  _lastDragY = y;
  _lastDragTime = timestamp;
  return true;
}

bool LetterFeedView::_release(quint64 timestamp) {
  _pressAt.reset();
  if (!_dragging) return false;
  _dragging = false;
  // A drag let go while moving carries on and slows down; a pause before letting go stops it.
  const bool carries =
      timestamp - _lastDragTime < flingPause.count() && std::abs(_velocity) > flingVelocity;
  if (!carries) {
    _setMoving(false);
    return true;
  }
  // The ease-out curve starts at three times its mean speed: a third of the run at the
  // release velocity makes the hand-over smooth.
  const double visual = _velocity * std::chrono::duration<double>(flingDuration).count() / 3;
  const double target =
      std::clamp(_pixels + (_reverse ? -visual : visual), 0.0, std::max(_pixels, _maxExtent));
  detach(_glide(target, flingDuration), QStringLiteral("[LetterFeed] fling"));
  return true;
}

void LetterFeedView::mousePressEvent(QMouseEvent* event) {
  _press(event->position());
  event->accept();
}

void LetterFeedView::mouseMoveEvent(QMouseEvent* event) {
  _drag(event->position().y(), event->timestamp());
  event->accept();
}

void LetterFeedView::mouseReleaseEvent(QMouseEvent* event) {
  _release(event->timestamp());
  event->accept();
}

void LetterFeedView::mouseUngrabEvent() {
  _pressAt.reset();
  if (_dragging) {
    _dragging = false;
    _setMoving(false);
  }
}

bool LetterFeedView::childMouseEventFilter(QQuickItem* item, QEvent* event) {
  Q_UNUSED(item);
  // A press on a letter stays the letter's until it moves far enough to be a drag of the feed.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) _press(mapFromScene(mouse->scenePosition()));
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool wasDragging = _dragging;
      if (!_drag(mapFromScene(mouse->scenePosition()).y(), mouse->timestamp())) return false;
      if (!wasDragging) grabMouse();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const bool wasDragging = _dragging;
      _release(static_cast<QMouseEvent*>(event)->timestamp());
      if (wasDragging) ungrabMouse();
      return wasDragging;
    }
    default:
      return false;
  }
}

}  // namespace lyrette

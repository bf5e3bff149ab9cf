#include "core/widgets/panes/sidebar_model.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/async/detach.h"

#include <algorithm>
#include <limits>

namespace lyrette {

namespace {
QString modeName(SidebarMode mode) {
  return mode == SidebarMode::icon ? QStringLiteral("icon") : QStringLiteral("text");
}
}  // namespace

SidebarModel::SidebarModel(std::shared_ptr<PreferenceStore> preferences, Clock& clock,
                           QObject* parent)
    : QObject(parent),
      _preferences(std::move(preferences)),
      _snap(clock),
      _write(clock, kWriteDelay) {}

// The pending write and the snap's timer go with their members: a change made less than the
// write delay before the view closes is not stored.
SidebarModel::~SidebarModel() = default;

void SidebarModel::load() {
  if (_loaded) return;
  _loaded = true;
  if (!_preferences) return;
  _mode = _preferences->getString(QString::fromLatin1(kModeKey)) == QStringLiteral("icon")
              ? SidebarMode::icon
              : SidebarMode::text;
  if (const auto width = _preferences->getDouble(QString::fromLatin1(kWidthKey)))
    _textWidth = std::clamp(*width, kTextMinimum, kCapMaximum);
  Q_EMIT layoutChanged();
}

void SidebarModel::setShown(bool shown) {
  if (shown == _shown) return;
  if (!shown) dragCancel();
  const qreal from = currentWidth();  // with the old flag
  _shown = shown;
  _animate(from, shown ? modeWidth() : 0);
  Q_EMIT layoutChanged();
}

void SidebarModel::setWindowWidth(qreal width) {
  if (width == _windowWidth) return;
  _windowWidth = width;
  Q_EMIT layoutChanged();
}

void SidebarModel::setLeftPadding(qreal padding) {
  if (padding == _left) return;
  _left = padding;
  Q_EMIT layoutChanged();
}

void SidebarModel::setRightPadding(qreal padding) {
  if (padding == _right) return;
  _right = padding;
  Q_EMIT layoutChanged();
}

void SidebarModel::setVerticalHinge(qreal left, qreal right) {
  _hinge = Hinge{left, right};
  Q_EMIT layoutChanged();
}

void SidebarModel::clearVerticalHinge() {
  if (!_hinge) return;
  _hinge.reset();
  Q_EMIT layoutChanged();
}

qreal SidebarModel::cap() const {
  const qreal contentBound = _windowWidth - _left - _right - kContentReserve;
  const qreal hingeBound =
      _hinge ? _hinge->left - _left - kHingeReserve : std::numeric_limits<qreal>::infinity();
  return std::clamp(std::min(contentBound, hingeBound), kIconWidth, kCapMaximum);
}

qreal SidebarModel::modeWidth() const {
  return _mode == SidebarMode::icon ? kIconWidth : _textWidth;
}

qreal SidebarModel::currentWidth() const {
  if (_snap.running()) return _snap.value(easeOutCubic);
  return _shown ? modeWidth() : 0;
}

qreal SidebarModel::visibleWidth() const {
  const qreal capped = cap();
  const qreal w = std::clamp(currentWidth(), qreal(0), capped);
  if (w == 0) return 0;
  const qreal m = std::clamp(modeWidth(), kIconWidth, capped);
  // The sidebar grows over the left padding in proportion to how far it is open.
  return w + std::clamp(w / m, qreal(0), qreal(1)) * _left;
}

qreal SidebarModel::sidebarLayoutWidth() const {
  const qreal capped = cap();
  const qreal w = std::clamp(currentWidth(), qreal(0), capped);
  const qreal m = std::clamp(modeWidth(), kIconWidth, capped);
  return std::max(w, m) + _left;
}

qreal SidebarModel::targetEdge() const {
  return _shown ? std::clamp(modeWidth(), kIconWidth, cap()) + _left : _left;
}

qreal SidebarModel::contentWidth() const {
  return _windowWidth - targetEdge() - _right;
}

std::optional<SidebarModel::Hinge> SidebarModel::_contentHinge() const {
  const qreal edge = targetEdge();
  if (!_hinge || _hinge->left <= edge || _hinge->right >= _windowWidth - _right)
    return std::nullopt;
  return Hinge{_hinge->left - edge, _hinge->right - edge};
}

qreal SidebarModel::contentHingeLeft() const {
  const auto hinge = _contentHinge();
  return hinge ? hinge->left : 0;
}

qreal SidebarModel::contentHingeRight() const {
  const auto hinge = _contentHinge();
  return hinge ? hinge->right : 0;
}

void SidebarModel::dragStart(qreal x) {
  _drag = Drag{x, std::min(currentWidth(), cap()), x};
  _snap.stop();
  Q_EMIT layoutChanged();
}

void SidebarModel::dragUpdate(qreal x) {
  if (!_drag) return;
  _drag->lastX = x;
  if (_snap.running()) return;
  const qreal proposed = _drag->originWidth + (x - _drag->originX);
  if (_mode == SidebarMode::text) {
    const qreal upper = std::max(cap(), kTextMinimum);
    if (proposed > upper) {
      _textWidth = upper;
    } else if (proposed >= kTextMinimum) {
      _textWidth = proposed;
    } else if (kTextMinimum - proposed >= kSnapDistance) {
      _snapTo(SidebarMode::icon);
    } else {
      _textWidth = kTextMinimum;
    }
  } else if (proposed - kIconWidth >= kSnapDistance) {
    _snapTo(SidebarMode::text);
  }
  Q_EMIT layoutChanged();
}

void SidebarModel::dragEnd() {
  const bool wasDragging = _drag.has_value();
  _drag.reset();
  if (wasDragging && _mode == SidebarMode::text) _scheduleWrite();
  Q_EMIT layoutChanged();
}

void SidebarModel::dragCancel() {
  if (!_drag) return;
  _drag.reset();
  Q_EMIT layoutChanged();
}

void SidebarModel::reset() {
  if (_mode == SidebarMode::text && _textWidth == kTextDefault && !_snap.running()) return;
  const qreal from = currentWidth();
  _mode = SidebarMode::text;
  _textWidth = kTextDefault;
  _animate(from, kTextDefault);
  _write.cancel();
  if (_preferences) {
    detach(_preferences->remove(QString::fromLatin1(kModeKey)));
    detach(_preferences->remove(QString::fromLatin1(kWidthKey)));
  }
  Q_EMIT layoutChanged();
}

void SidebarModel::_snapTo(SidebarMode mode) {
  const qreal capped = cap();
  const qreal from = std::min(currentWidth(), capped);
  _mode = mode;
  _animate(from, std::min(modeWidth(), capped));
  _scheduleWrite();
}

void SidebarModel::_animate(qreal from, qreal to) {
  _snap.run(from, to, kSnapDuration, [this] {
    // A drag that caused the snap goes on from where the sidebar now is.
    if (_drag) {
      _drag->originX = _drag->lastX;
      _drag->originWidth = std::min(modeWidth(), cap());
    }
    Q_EMIT layoutChanged();
  });
}

void SidebarModel::_scheduleWrite() {
  _write.schedule([this] {
    if (!_preferences) return;
    detach(_preferences->setString(QString::fromLatin1(kModeKey), modeName(_mode)));
    if (_mode == SidebarMode::text)
      detach(_preferences->setDouble(QString::fromLatin1(kWidthKey), _textWidth));
  });
}

}  // namespace lyrette

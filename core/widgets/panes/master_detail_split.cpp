#include "core/widgets/panes/master_detail_split.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/async/detach.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

MasterDetailSplit::MasterDetailSplit(QString widthKey, std::shared_ptr<PreferenceStore> preferences,
                                     Clock& clock, QObject* parent)
    : QObject(parent),
      _widthKey(std::move(widthKey)),
      _preferences(std::move(preferences)),
      _reset(clock),
      _write(clock, kWriteDelay) {}

// A width dragged less than the write delay before the panes close is not stored.
MasterDetailSplit::~MasterDetailSplit() = default;

void MasterDetailSplit::load() {
  if (_loaded) return;
  _loaded = true;
  if (_preferences) _chosen = _preferences->getDouble(_widthKey);
  Q_EMIT layoutChanged();
}

void MasterDetailSplit::setAvailableWidth(qreal width) {
  if (width == _width) return;
  _width = width;
  Q_EMIT layoutChanged();
}

void MasterDetailSplit::setHinge(qreal left, qreal right) {
  _hinge = Hinge{left, right};
  Q_EMIT layoutChanged();
}

void MasterDetailSplit::clearHinge() {
  if (!_hinge) return;
  _hinge.reset();
  Q_EMIT layoutChanged();
}

qreal MasterDetailSplit::masterWidth() const {
  if (_hinge) return _hinge->left;
  const qreal m = _reset.running() ? _reset.value(easeOutCubic) : _chosen.value_or(_width / 2);
  if (_width > kResizableAbove) return std::clamp(m, kPaneMinimum, _width - kPaneMinimum);
  return std::clamp(m, _width * kNarrowMinShare, _width * kNarrowMaxShare);
}

int MasterDetailSplit::masterPercent() const {
  return _width > 0 ? int(std::lround(masterWidth() / _width * 100)) : 0;
}

void MasterDetailSplit::resizeTo(qreal extent) {
  // The reset owns the divider for its 200 ms; it forgets the split when it ends anyway.
  if (!resizable() || _reset.running()) return;
  const qreal m = std::clamp(extent, kPaneMinimum, _width - kPaneMinimum);
  if (m == masterWidth()) return;
  _chosen = m;
  _write.schedule([this, m] {
    if (_preferences) detach(_preferences->setDouble(_widthKey, m));
  });
  Q_EMIT layoutChanged();
}

void MasterDetailSplit::step(int direction) {
  resizeTo(masterWidth() + (direction < 0 ? -1 : 1) * kKeyboardStep * _width);
}

void MasterDetailSplit::reset() {
  if (_hinge || _reset.running()) return;
  const qreal from = masterWidth();
  const qreal half = _width / 2;
  if (from == half) {
    _forget();
    return;
  }
  _reset.run(from, half, kResetDuration, [this] { _forget(); });
  Q_EMIT layoutChanged();
}

void MasterDetailSplit::_forget() {
  _chosen.reset();
  _reset.stop();
  _write.cancel();
  if (_preferences) detach(_preferences->remove(_widthKey));
  Q_EMIT layoutChanged();
}

}  // namespace lyrette

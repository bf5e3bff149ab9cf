#include "features/reads/screen/seen_at_rest.h"

namespace lyrette {

SeenAtRest::SeenAtRest(QQuickItem* parent) : QQuickItem(parent) {}

void SeenAtRest::setFeed(SeenFeed* feed) {
  if (_feed == feed) return;
  disconnect(_geometryConnection);
  disconnect(_idleConnection);
  _feed = feed;
  if (feed) {
    _geometryConnection = connect(feed, &SeenFeed::geometryChanged, this, &SeenAtRest::_check);
    _idleConnection = connect(feed, &SeenFeed::idleChanged, this, &SeenAtRest::_check);
  }
  Q_EMIT feedChanged();
}

void SeenAtRest::setReporting(bool reporting) {
  if (_reporting == reporting) return;
  _reporting = reporting;
  if (reporting) _checkLater();
  Q_EMIT reportingChanged();
}

void SeenAtRest::setVisiting(bool visiting) {
  if (_visiting == visiting) return;
  _visiting = visiting;
  _checkLater();
  Q_EMIT visitingChanged();
}

void SeenAtRest::componentComplete() {
  QQuickItem::componentComplete();
  _checkLater();
}

void SeenAtRest::_checkLater() {
  QMetaObject::invokeMethod(this, &SeenAtRest::_check, Qt::QueuedConnection);
}

void SeenAtRest::_check() {
  if (!_reporting || !_visiting || !_feed || !_feed->isIdle() || !_onSeen) return;
  const SeqRanges ranges = _feed->fullyVisible();
  if (!ranges.isEmpty()) _onSeen(ranges);
}

}  // namespace lyrette

#pragma once

#include "features/reads/data/seen_feed.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace lyrette {

// Wraps a letter feed and reports the ranges it shows whole each time it comes to rest while
// reporting is on and its space is visited. It remembers nothing: the read marks drop reports
// that add nothing.
class SeenAtRest : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::SeenFeed* feed READ feed WRITE setFeed NOTIFY feedChanged)
  Q_PROPERTY(bool reporting READ isReporting WRITE setReporting NOTIFY reportingChanged)
  // Whether the space that holds the feed is shown (the visit boundary's verdict).
  Q_PROPERTY(bool visiting READ isVisiting WRITE setVisiting NOTIFY visitingChanged)

 public:
  using OnSeen = std::function<void(const SeqRanges& ranges)>;

  explicit SeenAtRest(QQuickItem* parent = nullptr);

  SeenFeed* feed() const { return _feed; }
  void setFeed(SeenFeed* feed);
  bool isReporting() const { return _reporting; }
  void setReporting(bool reporting);
  bool isVisiting() const { return _visiting; }
  void setVisiting(bool visiting);
  void setOnSeen(OnSeen onSeen) { _onSeen = std::move(onSeen); }

 Q_SIGNALS:
  void feedChanged();
  void reportingChanged();
  void visitingChanged();

 protected:
  // A feed mounted at rest reports once after the first frame.
  void componentComplete() override;

 private:
  void _check();
  // Once, after the events now queued (the next frame's work) have run, while this lives.
  void _checkLater();

  QPointer<SeenFeed> _feed;
  QMetaObject::Connection _geometryConnection;
  QMetaObject::Connection _idleConnection;
  bool _reporting = true;
  bool _visiting = true;
  OnSeen _onSeen;
};

}  // namespace lyrette

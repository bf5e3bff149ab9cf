#pragma once

#include "core/widgets/feed/letter_feed_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <optional>

namespace lyrette {

// Keeps a feed at its tail when a new letter arrives there: slides only when the reader was at
// the tail (nothing beyond it), the feed is at rest, and no placement is being applied.
class FollowTail : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::LetterFeedController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)
  Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

 public:
  explicit FollowTail(QObject* parent = nullptr);

  LetterFeedController* controller() const { return _controller; }
  void setController(LetterFeedController* controller);
  bool isEnabled() const { return _enabled; }
  void setEnabled(bool enabled);

 Q_SIGNALS:
  void controllerChanged();
  void enabledChanged();

 private:
  void _onGeometry();

  QPointer<LetterFeedController> _controller;
  QMetaObject::Connection _listening;
  bool _enabled = true;
  // The geometry of the previous notification; read lazily, so the first never slides.
  std::optional<FeedGeometry> _last;
};

}  // namespace lyrette

#pragma once

#include "core/widgets/feed/letter_feed_controller.h"
#include "features/reads/data/seen_feed.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>

namespace lyrette {

// Seen reporting over a letter feed's controller: what the feed shows whole, how many letters
// lie beyond its tail and whether it is at rest, as its last published geometry says.
class LetterFeedSeen : public SeenFeed {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::LetterFeedController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)

 public:
  explicit LetterFeedSeen(QObject* parent = nullptr) : SeenFeed(parent) {}

  LetterFeedController* controller() const { return _controller; }
  void setController(LetterFeedController* controller);

  SeqRanges fullyVisible() const override;
  int beyondTail() const override;
  bool isIdle() const override;

 Q_SIGNALS:
  void controllerChanged();

 private:
  QPointer<LetterFeedController> _controller;
  QMetaObject::Connection _geometry;
  QMetaObject::Connection _idle;
};

}  // namespace lyrette

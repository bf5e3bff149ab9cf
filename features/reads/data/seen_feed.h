#pragma once

#include "core/data/models/seq_ranges.h"

#include <QObject>

namespace lyrette {

// What seen reporting needs of a letter feed: the sequence ranges it shows whole after its
// last settled layout, how many of the newest letters lie beyond its tail, and whether it is
// at rest. The letter feed's controller provides it (or an adapter over its geometry).
class SeenFeed : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual SeqRanges fullyVisible() const { return {}; }
  virtual int beyondTail() const { return 0; }
  virtual bool isIdle() const { return true; }

 Q_SIGNALS:
  void geometryChanged();
  void idleChanged();
};

// How many of the newest letters beyond the feed's tail pass the test: only the first
// beyondTail items of a newest-first list count.
template <typename Item, typename Test>
int unseenBeyondTail(const QList<Item>& newestFirst, int beyondTail, Test&& test) {
  int count = 0;
  const qsizetype end = std::min<qsizetype>(std::max(beyondTail, 0), newestFirst.size());
  for (qsizetype i = 0; i < end; ++i) {
    if (test(newestFirst[i])) ++count;
  }
  return count;
}

}  // namespace lyrette

#pragma once

#include "core/data/models/media.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class StateControllerBase;

// Follows media items the server is still resolving until they are ready and hands the
// resolved item back to the controller. Lives inside its controller; the set of followed ids
// only grows, so one controller never follows the same item twice in the background.
class PendingMediaFollower {
 public:
  // Polls one item until it is no longer pending, the abandon check holds or the schedule
  // ends; yields the last state seen (the REST client's awaitMediaReady).
  using AwaitReady =
      std::function<QCoro::Task<Media>(Media media, std::function<bool()> abandoned)>;
  using Absorb = std::function<void(const Media& resolved)>;

  explicit PendingMediaFollower(StateControllerBase& controller);

  // Starts following, in the background, every pending item of the list not followed before;
  // returns at once. Resolved items reach absorb while the controller lives; failures go to
  // the controller's error hook and never to the caller.
  void followPending(const AwaitReady& awaitReady, const QList<Media>& media, Absorb absorb);

  // Follows one item and yields it as returned (resolved, or still pending after the last
  // poll); none when the controller was disposed meanwhile or the poll failed (then reported).
  // Programming errors propagate.
  QCoro::Task<std::optional<Media>> awaitResolved(AwaitReady awaitReady, Media media);

  bool hasFollowed(const QString& mediaId) const { return _followed.contains(mediaId); }

 private:
  QPointer<StateControllerBase> _controller;
  QSet<QString> _followed;
};

}  // namespace lyrette

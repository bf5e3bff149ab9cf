#include "core/data/media/pending_media_follower.h"

#include "core/utils/async/detach.h"
#include "core/utils/controllers/state_controller.h"

#include <stdexcept>

namespace lyrette {

namespace {

bool gone(const QPointer<StateControllerBase>& controller) {
  return !controller || controller->isDisposed();
}

// Works only on its arguments, never on the follower: the controller (and the follower in it)
// may be destroyed while the poll runs.
QCoro::Task<> follow(QPointer<StateControllerBase> controller,
                     PendingMediaFollower::AwaitReady awaitReady, Media media,
                     PendingMediaFollower::Absorb absorb) {
  try {
    auto poll = awaitReady(std::move(media), [controller] { return gone(controller); });
    const Media resolved = co_await std::move(poll);
    if (gone(controller)) co_return;
    if (resolved.core().status != MediaStatus::pending) absorb(resolved);
  } catch (...) {
    if (!gone(controller)) controller->reportError(std::current_exception());
  }
}

}  // namespace

PendingMediaFollower::PendingMediaFollower(StateControllerBase& controller)
    : _controller(&controller) {}

void PendingMediaFollower::followPending(const AwaitReady& awaitReady, const QList<Media>& media,
                                         Absorb absorb) {
  for (const Media& item : media) {
    if (item.core().status != MediaStatus::pending) continue;
    const QString& id = item.core().id;
    if (_followed.contains(id)) continue;
    _followed.insert(id);
    detach(follow(_controller, awaitReady, item, absorb));
  }
}

QCoro::Task<std::optional<Media>> PendingMediaFollower::awaitResolved(AwaitReady awaitReady,
                                                                      Media media) {
  _followed.insert(media.core().id);
  const QPointer<StateControllerBase> controller = _controller;
  std::optional<Media> result;
  try {
    auto poll = awaitReady(std::move(media), [controller] { return gone(controller); });
    result.emplace(co_await std::move(poll));
  } catch (const std::logic_error&) {
    throw;
  } catch (...) {
    if (!gone(controller)) controller->reportError(std::current_exception());
    co_return std::nullopt;
  }
  if (gone(controller)) co_return std::nullopt;
  co_return result;
}

}  // namespace lyrette

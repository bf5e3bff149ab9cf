#include "core/app/theme/motion_context.h"

#include "core/app/theme/motion_policy.h"
#include "core/scopes/ancestor_watch.h"
#include "halcy/theme/theme_scope.h"

namespace lyrette {

namespace {

// An animation, a Behavior or a Transition belongs to the item that declares it: the first
// item among its owners.
QQuickItem* itemOf(QObject* owner) {
  for (QObject* at = owner; at; at = at->parent()) {
    if (auto* item = qobject_cast<QQuickItem*>(at)) return item;
  }
  return nullptr;
}

}  // namespace

MotionContext::MotionContext(QObject* owner) : QObject(owner), _item(itemOf(owner)) {
  if (_item)
    new AncestorWatch(
        _item, [this] { resolve(); }, this);
  resolve();
}

MotionContext* MotionContext::qmlAttachedProperties(QObject* object) {
  return new MotionContext(object);
}

bool MotionContext::reducedAt(const QQuickItem* item) {
  if (const auto* media = halcy::HalcyMediaScope::maybeOf(item)) return media->disableAnimations();
  return MotionPolicy::process().reduced();
}

void MotionContext::resolve() {
  auto* media = halcy::HalcyMediaScope::maybeOf(_item.data());
  if (media != _media.data() || !_mediaChanged) {
    disconnect(_mediaChanged);
    _media = media;
    if (media) {
      _mediaChanged = connect(media, &halcy::HalcyMediaScope::changed, this, &MotionContext::read);
    } else {
      _mediaChanged = connect(&MotionPolicy::process(), &MotionPolicy::reducedChanged, this,
                              &MotionContext::read);
    }
  }
  read();
}

void MotionContext::read() {
  auto* media = qobject_cast<halcy::HalcyMediaScope*>(_media.data());
  const bool reduced = media ? media->disableAnimations() : MotionPolicy::process().reduced();
  if (reduced == _reduced) return;
  _reduced = reduced;
  Q_EMIT reducedChanged();
}

}  // namespace lyrette

#include "core/widgets/media/media_gesture_item.h"

#include "core/widgets/media/open_in_access.h"
#include "halcy/semantics/item_faces.h"

#include <QCoreApplication>

namespace lyrette {

namespace {

// The Menu key chooses, as Shift+Return does.
class MediaGestureAccess final : public OpenInAccess {
 public:
  explicit MediaGestureAccess(MediaGestureItem* gesture)
      : OpenInAccess(gesture, QStringLiteral("Menu")) {}
};

void installMediaGestureAccess() {
  halcy::halcyInstallFace<MediaGestureItem, MediaGestureAccess>();
}

}  // namespace

MediaGestureItem::MediaGestureItem(QQuickItem* parent) : QQuickItem(parent) {
  installMediaGestureAccess();
}

// Installed before any window exists: an item's accessible face is made once and kept.
Q_COREAPP_STARTUP_FUNCTION(installMediaGestureAccess)

}  // namespace lyrette

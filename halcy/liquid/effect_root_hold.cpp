#include "halcy/liquid/effect_root_hold.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QQuickItem>
#include <QQuickWindow>

#include <unordered_map>

namespace halcy {

namespace {

// About a second of animation: a menu's layer made at its open captures only once its body
// turns to glass, at the end of the fusion.
constexpr int kFramesKept = 60;

struct Held {
  int holds = 0;
  int framesLeft = 0;
  QMetaObject::Connection gone;
  QMetaObject::Connection waiting;
};

// Items of the GUI thread only, as their scene-graph state is.
std::unordered_map<QQuickItem*, Held>& held() {
  static std::unordered_map<QQuickItem*, Held> items;
  return items;
}

void letGo(QQuickItem* item) {
  const auto found = held().find(item);
  if (found == held().end() || found->second.holds > 0) return;
  QObject::disconnect(found->second.gone);
  QObject::disconnect(found->second.waiting);
  held().erase(found);
  QQuickItemPrivate::get(item)->derefFromEffectItem(false);
}

}  // namespace

void halcyHoldEffectRoot(QQuickItem* item) {
  const auto [found, added] = held().try_emplace(item);
  Held& entry = found->second;
  ++entry.holds;
  QObject::disconnect(entry.waiting);
  entry.waiting = {};
  if (!added) return;
  // A destroyed item takes its reference with it.
  entry.gone = QObject::connect(item, &QObject::destroyed, [item] { held().erase(item); });
  QQuickItemPrivate::get(item)->refFromEffectItem(false);
}

void halcyReleaseEffectRoot(QQuickItem* item) {
  const auto found = held().find(item);
  if (found == held().end() || --found->second.holds > 0) return;
  QQuickWindow* window = item->window();
  if (!window) return letGo(item);
  Held& entry = found->second;
  entry.framesLeft = kFramesKept;
  entry.waiting = QObject::connect(window, &QQuickWindow::afterAnimating, item, [item] {
    const auto waiting = held().find(item);
    if (waiting != held().end() && --waiting->second.framesLeft <= 0) letGo(item);
  });
}

}  // namespace halcy

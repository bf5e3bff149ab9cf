#include "features/shell/navigation/window_first_content.h"

#include "halcy/live/first_content.h"

namespace lyrette {

void WindowFirstContent::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) follow(data.window);
}

void WindowFirstContent::follow(QQuickWindow* window) {
  disconnect(_watch);
  halcy::HalcyFirstContent* content = halcy::HalcyFirstContent::of(window);
  if (!content) return;
  // Once drawn it stays so: a window's first content comes once.
  if (!content->shown())
    _watch = connect(content, &halcy::HalcyFirstContent::shownChanged, this,
                     [this, content] { setShown(content->shown()); });
  setShown(_shown || content->shown());
}

void WindowFirstContent::setShown(bool shown) {
  if (shown == _shown) return;
  _shown = shown;
  Q_EMIT shownChanged();
}

}  // namespace lyrette

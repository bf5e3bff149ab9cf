#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace lyrette {

// Holds a tab space's first pages until the frame they could first show in, so that a start
// builds only the space its first frame shows. The space that shows when that frame is
// polished builds then (its pages and their rows still reach that frame); a hidden one builds
// once it shows or its window has drawn its first content (halcy::HalcyFirstContent), in a turn
// of its own. Outside a window nothing is held.
class FirstBuildGate {
 public:
  // build runs once the gate opens; the item hands on its polish and item changes.
  FirstBuildGate(QQuickItem& item, std::function<void()> build);
  ~FirstBuildGate();
  FirstBuildGate(const FirstBuildGate&) = delete;
  FirstBuildGate& operator=(const FirstBuildGate&) = delete;

  // Whether the pages may be built now; when not, build runs once they may.
  bool open();
  // Whether the first pages are still to come.
  bool pending() const { return !_open; }
  void polished();
  void itemChanged(QQuickItem::ItemChange change, const QQuickItem::ItemChangeData& data);

 private:
  void wait(QQuickWindow* window);
  void release();

  QQuickItem& _item;
  std::function<void()> _build;
  bool _open = false;
  // The frame the gate waits for has been polished.
  bool _polished = false;
  QPointer<QQuickWindow> _window;
  // The context of the wait for the window's first content.
  std::unique_ptr<QObject> _waiting;
};

}  // namespace lyrette

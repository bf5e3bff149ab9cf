#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QRectF>

class QQuickItem;

namespace lyrette {

// What floats over the top and bottom edges of an item: the title strip over a screen, the tab
// bar over the spaces, a docked composer over a thread. Set on any item as FocusReveal.topInset
// and FocusReveal.bottomInset; the scrolling views inside it keep the focus clear of them.
class FocusRevealAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(double topInset READ topInset WRITE setTopInset NOTIFY changed)
  Q_PROPERTY(double bottomInset READ bottomInset WRITE setBottomInset NOTIFY changed)

 public:
  explicit FocusRevealAttached(QObject* parent) : QObject(parent) {}

  double topInset() const { return _top; }
  void setTopInset(double inset);
  double bottomInset() const { return _bottom; }
  void setBottomInset(double inset);
  // The item moved in its view while it holds the focus (rows reordered above it): revealed
  // again once its view has laid out the move. The focus's own moves need no call.
  Q_INVOKABLE void moved();

 Q_SIGNALS:
  void changed();

 private:
  double _top = 0;
  double _bottom = 0;
};

// Keeps the focus in view: whenever it moves, every scrolling view around the focused control
// (a Flickable or list view, the letter feed) scrolls just enough for the control to stand in
// its visible part with a little air, clear of the insets set on the view and the items around
// it. Nothing to set up: it follows every window of the process.
class FocusReveal : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("an attached property only")
  QML_ATTACHED(FocusRevealAttached)

 public:
  static constexpr double air = 8;

  static FocusRevealAttached* qmlAttachedProperties(QObject* object);
  // Scrolls the views around item; called on every focus move, and once more after it with
  // placed, when the feeds around it have placed what that move changed.
  static void reveal(QQuickItem* item, bool placed = false);
  // The part of the view (in scene coordinates) that shows: its box less the insets of it and
  // of the items around it.
  static QRectF visiblePart(QQuickItem* view);
  // Follows the focus of every window from now on; done once at start.
  static void follow();
};

}  // namespace lyrette

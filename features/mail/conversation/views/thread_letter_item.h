#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace lyrette {

// The root of a thread letter: the letter is one Tab stop, read as a list item by its sender,
// time and track. Its accessible face presses React while the letter can be reacted to (a
// received letter outside the self thread; the view's react()), and offers "Open in" for its
// music (the view's choose(), also Shift+Return).
class ThreadLetterItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool canReact READ canReact WRITE setCanReact NOTIFY canReactChanged)

 public:
  explicit ThreadLetterItem(QQuickItem* parent = nullptr);

  bool canReact() const { return _canReact; }
  void setCanReact(bool canReact);

 Q_SIGNALS:
  void canReactChanged();

 private:
  bool _canReact = false;
};

}  // namespace lyrette

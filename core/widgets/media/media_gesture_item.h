#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace lyrette {

// The base of the media gesture (MediaOpenGesture): its accessible face is a button whose
// press opens the item and which offers one more action, "Open in", that lets the user choose
// the platform (the view's choose()). Screen readers acting through actions reach both.
class MediaGestureItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MediaGestureItem(QQuickItem* parent = nullptr);
};

}  // namespace lyrette

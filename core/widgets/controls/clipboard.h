#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace lyrette {

// The system clipboard's plain text, for the paste helpers.
class Clipboard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE bool hasText() const;
  Q_INVOKABLE QString text() const;
  Q_INVOKABLE void setText(const QString& text) const;
};

}  // namespace lyrette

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
  // The clipboard's text cut as prefixOf does: a field takes only what it can still hold, and
  // its editor lays out no more.
  Q_INVOKABLE QString textUpTo(int length) const;
  Q_INVOKABLE void setText(const QString& text) const;
  // The first `length` UTF-16 units of text (all of it when shorter), never ending inside a
  // surrogate pair.
  Q_INVOKABLE QString prefixOf(const QString& text, int length) const;
};

}  // namespace lyrette

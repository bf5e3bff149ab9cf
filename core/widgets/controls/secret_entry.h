#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QJSEngine;
class QQmlEngine;

namespace lyrette {

// Qt Quick hands a screen reader a password editor's text in the clear (its value and its text
// interface). Once this singleton exists, every text input's accessible face reads what the
// screen shows, so a password reads as its mask.
class SecretEntry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool masked READ masked CONSTANT)

 public:
  static SecretEntry* create(QQmlEngine* engine, QJSEngine*);
  bool masked() const { return true; }

 private:
  using QObject::QObject;
};

// Idempotent; runs when the application starts (and again, harmlessly, when QML first uses the
// singleton, which also keeps this code linked into every program that shows text fields).
void installSecretEntryAccess();

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;

namespace lyrette {

// The support-mail button's press: opens a mail to the support address and, when nothing opens
// mail links and the button is still shown, copies the address with a notice.
class SupportMail : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE void write(QQuickItem* button) const;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace lyrette {

// The share-target window's host, as the window uses it: what was shared, whom the system
// suggested as its recipient, and the call that ends the window. Both answers are outside
// input; they only ever feed a composer intent.
class ShareTargetHost : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using QObject::QObject;

  // The shared text, or none.
  virtual QCoro::Task<std::optional<QString>> sharedText() = 0;
  // The suggested recipient's id ("me" means the user), or none.
  virtual QCoro::Task<std::optional<QString>> suggestedRecipient() = 0;
  // The window is done; the host closes it.
  virtual QCoro::Task<> finish() = 0;
};

}  // namespace lyrette

#pragma once

#include "features/composer/controllers/composer_scope.h"

#include <QtQml/qqmlregistration.h>

namespace lyrette {

// The conversation's own composer: addressed to the correspondent (or to the user in the self
// thread) with the recipients locked. Both values are read once, when the scope is built.
class ConversationComposerScope : public ComposerScope {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString recipientId READ recipientId WRITE setRecipientId NOTIFY recipientChanged)
  Q_PROPERTY(bool toSelf READ toSelf WRITE setToSelf NOTIFY recipientChanged)

 public:
  using ComposerScope::ComposerScope;

  QString recipientId() const { return _recipientId; }
  void setRecipientId(const QString& id);
  bool toSelf() const { return _toSelf; }
  void setToSelf(bool toSelf);

  static ComposerIntent intentFor(const QString& recipientId, bool toSelf);

 Q_SIGNALS:
  void recipientChanged();

 protected:
  void componentComplete() override;

 private:
  QString _recipientId;
  bool _toSelf = false;
};

}  // namespace lyrette

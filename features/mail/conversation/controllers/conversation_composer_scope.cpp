#include "features/mail/conversation/controllers/conversation_composer_scope.h"

#include "core/scopes/dependencies_scope.h"

namespace lyrette {

void ConversationComposerScope::setRecipientId(const QString& id) {
  if (id == _recipientId) return;
  _recipientId = id;
  Q_EMIT recipientChanged();
}

void ConversationComposerScope::setToSelf(bool toSelf) {
  if (toSelf == _toSelf) return;
  _toSelf = toSelf;
  Q_EMIT recipientChanged();
}

ComposerIntent ConversationComposerScope::intentFor(const QString& recipientId, bool toSelf) {
  ComposerIntent intent;
  intent.recipientsLocked = true;
  if (toSelf)
    intent.toSelf = true;
  else
    intent.recipientId = recipientId;
  return intent;
}

void ConversationComposerScope::componentComplete() {
  setIntent(intentFor(_recipientId, _toSelf));
  // Outside the app's tree (the gallery) there is no record to build from: no composer then.
  if (findScope<DependencyInherited>(this))
    ComposerScope::componentComplete();
  else
    QQuickItem::componentComplete();
}

}  // namespace lyrette

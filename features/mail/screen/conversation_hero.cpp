#include "features/mail/screen/conversation_hero.h"

namespace lyrette {

QString conversationHeroTag(const QString& correspondentId) {
  return QStringLiteral("correspondent-avatar-") + correspondentId;
}

}  // namespace lyrette

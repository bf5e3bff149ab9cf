#include "core/app/links/link_intake.h"

#include "core/utils/logging/logger.h"

namespace lyrette {

void LinkIntake::offerDropped(const QString& text) {
  if (text.trimmed().isEmpty()) {
    logWarning(QStringLiteral("[LinkIntake] Empty drop"));
    return;
  }
  // User text: only its length reaches the log.
  logInfo(QStringLiteral("[LinkIntake] Dropped text received: DroppedText(%1 chars)").arg(text.size()));
  if (_droppedText == text) return;
  _droppedText = text;
  Q_EMIT droppedTextChanged();
}

void LinkIntake::offerInvite(const QString& token) {
  if (token.isEmpty() || _invite == token) return;
  _invite = token;
  Q_EMIT inviteChanged();
}

std::optional<QString> LinkIntake::takeInvite() {
  if (_invite.isEmpty()) return std::nullopt;
  const QString token = std::exchange(_invite, QString());
  Q_EMIT inviteChanged();
  return token;
}

}  // namespace lyrette

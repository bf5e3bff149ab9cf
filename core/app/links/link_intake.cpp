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

}  // namespace lyrette

#include "person_display.h"

#include "core/app/l10n/app_localizations.h"

#include <QTextBoundaryFinder>

namespace lyrette {

QString PersonDisplay::initialOf(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = clusters.toNextBoundary();
  return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

QString PersonDisplay::nameOf(const CorrespondentRef& person, const AppLocalizations& texts) {
  return person.name ? *person.name : texts.personDeleted();
}

QString PersonDisplay::name(const QVariant& name, QObject* texts) const {
  if (name.isValid() && !name.isNull()) return name.toString();
  return texts ? texts->property("personDeleted").toString() : QString();
}

}  // namespace lyrette

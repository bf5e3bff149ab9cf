/*
 * Composes the text of a misuse error and sends reports to one process-wide reporter, or to Qt's
 * log while none is installed.
 */
#include "halcy/errors/halcy_error.h"

#include <QDebug>

namespace halcy {

namespace {

// The function-local static is built on first use, so it works even from another file's static
// initialisation.
std::function<void(const HalcyError&, const QString&)>& reporter() {
  static std::function<void(const HalcyError&, const QString&)> installed;
  return installed;
}

}  // namespace

HalcyError::HalcyError(QString summary, QString description, QString hint)
    : std::logic_error(summary.toStdString()),
      _summary(std::move(summary)),
      _description(std::move(description)),
      _hint(std::move(hint)) {}

QString HalcyError::text() const {
  QStringList lines{_summary};
  if (!_description.isEmpty()) lines << _description;
  if (!_hint.isEmpty()) lines << _hint;
  return lines.join(QLatin1Char('\n'));
}

void halcyReportError(const HalcyError& error, const QString& context, HalcyReportLevel level) {
  // An installed reporter replaces the log entirely and is not told the level.
  if (reporter()) return reporter()(error, context);
  if (level == HalcyReportLevel::info) {
    qInfo().noquote() << "[Halcy]" << context << "|" << error.text();
  } else {
    qCritical().noquote() << "[Halcy]" << context << "|" << error.text();
  }
}

// Installing an empty function brings the Qt log back.
void setHalcyErrorReporter(std::function<void(const HalcyError&, const QString&)> installed) {
  reporter() = std::move(installed);
}

}  // namespace halcy

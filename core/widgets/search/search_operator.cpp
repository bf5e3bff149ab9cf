#include "core/widgets/search/search_operator.h"

#include "core/l10n/app_localizations.h"

#include <QStringList>

namespace lyrette::SearchOperators {

const QString& namePattern() {
  static const QString pattern = [] {
    QStringList names;
    for (const auto name : EnumNames<SearchOperator>::names)
      names << QString::fromLatin1(name.data(), qsizetype(name.size()));
    return names.join(QLatin1Char('|'));
  }();
  return pattern;
}

QString localizedLabel(SearchOperator op, const AppLocalizations& texts) {
  switch (op) {
    case SearchOperator::from:
      return texts.searchOperatorFrom();
    case SearchOperator::artist:
      return texts.searchOperatorArtist();
    case SearchOperator::vibe:
      return texts.searchOperatorVibe();
    case SearchOperator::status:
      return texts.searchOperatorStatus();
  }
  return {};
}

}  // namespace lyrette::SearchOperators

#include "features/library/data/search_operator.h"

#include <QStringList>

namespace lyrette {

const QString& searchOperatorNamePattern() {
  static const QString pattern = [] {
    QStringList names;
    for (const SearchOperator op : enumValues<SearchOperator>()) names << enumNameText(op);
    return names.join(u'|');
  }();
  return pattern;
}

}  // namespace lyrette

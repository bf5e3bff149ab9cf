#include "core/utils/fuzzy_match.h"

namespace lyrette {

QString FuzzyMatch::fold(const QString& text) {
  // QString::toLower uses the Unicode default mapping, independent of the current locale.
  QString folded = text.toLower();
  folded.replace(QChar(0x0451), QChar(0x0435));  // ё → е
  return folded;
}

}  // namespace lyrette

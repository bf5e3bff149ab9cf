#include "person_display.h"

#include "core/l10n/app_localizations.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace lyrette {

namespace {
// An initial is one character as drawn: its base and a few marks or joined parts (a family
// emoji has seven). A cluster of ten thousand marks took 149 ms a frame to draw.
constexpr int maxInitialCodePoints = 8;
// Room for that many code points, each possibly a surrogate pair.
constexpr qsizetype initialWindow = 2 * maxInitialCodePoints;

// Draws nothing of its own where an initial stands: white space, bidi controls, joiners.
bool isBlank(char32_t c) {
  return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format;
}

char32_t codePointAt(QStringView text, qsizetype at) {
  const QChar c = text[at];
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
    return QChar::surrogateToUcs4(c, text[at + 1]);
  }
  return c.unicode();
}
}  // namespace

QString PersonDisplay::initialOf(const QString& name) {
  qsizetype start = 0;
  while (start < name.size()) {
    const char32_t c = codePointAt(name, start);
    if (!isBlank(c)) break;
    start += QChar::requiresSurrogates(c) ? 2 : 1;
  }
  if (start == name.size()) return QStringLiteral("?");
  const QString window = name.mid(start, initialWindow);
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, window);
  qsizetype end = clusters.toNextBoundary();
  if (end <= 0) end = window.size();
  qsizetype at = 0;
  for (int kept = 0; at < end && kept < maxInitialCodePoints; ++kept) {
    at += QChar::requiresSurrogates(codePointAt(window, at)) ? 2 : 1;
  }
  end = std::min(at, end);
  // A joiner left at the cut would join nothing.
  while (end > 1 && isBlank(window[end - 1].unicode())) --end;
  return window.left(end).toUpper();
}

QString PersonDisplay::nameOf(const CorrespondentRef& person, const AppLocalizations& texts) {
  return person.name ? *person.name : texts.personDeleted();
}

QString PersonDisplay::name(const QVariant& name, QObject* texts) const {
  if (name.isValid() && !name.isNull()) return name.toString();
  return texts ? texts->property("personDeleted").toString() : QString();
}

}  // namespace lyrette

#include "features/library/data/library_search_query.h"

#include <QRegularExpression>

#include "core/widgets/search/search_operator.h"

namespace lyrette {

namespace {

// No word boundary before the name: "xfrom:ab" holds the operator "from:ab".
const QRegularExpression& operatorRegex() {
  static const QRegularExpression regex(
      QStringLiteral("(") + SearchOperators::namePattern() +
          QStringLiteral(R"re():(?:"([^"]+)"|(\S+)))re"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return regex;
}

}  // namespace

std::optional<LibraryListenFilter> libraryListenFilterFromName(const QString& word) {
  const QString lower = word.toLower();
  if (lower == u"fresh" || lower == u"new") return LibraryListenFilter::fresh;
  if (lower == u"noreaction" || lower == u"opened") return LibraryListenFilter::noReaction;
  if (lower == u"reacted") return LibraryListenFilter::reacted;
  return std::nullopt;
}

ParsedLibraryQuery LibrarySearchQueryParser::parse(const QString& text) {
  ParsedLibraryQuery parsed;
  if (text.isEmpty()) return parsed;
  QString freeText;
  qsizetype copiedUpTo = 0;
  auto matches = operatorRegex().globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    freeText += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
    copiedUpTo = match.capturedEnd();
    const QString value = match.hasCaptured(2) ? match.captured(2) : match.captured(3);
    if (value.isEmpty()) continue;
    const auto op = byToken<SearchOperator>(match.captured(1).toLower());
    if (!op) continue;
    switch (*op) {
      case SearchOperator::from:
        parsed.from << value;
        break;
      case SearchOperator::artist:
        parsed.artist << value;
        break;
      case SearchOperator::vibe:
        parsed.vibe << value;
        break;
      case SearchOperator::status:
        if (const auto status = libraryListenFilterFromName(value)) parsed.status = status;
        break;
    }
  }
  freeText += QStringView(text).mid(copiedUpTo);
  const QString trimmed = freeText.trimmed();
  if (!trimmed.isEmpty()) parsed.text = trimmed;
  return parsed;
}

LibrarySearchFilters ParsedLibraryQuery::toFilters(const QList<LibrarySearchPick>& picks,
                                                   const VibeResolver& resolveVibes) const {
  LibrarySearchFilters filters;
  QStringList words;
  if (text) words << *text;
  for (const QString& value : from) words << (value.startsWith(u'@') ? value.mid(1) : value);
  const QString q = words.join(u' ').trimmed();
  if (!q.isEmpty()) filters.q = q;

  filters.artist = artist;
  for (const QString& word : vibe) {
    if (resolveVibes) filters.vibe << resolveVibes(word);
  }
  for (const LibrarySearchPick& pick : picks) {
    if (pick.person) filters.from << pick.person->id;
    if (pick.artist) filters.artist << *pick.artist;
    if (pick.vibe) filters.vibe << *pick.vibe;
    if (pick.status && !filters.status) filters.status = pick.status;
  }
  if (!filters.status) filters.status = status;
  return filters;
}

}  // namespace lyrette

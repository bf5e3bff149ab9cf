#include "core/utils/fuzzy_match.h"

#include <QVarLengthArray>

#include <algorithm>

namespace lyrette {

namespace {

// White space as JavaScript-style "\s" knows it, plus the word separators of titles and names.
bool isSeparator(QChar c) {
  switch (c.unicode()) {
    case '-': case '_': case '.': case ',': case '/': case '(': case ')':
    case 0xFEFF:
      return true;
    case 0x85:  // NEL is no "\s"
      return false;
    default:
      return c.isSpace();
  }
}

}  // namespace

QString FuzzyMatch::fold(QStringView text) {
  QString folded = text.toString().toLower();
  folded.replace(QChar(0x0451), QChar(0x0435));  // ё → е
  return folded;
}

QStringList FuzzyMatch::split(QStringView text) {
  const QString folded = fold(text);
  QStringList words;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= folded.size(); ++i) {
    const bool separator = i == folded.size() || isSeparator(folded[i]);
    if (separator) {
      if (start >= 0) words << folded.mid(start, i - start);
      start = -1;
    } else if (start < 0) {
      start = i;
    }
  }
  return words;
}

int FuzzyMatch::distance(QStringView a, QStringView b, int max) {
  const qsizetype la = a.size();
  const qsizetype lb = b.size();
  if (std::abs(la - lb) > max) return max + 1;

  // Three reused rows: the one before the previous (for transpositions), the previous, the current.
  QVarLengthArray<int, 3 * 64> rows(3 * (lb + 1));
  int* before = rows.data();
  int* previous = before + (lb + 1);
  int* current = previous + (lb + 1);
  for (qsizetype j = 0; j <= lb; ++j) previous[j] = int(j);
  for (qsizetype i = 1; i <= la; ++i) {
    current[0] = int(i);
    int rowMin = current[0];
    for (qsizetype j = 1; j <= lb; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int value = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        value = std::min(value, before[j - 2] + 1);
      }
      current[j] = value;
      rowMin = std::min(rowMin, value);
    }
    if (rowMin > max) return max + 1;
    int* recycled = before;
    before = previous;
    previous = current;
    current = recycled;
  }
  return previous[lb];
}

bool FuzzyMatch::word(QStringView query, QStringView text) {
  if (query.isEmpty()) return true;
  if (text.contains(query)) return true;
  const qsizetype n = query.size();
  const int tolerance = n <= 3 ? 0 : n <= 7 ? 1 : 2;
  if (tolerance == 0) return false;
  // A typo is forgiven only against the beginning of the text word.
  for (qsizetype i = n - tolerance; i <= n + tolerance; ++i) {
    if (i <= 0 || i > text.size()) continue;
    if (distance(query, text.left(i), tolerance) <= tolerance) return true;
  }
  return false;
}

bool FuzzyMatch::words(QStringView query, QStringView text) {
  const QStringList queryWords = split(query);
  if (queryWords.isEmpty()) return true;
  const QStringList textWords = split(text);
  return std::all_of(queryWords.begin(), queryWords.end(), [&](const QString& q) {
    return std::any_of(textWords.begin(), textWords.end(),
                       [&](const QString& w) { return word(q, w); });
  });
}

bool FuzzyMatch::person(QStringView query, QStringView name, QStringView handle) {
  return PersonQuery(query).matches(name, handle);
}

PersonQuery::PersonQuery(QStringView query) {
  QStringView trimmed = query.trimmed();
  if (trimmed.startsWith(QLatin1Char('@'))) trimmed = trimmed.mid(1);
  _words = FuzzyMatch::split(trimmed);
}

bool PersonQuery::matches(QStringView name, QStringView handle) const {
  if (_words.isEmpty()) return true;
  // A query word holds no separator, so it lies within one word of the name or the handle
  // exactly when it lies in their folded text: only a miss splits them to look for a typo.
  const QString foldedName = FuzzyMatch::fold(name);
  const QString foldedHandle = FuzzyMatch::fold(handle);
  QStringList words;
  bool split = false;
  for (const QString& query : _words) {
    if (foldedName.contains(query) || foldedHandle.contains(query)) continue;
    // Short words forgive no typo.
    if (query.size() <= 3) return false;
    if (!split) {
      words = FuzzyMatch::split(foldedName) + FuzzyMatch::split(foldedHandle);
      split = true;
    }
    if (std::none_of(words.begin(), words.end(),
                     [&](const QString& word) { return FuzzyMatch::word(query, word); })) {
      return false;
    }
  }
  return true;
}

}  // namespace lyrette

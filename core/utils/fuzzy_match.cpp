#include "core/utils/fuzzy_match.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace lyrette {

namespace {

// White space as JavaScript-style "\s" knows it, plus the word separators of titles and names.
bool isSeparator(QChar c) {
  switch (c.unicode()) {
    case '-':
    case '_':
    case '.':
    case ',':
    case '/':
    case '(':
    case ')':
    case 0xFEFF:
      return true;
    case 0x85:  // NEL is no "\s"
      return false;
    default:
      return c.isSpace();
  }
}

// Whether text is ASCII, and if so whether it holds an upper-case letter.
struct AsciiScan {
  bool ascii = true;
  bool upper = false;
};

AsciiScan scanAscii(QStringView text) {
  AsciiScan scan;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x80) return {false, false};
    if (u >= 'A' && u <= 'Z') scan.upper = true;
  }
  return scan;
}

// Names and handles are mostly ASCII: lowered without the Unicode tables.
QString asciiLower(QStringView text) {
  QString lowered(text.size(), Qt::Uninitialized);
  QChar* out = lowered.data();
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
  }
  return lowered;
}

QString unicodeFold(QString text) {
  QString folded = std::move(text).toLower();
  folded.replace(QChar(0x0451), QChar(0x0435));  // ё → е
  return folded;
}

}  // namespace

QString FuzzyMatch::fold(QStringView text) {
  const AsciiScan scan = scanAscii(text);
  if (!scan.ascii) return unicodeFold(text.toString());
  return scan.upper ? asciiLower(text) : text.toString();
}

QString FuzzyMatch::fold(const QString& text) {
  const AsciiScan scan = scanAscii(text);
  if (!scan.ascii) return unicodeFold(text);
  return scan.upper ? asciiLower(text) : text;
}

namespace {

// Calls each(word) for the words of a folded text, as split() finds them, until it is true.
template <typename Each>
bool anyWordOf(QStringView folded, Each each) {
  qsizetype start = -1;
  for (qsizetype i = 0; i <= folded.size(); ++i) {
    const bool separator = i == folded.size() || isSeparator(folded[i]);
    if (separator) {
      if (start >= 0 && each(folded.sliced(start, i - start))) return true;
      start = -1;
    } else if (start < 0) {
      start = i;
    }
  }
  return false;
}

// The bucket of a unit among 64: Latin letters and digits each their own (names and handles
// are mostly made of them), the rest shared. A bucket shared only makes fewer units missing.
int bucketOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'a' && u <= 'z') return u - 'a';
  if (u >= 'A' && u <= 'Z') return u - 'A';
  if (u >= '0' && u <= '9') return 26 + (u - '0');
  if (u < 0x80) return 36 + u % 4;
  return 40 + u % 24;
}

quint64 bitOf(QChar c) {
  return quint64(1) << bucketOf(c);
}

// Whether text's first units may be within tolerance edits of query, by what they hold: an edit
// brings at most one missing unit, so more units of query missing from them than that rule it
// out without aligning. Units are counted in buckets: a bucket shared only makes fewer missing.
bool mayBeWithin(QStringView query, QStringView text, int tolerance) {
  const QStringView window = text.first(std::min(text.size(), query.size() + tolerance));
  // Units whose bucket the window lacks altogether first: most words are ruled out by them.
  quint64 present = 0;
  for (const QChar c : window) present |= bitOf(c);
  int absent = 0;
  for (const QChar c : query) {
    if ((present & bitOf(c)) == 0 && ++absent > tolerance) return false;
  }
  int held[64] = {};
  for (const QChar c : window) ++held[bucketOf(c)];
  int missing = 0;
  for (const QChar c : query) {
    int& count = held[bucketOf(c)];
    if (count > 0) {
      --count;
    } else if (++missing > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace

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
  if (FuzzyMatch::holds(text, query)) return true;
  const qsizetype n = query.size();
  const int tolerance = FuzzyMatch::tolerance(n);
  if (tolerance == 0) return false;
  // No beginning of the text word is long enough to be near.
  if (text.size() < n - tolerance) return false;
  if (!mayBeWithin(query, text, tolerance)) return false;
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
  _units.reserve(_words.size());
  for (const QString& word : _words) _units << FuzzyMatch::unitsOf(word);
}

bool PersonQuery::matches(QStringView name, QStringView handle) const {
  if (_words.isEmpty()) return true;
  return matchesFolded(FuzzyMatch::fold(name), FuzzyMatch::fold(handle));
}

quint64 FuzzyMatch::unitsOf(QStringView text) {
  quint64 units = 0;
  for (const QChar c : text) units |= bitOf(c);
  return units;
}

bool PersonQuery::matchesFolded(QStringView name, QStringView handle) const {
  return matchesFolded(name, handle, FuzzyMatch::unitsOf(name) | FuzzyMatch::unitsOf(handle));
}

bool PersonQuery::matchesFolded(QStringView name, QStringView handle, quint64 units) const {
  // A query word holds no separator, so it lies within one word of the name or the handle
  // exactly when it lies in their folded text: only a miss looks at their words for a typo.
  for (qsizetype at = 0; at < _words.size(); ++at) {
    const QString& query = _words[at];
    if ((_units[at] & ~units) == 0 &&
        (FuzzyMatch::holds(name, query) || FuzzyMatch::holds(handle, query)))
      continue;
    // Short words forgive no typo.
    if (query.size() <= 3) return false;
    int missing = 0;
    for (const QChar c : query) missing += (units & bitOf(c)) == 0;
    // Each typo brings at most one missing unit.
    if (missing > FuzzyMatch::tolerance(query.size())) return false;
    const auto near = [&query](QStringView word) { return FuzzyMatch::word(query, word); };
    if (!anyWordOf(name, near) && !anyWordOf(handle, near)) return false;
  }
  return true;
}

bool PersonQuery::narrows(const PersonQuery& wider) const {
  // A longer word found as it is holds the shorter one; one found with typos has, at the
  // shorter one's end, an alignment as cheap with a beginning of the same text word, which the
  // shorter one forgives when its tolerance is the same.
  return std::all_of(wider._words.begin(), wider._words.end(), [this](const QString& shorter) {
    return std::any_of(_words.begin(), _words.end(), [&shorter](const QString& word) {
      return word.startsWith(shorter) &&
             FuzzyMatch::tolerance(word.size()) == FuzzyMatch::tolerance(shorter.size());
    });
  });
}

}  // namespace lyrette

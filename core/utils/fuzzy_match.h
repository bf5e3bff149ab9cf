#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lyrette {

// Typo-tolerant word matching for every search box and suggestion list. Every word of the query
// must match some word of the text, in any order: as a substring, or within a small edit distance
// of the beginning of the word (none for words of up to 3 UTF-16 units, 1 up to 7, then 2).
class FuzzyMatch {
 public:
  // Language-independent lower case, with "ё" read as "е". A text that is already folded is
  // shared rather than copied.
  static QString fold(QStringView text);
  static QString fold(const QString& text);
  static bool words(QStringView query, QStringView text);
  // The query (trimmed, one leading "@" dropped) against the name and the handle together.
  static bool person(QStringView query, QStringView name, QStringView handle);

  // The folded words of a text, split on white space and - _ . , / ( ).
  static QStringList split(QStringView text);
  // One folded query word against one folded text word.
  static bool word(QStringView query, QStringView text);
  // Whether word lies in text as it is. Names and words are short: a plain walk beats a general
  // search, and inline it costs a list of people no call a person.
  static bool holds(QStringView text, QStringView word) {
    const qsizetype n = word.size();
    if (n == 0) return true;
    const char16_t* const t = text.utf16();
    const char16_t* const w = word.utf16();
    for (qsizetype at = 0; at + n <= text.size(); ++at) {
      if (t[at] != w[0]) continue;
      qsizetype i = 1;
      while (i < n && t[at + i] == w[i]) ++i;
      if (i == n) return true;
    }
    return false;
  }
  // The typos forgiven to a query word of length units.
  static int tolerance(qsizetype length) { return length <= 3 ? 0 : length <= 7 ? 1 : 2; }
  // The units a text holds, as one bit per bucket of units: a word with units missing from it
  // cannot lie in the text, and one with more missing than it forgives cannot be near it.
  static quint64 unitsOf(QStringView text);
  // Optimal string alignment distance per UTF-16 unit; any result above max means "too far"
  // (the computation stops as soon as that is certain).
  static int distance(QStringView a, QStringView b, int max);
};

// One query for person(), split once and matched against many people.
class PersonQuery {
 public:
  explicit PersonQuery(QStringView query);
  bool matches(QStringView name, QStringView handle) const;
  // The same against a name and a handle already folded (FuzzyMatch::fold).
  bool matchesFolded(QStringView name, QStringView handle) const;
  // The same with the units of both (FuzzyMatch::unitsOf): most people are ruled out by them.
  bool matchesFolded(QStringView name, QStringView handle, quint64 units) const;
  // Whether each word lies as it is in a folded text with these units (FuzzyMatch::unitsOf), the
  // common case, which needs no typo: a name and its handle side by side with a separator
  // between. False says only that matchesFolded must look for typos.
  bool holdsFolded(QStringView folded, quint64 units) const {
    for (qsizetype at = 0; at < _words.size(); ++at) {
      if ((_units[at] & ~units) != 0 || !FuzzyMatch::holds(folded, _words[at])) return false;
    }
    return true;
  }
  // Whether everyone this query matches is matched by wider too: each word of wider begins a
  // word of this one that forgives as many typos. A query typed on from wider then needs to
  // look only among wider's matches.
  bool narrows(const PersonQuery& wider) const;
  bool isEmpty() const { return _words.isEmpty(); }
  bool operator==(const PersonQuery&) const = default;

 private:
  QStringList _words;
  QList<quint64> _units;  // FuzzyMatch::unitsOf each word
};

}  // namespace lyrette

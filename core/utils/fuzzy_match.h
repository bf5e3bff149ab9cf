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
  // Language-independent lower case, with "ё" read as "е".
  static QString fold(QStringView text);
  static bool words(QStringView query, QStringView text);
  // The query (trimmed, one leading "@" dropped) against the name and the handle together.
  static bool person(QStringView query, QStringView name, QStringView handle);

  // The folded words of a text, split on white space and - _ . , / ( ).
  static QStringList split(QStringView text);
  // One folded query word against one folded text word.
  static bool word(QStringView query, QStringView text);
  // Optimal string alignment distance per UTF-16 unit; any result above max means "too far"
  // (the computation stops as soon as that is certain).
  static int distance(QStringView a, QStringView b, int max);
};

// One query for person(), split once and matched against many people.
class PersonQuery {
 public:
  explicit PersonQuery(QStringView query);
  bool matches(QStringView name, QStringView handle) const;

 private:
  QStringList _words;
};

}  // namespace lyrette

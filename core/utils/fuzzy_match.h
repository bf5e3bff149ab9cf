#pragma once

#include <QString>

namespace lyrette {

// Typo-tolerant matching of search words.
class FuzzyMatch {
 public:
  // Language-independent lower case with "ё" read as "е", so that either spelling finds the other.
  static QString fold(const QString& text);
};

}  // namespace lyrette

#include "core/data/models/profile_rules.h"

#include <QRegularExpression>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace lyrette::ProfileRules {

namespace {

// Extended grapheme clusters as ICU counts them (emoji ZWJ sequences and flags are one each).
int graphemeClusters(const QString& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !breaks) return static_cast<int>(text.toUcs4().size());
  const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()),
                                   static_cast<int32_t>(text.size()));
  breaks->setText(unicode);
  int clusters = 0;
  breaks->first();
  while (breaks->next() != icu::BreakIterator::DONE) ++clusters;
  return clusters;
}

}  // namespace

QString normalizeUsername(const QString& text) {
  return text.trimmed().toLower();
}

std::optional<ProfileFieldIssue> checkUsername(const QString& username) {
  // \z, not $: $ also matches before a final line break.
  static const QRegularExpression alphabet(QStringLiteral("\\A[a-z0-9._]+\\z"));
  if (username.size() < 4) return ProfileFieldIssue::tooShort;
  if (username.size() > 12) return ProfileFieldIssue::tooLong;
  if (!alphabet.match(username).hasMatch()) return ProfileFieldIssue::characters;
  return std::nullopt;
}

std::optional<ProfileFieldIssue> checkName(const QString& name) {
  const int clusters = graphemeClusters(name);
  if (clusters < 2) return ProfileFieldIssue::tooShort;
  if (clusters > 32 || name.toUcs4().size() > 64) return ProfileFieldIssue::tooLong;
  return std::nullopt;
}

}  // namespace lyrette::ProfileRules

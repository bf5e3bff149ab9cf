#include "features/composer/data/composer_intent.h"

#include <QRegularExpression>

namespace lyrette {

namespace {

// White space in the Unicode sense, so a link ends at a no-break space as well.
const QRegularExpression& linkPattern() {
  static const QRegularExpression pattern(QStringLiteral("https?://\\S+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

const QRegularExpression& linkTrailPattern() {
  static const QRegularExpression pattern(QStringLiteral("[.,;:!?)\\]}\\x{00BB}\"']+\\z"));
  return pattern;
}

// PCRE finds nothing at all in text that is not valid UTF-16; a lone surrogate ends a link
// as white space does (one code unit for one, so the rest stays where it was).
QString withLoneSurrogatesAsSpaces(QStringView text) {
  QString clean = text.toString();
  for (qsizetype i = 0; i < clean.size(); ++i) {
    const QChar c = clean.at(i);
    if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      clean[i] = QLatin1Char(' ');
    }
  }
  return clean;
}

std::optional<QString> firstLink(const QString& text) {
  const QStringList links = ComposerIntent::linksIn(text);
  if (links.isEmpty()) return std::nullopt;
  return links.first();
}

}  // namespace

QStringList ComposerIntent::linksIn(QStringView text) {
  // Every link holds "://": most texts (each keystroke of a note) need no pattern at all.
  if (!text.contains(QLatin1StringView("://"))) return {};
  QStringList links;
  const QString valid = text.isValidUtf16() ? QString() : withLoneSurrogatesAsSpaces(text);
  auto matches = linkPattern().globalMatch(valid.isNull() ? text : QStringView(valid));
  while (matches.hasNext()) {
    QString link = matches.next().captured();
    link.remove(linkTrailPattern());
    links << link;
  }
  return links;
}

ComposerIntent ComposerIntent::brought(const QString& text) {
  return ComposerIntent{.url = firstLink(text)};
}

ComposerIntent ComposerIntent::fromClipboardText(const std::optional<QString>& text) {
  const auto link = text ? firstLink(*text) : std::nullopt;
  if (!link) return ComposerIntent{};
  return ComposerIntent{.url = link, .fromClipboard = true};
}

ComposerIntent ComposerIntent::sharedText(const QString& text,
                                          const std::optional<QString>& recipientId) {
  const bool self = recipientId == QStringLiteral("me");
  return ComposerIntent{.url = firstLink(text),
                        .recipientId = self ? std::nullopt : recipientId,
                        .toSelf = self,
                        .shared = true};
}

}  // namespace lyrette

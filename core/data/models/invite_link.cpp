#include "core/data/models/invite_link.h"

#include "core/utils/build_info.h"

#include <QRegularExpression>
#include <QStringList>

namespace lyrette {

namespace {

bool isToken(const QString& candidate) {
  // "\z", not "$": "$" also matches before a final line break.
  static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9-]{1,64}\\z"));
  return pattern.match(candidate).hasMatch();
}

// Quotes that may wrap a link in prose, on either side.
constexpr QStringView quotes = u"\"'\u00AB\u00BB\u201C\u201D\u201E\u2018\u2019";

bool isLeadingJunk(QChar c) {
  return c.isSpace() || quotes.contains(c) || QStringView(u"(<[").contains(c);
}
bool isTrailingJunk(QChar c) {
  return c.isSpace() || quotes.contains(c) || QStringView(u".,;:!?)>]").contains(c);
}

QString siteHost() {
  return QString::fromUtf8(BuildInfo::siteHost);
}

}  // namespace

std::optional<InviteLink> InviteLink::fromToken(const QString& token) {
  if (!isToken(token)) return std::nullopt;
  return InviteLink(token);
}

std::optional<InviteLink> InviteLink::parse(const QUrl& uri) {
  if (!uri.isValid()) return std::nullopt;
  // QUrl keeps the scheme and host in lower case; path segments stay as written.
  const QString scheme = uri.scheme().toLower();
  QStringList segments;
  // Split while "%2F" is still a character of a segment, then decode each segment.
  QStringList path = uri.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (QString& segment : path) segment = QUrl::fromPercentEncoding(segment.toUtf8());
  if (scheme == QLatin1String("lyrette")) {
    segments << uri.host().toLower() << path;
  } else if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) {
    segments = path;
  } else {
    return std::nullopt;
  }
  for (qsizetype i = 0; i < segments.size(); ++i) {
    if (segments[i] != QLatin1String("i") && segments[i] != QLatin1String("invite")) continue;
    // Only the first marker counts, so a bad token is never rescued by a later one.
    if (i + 1 >= segments.size()) return std::nullopt;
    return fromToken(segments[i + 1]);
  }
  return std::nullopt;
}

std::optional<InviteLink> InviteLink::parseText(const QString& text) {
  const QString host = siteHost();
  const QString bareHost = host + QLatin1Char('/');
  const QString wwwHost = QStringLiteral("www.") + bareHost;
  const QStringView all(text);
  qsizetype at = 0;
  while (at < all.size()) {
    while (at < all.size() && all[at].isSpace()) ++at;
    qsizetype wordEnd = at;
    while (wordEnd < all.size() && !all[wordEnd].isSpace()) ++wordEnd;
    QStringView piece = all.mid(at, wordEnd - at);
    at = wordEnd;
    // A word longer than any link, or one that neither names a scheme nor starts with the
    // product's host, is no link: most of a long text is passed over without a parse.
    if (piece.size() > maxLinkLength) continue;
    qsizetype from = 0;
    qsizetype to = piece.size();
    while (from < to && isLeadingJunk(piece[from])) ++from;
    while (to > from && isTrailingJunk(piece[to - 1])) --to;
    if (from == to) continue;
    piece = piece.mid(from, to - from);
    QString candidate;
    if (piece.startsWith(bareHost) || piece.startsWith(wwwHost)) {
      candidate = QStringLiteral("https://") + piece.toString();
    } else if (piece.contains(QLatin1Char(':'))) {
      candidate = piece.toString();
    } else {
      continue;
    }
    const QUrl uri(candidate, QUrl::StrictMode);
    if (!uri.isValid()) continue;
    if (auto link = parse(uri)) return link;
  }
  return std::nullopt;
}

QUrl InviteLink::uri() const {
  QUrl link;
  link.setScheme(QStringLiteral("https"));
  link.setHost(siteHost());
  link.setPath(QStringLiteral("/i/") + _token);
  return link;
}

QString InviteLink::toString() const {
  return QStringLiteral("InviteLink(") + _token + u')';
}

}  // namespace lyrette

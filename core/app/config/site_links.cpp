#include "core/app/config/site_links.h"

#include "core/app/config/browser_launch.h"
#include "core/app/locale/locale_controller.h"
#include "core/utils/build_info.h"
#include "core/utils/logging/logger.h"

#include <QUrlQuery>

namespace lyrette::SiteLinks {

namespace {

const QString languageKey = QStringLiteral("hl");

QUrl sitePage(const QString& path) {
  QUrl link;
  link.setScheme(QStringLiteral("https"));
  link.setHost(QString::fromUtf8(BuildInfo::siteHost));
  link.setPath(path);
  return link;
}

// Items are plain texts; they are encoded here so "&", "=", "+" or "%" in a value stay text.
QUrl withQuery(QUrl link, const QList<std::pair<QString, QString>>& items) {
  QUrlQuery query;
  for (const auto& [key, value] : items) {
    query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                       QString::fromLatin1(QUrl::toPercentEncoding(value)));
  }
  link.setQuery(query);
  return link;
}

}  // namespace

QUrl privacyPolicy() {
  return sitePage(QStringLiteral("/privacy"));
}

QUrl termsOfService() {
  return sitePage(QStringLiteral("/terms"));
}

QUrl desktopSignIn(const QString& method, const QString& intent, quint16 port,
                   const QString& state) {
  return withQuery(sitePage(QStringLiteral("/auth/desktop")),
                   {{QStringLiteral("provider"), method},
                    {QStringLiteral("intent"), intent},
                    {QStringLiteral("port"), QString::number(port)},
                    {QStringLiteral("state"), state}});
}

QUrl desktopSignInDone(const std::optional<QString>& error, const QString& languageTag) {
  QList<std::pair<QString, QString>> items;
  if (error) items.append({QStringLiteral("error"), *error});
  return inLanguage(withQuery(sitePage(QStringLiteral("/auth/done")), items), languageTag);
}

QUrl inLanguage(const QUrl& link, const QString& languageTag) {
  auto items = QUrlQuery(link).queryItems(QUrl::FullyDecoded);
  bool replaced = false;
  for (auto& [key, value] : items) {
    if (key != languageKey) continue;
    if (!replaced) {
      value = languageTag;
      replaced = true;
    }
  }
  // A repeated "hl" would let the old language win on some servers: keep only the first.
  if (replaced) {
    bool seen = false;
    items.removeIf([&seen](const auto& item) {
      if (item.first != languageKey) return false;
      return std::exchange(seen, true);
    });
  } else {
    items.append({languageKey, languageTag});
  }
  return withQuery(link, items);
}

QCoro::Task<bool> open(QUrl link, QString languageTag) {
  const QString scheme = link.scheme().toLower();
  if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
    logWarning(QStringLiteral("[SiteLinks] Not opening a %1: link").arg(scheme));
    co_return false;
  }
  co_return co_await BrowserLaunch::open(inLanguage(link, languageTag));
}

QString languageOf(const LocaleController& locale) {
  return AppLocales::languageTag(locale.spoken());
}

}  // namespace lyrette::SiteLinks

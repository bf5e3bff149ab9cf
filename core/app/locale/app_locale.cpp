#include "core/app/locale/app_locale.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/catalog_lookup.h"

#include <QRegularExpression>

namespace lyrette::AppLocales {

namespace {

struct Entry {
  AppLocale value;
  const char* name;
  const char* tag;
  const char* nativeName;
};

const Entry entries[] = {
    {AppLocale::system, "system", nullptr, nullptr},
    {AppLocale::en, "en", "en", "English"},
    {AppLocale::ru, "ru", "ru", "Русский"},
    {AppLocale::es, "es", "es", "Español"},
    {AppLocale::de, "de", "de", "Deutsch"},
    {AppLocale::fr, "fr", "fr", "Français"},
    {AppLocale::it, "it", "it", "Italiano"},
    {AppLocale::pl, "pl", "pl", "Polski"},
    {AppLocale::sr, "sr", "sr", "Српски (ћирилица)"},
    {AppLocale::srLatn, "srLatn", "sr-Latn", "Srpski (latinica)"},
    {AppLocale::uk, "uk", "uk", "Українська"},
    {AppLocale::ptBr, "ptBr", "pt-BR", "Português (Brasil)"},
    {AppLocale::ptPt, "ptPt", "pt-PT", "Português (Portugal)"},
    {AppLocale::tr, "tr", "tr", "Türkçe"},
    {AppLocale::ro, "ro", "ro", "Română"},
    {AppLocale::cs, "cs", "cs", "Čeština"},
    {AppLocale::nl, "nl", "nl", "Nederlands"},
    {AppLocale::el, "el", "el", "Ελληνικά"},
    {AppLocale::hu, "hu", "hu", "Magyar"},
    {AppLocale::bg, "bg", "bg", "Български"},
};

const Entry& entryOf(AppLocale value) {
  return entries[static_cast<int>(value)];
}

}  // namespace

const QList<AppLocale>& values() {
  static const QList<AppLocale> all = [] {
    QList<AppLocale> list;
    for (const Entry& entry : entries) list.append(entry.value);
    return list;
  }();
  return all;
}

QString name(AppLocale value) {
  return QString::fromLatin1(entryOf(value).name);
}

QString textForm(AppLocale value) {
  return QStringLiteral("AppLocale.") + name(value);
}

std::optional<QLocale> locale(AppLocale value) {
  if (!entryOf(value).tag) return std::nullopt;
  return QLocale(QString::fromLatin1(entryOf(value).tag));
}

QString languageTag(AppLocale value) {
  const char* tag = entryOf(value).tag;
  return tag ? QString::fromLatin1(tag) : name(value);
}

std::optional<QString> nativeName(AppLocale value) {
  const char* native = entryOf(value).nativeName;
  if (!native) return std::nullopt;
  return QString::fromUtf8(native);
}

AppLocale byCode(const std::optional<QString>& code) {
  if (!code) return AppLocale::system;
  for (const Entry& entry : entries) {
    if (*code == QLatin1String(entry.name)) return entry.value;
  }
  return AppLocale::system;
}

AppLocale systemOn(const QList<QLocale>& locales) {
  return systemOn(locales, AppLocalizations::supportedLocales());
}

AppLocale systemOn(const QList<QLocale>& locales, const QList<QLocale>& supported) {
  const QLocale best = l10n::resolveLocale(locales, supported);
  const QString language = QLocale::languageToCode(best.language());
  if (language == u"pt") {
    return best.territory() == QLocale::Portugal ? AppLocale::ptPt : AppLocale::ptBr;
  }
  if (language == u"sr" && best.script() == QLocale::LatinScript) return AppLocale::srLatn;
  const AppLocale value = byCode(language);
  // Every supported language has its choice; English stands in should one ever lack it.
  return value == AppLocale::system ? AppLocale::en : value;
}

AppLocale resolvedOn(AppLocale value, const QList<QLocale>& locales) {
  return value == AppLocale::system ? systemOn(locales) : value;
}

AppLocale resolvedOn(AppLocale value, const QList<QLocale>& locales,
                     const QList<QLocale>& supported) {
  return value == AppLocale::system ? systemOn(locales, supported) : value;
}

QLocale platformLocale(const QString& name) {
  // "sr_RS.UTF-8@latin": language_territory, then an encoding, then a modifier.
  static const QRegularExpression posix(QStringLiteral(
      "\\A([A-Za-z]{2,3})(?:[_-]([A-Za-z]{2}|\\d{3}))?(?:\\.[^@]*)?(?:@(\\w+))?\\z"));
  const auto match = posix.match(name);
  if (!match.hasMatch()) {
    // BCP 47 as Qt lists it; Qt writes glibc's modifier as a trailing "-latin".
    if (name.endsWith(QLatin1String("-latin"), Qt::CaseInsensitive)) {
      return platformLocale(name.chopped(6) + QStringLiteral("@latin"));
    }
    return QLocale(name);
  }
  QString tag = match.captured(1);
  if (match.captured(3).compare(QLatin1String("latin"), Qt::CaseInsensitive) == 0) {
    tag += QStringLiteral("-Latn");
  }
  if (!match.captured(2).isEmpty()) tag += u'-' + match.captured(2);
  return QLocale(tag);
}

QList<QLocale> platformPreferredLocales() {
  QList<QLocale> locales;
  // The POSIX locale first: it is the only place that keeps glibc's modifier.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty()) continue;
    if (value.contains(QLatin1String("@latin"))) locales.append(platformLocale(value));
    break;
  }
  for (const QString& name : QLocale::system().uiLanguages()) {
    locales.append(platformLocale(name));
  }
  return locales;
}

}  // namespace lyrette::AppLocales

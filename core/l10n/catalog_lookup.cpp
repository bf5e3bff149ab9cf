#include "core/l10n/catalog_lookup.h"

#include "core/l10n/catalog_base.h"

#include <stdexcept>

namespace lyrette::l10n {

namespace {

QStringList namesOf(const QList<const CatalogBase*>& catalogs) {
  QStringList names;
  for (const auto* catalog : catalogs) names.append(catalog->localeName());
  return names;
}

QString languageOf(const QLocale& locale) {
  return QLocale::languageToCode(locale.language());
}

}  // namespace

std::optional<QString> catalogLocaleNameFor(const QLocale& locale, const QStringList& available) {
  const QString language = languageOf(locale);
  if (language == u"sr" && locale.script() == QLocale::LatinScript &&
      available.contains(u"sr_Latn")) {
    return QStringLiteral("sr_Latn");
  }
  if (language == u"pt" && locale.territory() == QLocale::Portugal &&
      available.contains(u"pt_PT")) {
    return QStringLiteral("pt_PT");
  }
  if (available.contains(language)) return language;
  return std::nullopt;
}

const CatalogBase& lookupCatalog(const QLocale& locale, const QList<const CatalogBase*>& catalogs,
                                 const char* className) {
  if (const auto name = catalogLocaleNameFor(locale, namesOf(catalogs))) {
    for (const auto* catalog : catalogs) {
      if (catalog->localeName() == *name) return *catalog;
    }
  }
  const QString text = locale.bcp47Name().replace(u'-', u'_');
  throw std::invalid_argument(
      QStringLiteral("%1.delegate failed to load unsupported locale \"%2\". This is likely an "
                     "issue with the localizations generation tool. Please file an issue with a "
                     "reproducible sample and the configuration of the catalogue generator that "
                     "was used.")
          .arg(QString::fromLatin1(className), text)
          .toStdString());
}

bool supportsLanguageOf(const QLocale& locale, const QList<const CatalogBase*>& catalogs) {
  const QString language = languageOf(locale);
  for (const auto* catalog : catalogs) {
    if (catalog->localeName().section(u'_', 0, 0) == language) return true;
  }
  return false;
}

QList<QLocale> localesOf(const QList<const CatalogBase*>& catalogs) {
  QList<QLocale> locales;
  for (const auto* catalog : catalogs) locales.append(QLocale(catalog->localeName()));
  return locales;
}

QLocale resolveLocale(const QList<QLocale>& preferred, const QList<QLocale>& supported) {
  if (supported.isEmpty()) return QLocale(QLocale::English);
  using Match = bool (*)(const QLocale&, const QLocale&);
  static const Match matches[] = {
      [](const QLocale& a, const QLocale& b) {
        return a.language() == b.language() && a.script() == b.script() &&
               a.territory() == b.territory();
      },
      [](const QLocale& a, const QLocale& b) {
        return a.language() == b.language() && a.script() == b.script();
      },
      [](const QLocale& a, const QLocale& b) {
        return a.language() == b.language() && a.territory() == b.territory();
      },
      [](const QLocale& a, const QLocale& b) { return a.language() == b.language(); },
  };
  for (const QLocale& wanted : preferred) {
    for (const Match match : matches) {
      for (const QLocale& candidate : supported) {
        if (match(wanted, candidate)) return candidate;
      }
    }
  }
  return supported.first();
}

}  // namespace lyrette::l10n

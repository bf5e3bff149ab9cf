#pragma once

#include <QList>
#include <QLocale>
#include <QStringList>

#include <optional>

namespace lyrette::l10n {

class CatalogBase;

// The catalogue locale name that serves a locale among the available ones: Serbian in Latin
// script, then Portuguese of Portugal, then the language alone. Language, script and country
// are read in QLocale's canonical form, so deprecated codes ("mo", "iw") are already current.
std::optional<QString> catalogLocaleNameFor(const QLocale& locale, const QStringList& available);

// The catalogue for a locale; std::invalid_argument naming the locale when none serves it.
const CatalogBase& lookupCatalog(const QLocale& locale, const QList<const CatalogBase*>& catalogs,
                                 const char* className);

// Whether a catalogue exists for the locale's language (script and country not looked at).
bool supportsLanguageOf(const QLocale& locale, const QList<const CatalogBase*>& catalogs);

QList<QLocale> localesOf(const QList<const CatalogBase*>& catalogs);

// Picks the supported locale that best serves a list of preferred ones: for each preferred
// locale in order, an exact match, then the same language and script, then the same language
// and country, then the language alone. No match, or no preferred locale, gives the first
// supported locale.
QLocale resolveLocale(const QList<QLocale>& preferred, const QList<QLocale>& supported);

}  // namespace lyrette::l10n

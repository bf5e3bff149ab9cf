#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace lyrette {

// The app language choices, in the order the language page lists them: follow the system,
// or one of the nineteen languages.
enum class AppLocale {
  system,
  en,
  ru,
  es,
  de,
  fr,
  it,
  pl,
  sr,
  srLatn,
  uk,
  ptBr,
  ptPt,
  tr,
  ro,
  cs,
  nl,
  el,
  hu,
  bg
};

namespace AppLocales {

const QList<AppLocale>& values();

// The value's name ("srLatn"): its stored form.
QString name(AppLocale value);
// "AppLocale." followed by the name.
QString textForm(AppLocale value);
// The locale of the language; none for system.
std::optional<QLocale> locale(AppLocale value);
// "sr-Latn", "pt-BR", ...; "system" for system.
QString languageTag(AppLocale value);
// The language's own name ("Srpski (latinica)"); none for system.
std::optional<QString> nativeName(AppLocale value);

// The value whose name equals code exactly; system when absent or unknown.
AppLocale byCode(const std::optional<QString>& code);

// The language that best serves a list of platform locales among the supported locales (the
// catalogues of this build when not given); never system.
AppLocale systemOn(const QList<QLocale>& locales);
AppLocale systemOn(const QList<QLocale>& locales, const QList<QLocale>& supported);
// The value itself; system resolved with systemOn.
AppLocale resolvedOn(AppLocale value, const QList<QLocale>& locales);
AppLocale resolvedOn(AppLocale value, const QList<QLocale>& locales,
                     const QList<QLocale>& supported);

// The platform's preferred locales, first choice first. glibc's "@latin" modifier (which Qt
// drops) becomes the Latin script.
QList<QLocale> platformPreferredLocales();
// One platform locale name ("sr_RS.UTF-8@latin", "sr-latin", "pt-PT") as a locale.
QLocale platformLocale(const QString& name);

}  // namespace AppLocales

}  // namespace lyrette

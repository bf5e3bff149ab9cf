#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace lyrette {

class LocaleController;

// Links into the product web site (https, on the host the build configures).
namespace SiteLinks {

QUrl privacyPolicy();
QUrl termsOfService();
// The browser sign-in page; the language is added when the link is opened.
QUrl desktopSignIn(const QString& method, const QString& intent, quint16 port,
                   const QString& state);
// The page a browser sign-in ends on, with "error" when given, then "hl".
QUrl desktopSignInDone(const std::optional<QString>& error, const QString& languageTag);

// The link with "hl" set to the language tag: an existing "hl" is replaced where it stands,
// otherwise it is appended last; other parameters keep their order.
QUrl inLanguage(const QUrl& link, const QString& languageTag);

// Opens the link in the external browser in the given language; whether a browser took it
// (BrowserLaunch::open). Only http and https links are opened.
QCoro::Task<bool> open(QUrl link, QString languageTag);

// The language tag of the locale in use ("en", "sr-Latn", "pt-BR").
QString languageOf(const LocaleController& locale);

}  // namespace SiteLinks

}  // namespace lyrette

#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace lyrette {

class AppLocalizations;

// The one sentence the sign-in page shows for a failure of the auth controller; none for no
// error. An unknown identity-service code is never shown raw: it logs a warning and reads as
// the generic text.
std::optional<QString> authErrorText(const std::exception_ptr& error,
                                     const AppLocalizations& catalog);

// Whether a failure text names the support address, so the banner offers the support mail.
bool offersSupportMail(const QString& message);

}  // namespace lyrette

#pragma once

#include <QString>

#include <exception>

namespace lyrette {

class AppLocalizations;

// The text the token composer shows for the failure in the composer state's error.
QString composerRefusalText(const std::exception_ptr& failure, const AppLocalizations& texts);
// Whether trying the refused link again may help.
bool composerRefusalRetryable(const std::exception_ptr& failure);

}  // namespace lyrette

#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <variant>

namespace lyrette {

// A short tag for a failure that is part of ordinary operation (a refusal by the server, a
// cancelled request, network trouble, an open circuit, a time-out); none for programming
// errors, server faults and unexpected answers. The first matching kind wins.
std::optional<QString> expectedFailure(const std::exception_ptr& error);

// Whether repeating the work may succeed. Programming errors, unreadable answers and
// reader or format failures are final: a parse failure retried forever is a fault.
bool isTransientFailure(const std::exception_ptr& error);

// One line for anything that leaves the process: no query strings, no bodies, invite tokens
// shortened. Known kinds give their text; any other error is handed back as it is.
using OutwardError = std::variant<QString, std::exception_ptr>;
OutwardError outwardError(const std::exception_ptr& error);

}  // namespace lyrette

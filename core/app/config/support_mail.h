#pragma once

#include <QCoroTask>

namespace lyrette {

// Opens a new mail to the support address (configured with the build) in the system's mail
// handler, with no subject and no body; whether it was opened.
QCoro::Task<bool> openSupportMail();

}  // namespace lyrette

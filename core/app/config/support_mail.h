#pragma once

#include <QCoroTask>
#include <QString>

namespace lyrette {

// The support address configured with the build (the one place that reads it).
QString supportAddress();

// Opens a new mail to the support address (configured with the build) in the system's mail
// handler, with no subject and no body; whether it was opened.
QCoro::Task<bool> openSupportMail();

}  // namespace lyrette

#pragma once

#include <QString>

namespace lyrette::MockOrigin {

// The mock environment's origin, "https://<placeholder host>": no network resolves it, so only
// the in-process mock backend ever answers requests and files addressed to it.
QString url();

}  // namespace lyrette::MockOrigin

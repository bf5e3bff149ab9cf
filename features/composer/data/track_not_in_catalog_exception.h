#pragma once

#include "core/utils/errors/app_exception.h"

namespace lyrette {

// A recently played track that the catalog doesn't hold; never worth retrying.
class TrackNotInCatalogException : public AppException {
 public:
  TrackNotInCatalogException() : AppException(QStringLiteral("TrackNotInCatalogException")) {}
};

}  // namespace lyrette

#pragma once

#include "features/library/controllers/library_scope.h"

#include <QtQml/qqmlregistration.h>

namespace lyrette {

// A library scope for the gallery: a real library controller that never reaches a server,
// shown in the named state: "loaded", "loading", "failed", "empty", "searchEmpty", "archive"
// (grouped by day) or "suggestions" (a search with chips and offered picks).
class GalleryLibrarySample : public LibraryScope {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString sample MEMBER _sample)

 public:
  explicit GalleryLibrarySample(QQuickItem* parent = nullptr);

 protected:
  void componentComplete() override;

 private:
  QString _sample;
};

}  // namespace lyrette

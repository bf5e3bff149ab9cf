#pragma once

#include "features/auth/controllers/auth_scope.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lyrette {

class AuthStateController;

// An auth scope for the gallery: a real auth controller over a gateway that never leaves the
// process, brought into the named state: "signedOut" (idle), "busy" (a provider sign-in
// waiting for the browser), "browserFailed" (a provider sign-in for which the desktop found no
// browser) or "failed" (a disabled account, whose text names the support address).
class GalleryAuthSample : public AuthScope {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString sample MEMBER _sample)

 public:
  explicit GalleryAuthSample(QQuickItem* parent = nullptr);
  ~GalleryAuthSample() override;

 protected:
  void componentComplete() override;

 private:
  QString _sample;
  std::unique_ptr<AuthStateController> _controller;
};

}  // namespace lyrette

#pragma once

#include "features/composer/controllers/composer_scope.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QPromise>
#include <QTemporaryDir>

#include <memory>

namespace lyrette {

class PreferenceStore;

// A composer for the view gallery: a real controller over a small server of its own that never
// leaves the process, brought into the named state: "empty" (the track stage with library
// picks), "resolving", "card" (a chosen track and a note), "refused", "sending" (a letter to a
// friend on its way) or "locked" (a forwarded track to one fixed friend).
class ComposerGallerySample : public ComposerScope {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString sample MEMBER _sample)

 public:
  explicit ComposerGallerySample(QQuickItem* parent = nullptr);
  ~ComposerGallerySample() override;

 protected:
  void componentComplete() override;

 private:
  QCoro::Task<> _start();

  QString _sample;
  QTemporaryDir _dir;
  // What never answers in the sample's server; it ends the waits when the sample goes (the
  // server itself is kept by the waits).
  QPromise<void> _never;
  std::shared_ptr<PreferenceStore> _preferences;
};

}  // namespace lyrette

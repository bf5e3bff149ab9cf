#pragma once

#include "core/app/lens/track_lens_controller.h"
#include "core/app/updates/updates_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

// What the app root reads of the Dependencies record above it: the services the root's scopes
// mount, and the mock world's generation, which changes on every restart of the world so that
// the world root can build a new root against it.
class AppRootServices : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int worldGeneration READ worldGeneration NOTIFY worldGenerationChanged)
  Q_PROPERTY(lyrette::TrackLensController* trackLensController READ trackLensController NOTIFY
                 servicesChanged)
  Q_PROPERTY(lyrette::UpdatesStateController* updatesController READ updatesController NOTIFY
                 servicesChanged)

 public:
  explicit AppRootServices(QQuickItem* parent = nullptr);

  int worldGeneration() const { return _generation; }
  TrackLensController* trackLensController() const { return _trackLens; }
  UpdatesStateController* updatesController() const { return _updates; }

 Q_SIGNALS:
  void worldGenerationChanged();
  void servicesChanged();

 private:
  void resolve();

  QPointer<QQuickItem> _inherited;
  int _generation = 0;
  QPointer<TrackLensController> _trackLens;
  QPointer<UpdatesStateController> _updates;
  QMetaObject::Connection _scenario;
};

}  // namespace lyrette

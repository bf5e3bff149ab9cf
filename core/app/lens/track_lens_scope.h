#pragma once

#include "core/app/lens/track_lens_controller.h"
#include "core/scopes/scope_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <optional>

namespace lyrette {

class TrackLensController;
class TrackLensScopeAttached;

// Makes the device's track-lens override available to the views below; they follow it through
// the attached `TrackLensScope.platformOverride` (empty text for none), and the platform music is
// shown through (the override, else the profile's primary platform, which the view that mounts
// the scope hands in as `primaryPlatform`) through `TrackLensScope.platform`.
class TrackLensScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(TrackLensScopeAttached)
  Q_PROPERTY(lyrette::TrackLensController* controller READ controller WRITE setController NOTIFY
                 overrideChanged)
  // Empty for none.
  Q_PROPERTY(QString primaryPlatform READ primaryPlatformText WRITE setPrimaryPlatform NOTIFY
                 overrideChanged)

 public:
  explicit TrackLensScope(QQuickItem* parent = nullptr);

  TrackLensController* controller() const { return _controller.get(); }
  void setController(TrackLensController* controller);
  std::optional<QString> platformOverride() const;
  QString primaryPlatformText() const { return _primaryPlatform; }
  void setPrimaryPlatform(const QString& platformId);
  // The override, else the primary platform; none when neither is set.
  std::optional<QString> platform() const;

  // The override of the nearest scope above context; the scope error when there is none.
  // A C++ view that must follow it connects to that scope's overrideChanged.
  static std::optional<QString> overrideOf(const QQuickItem* context);
  // The platform of the nearest scope above context; none without a scope.
  static std::optional<QString> platformOf(const QQuickItem* context);

  static TrackLensScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void overrideChanged();

 private:
  ScopeController<TrackLensController> _controller;
  QString _primaryPlatform;
};

class TrackLensScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString platformOverride READ platformOverride NOTIFY changed)
  Q_PROPERTY(QString platform READ platform NOTIFY changed)

 public:
  explicit TrackLensScopeAttached(QQuickItem* item);

  // Empty without an override or without a scope above.
  QString platformOverride() const;
  // Empty when neither an override nor a primary platform is known.
  QString platform() const;

 Q_SIGNALS:
  void changed();

 private:
  void resolve();

  QPointer<QQuickItem> _item;
  // Untyped: a scope being destroyed is no longer of its own type.
  QPointer<QObject> _scope;
  QMetaObject::Connection _scopeConnection;
};

}  // namespace lyrette

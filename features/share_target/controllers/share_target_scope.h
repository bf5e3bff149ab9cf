#pragma once

#include "core/app/lens/track_lens_controller.h"
#include "core/scopes/feature_scope.h"
#include "core/scopes/scope_attached.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/share_target/controllers/share_target_state_controller.h"
#include "features/share_target/data/share_target_host.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>

#include <memory>

namespace lyrette {

class ShareTargetScopeAttached;

// The share-target window's scope: owns a profile controller of its own and the share-target
// controller over the host, opens it when built, and disposes both with itself. The window's
// view places a ProfileScope over `profileController` and a TrackLensScope over
// `trackLensController` inside it, around the screen.
class ShareTargetScope : public FeatureScope {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ShareTargetScopeAttached)
  Q_PROPERTY(lyrette::ShareTargetHost* host READ host WRITE setHost NOTIFY hostChanged)
  Q_PROPERTY(
      lyrette::ShareTargetStateController* controller READ controller NOTIFY controllerChanged)
  Q_PROPERTY(lyrette::ProfileStateController* profileController READ profileController NOTIFY
                 controllerChanged)
  Q_PROPERTY(lyrette::TrackLensController* trackLensController READ trackLensController NOTIFY
                 controllerChanged)
  Q_PROPERTY(lyrette::ShareTargetState state READ state NOTIFY stateChanged)

 public:
  explicit ShareTargetScope(QQuickItem* parent = nullptr);
  ~ShareTargetScope() override;

  // Read when the scope is built; a later host is not used.
  ShareTargetHost* host() const { return _host; }
  void setHost(ShareTargetHost* host);

  ShareTargetStateController* controller() const { return _controller.get(); }
  ProfileStateController* profileController() const { return _profile.get(); }
  TrackLensController* trackLensController() const { return _trackLens; }
  ShareTargetState state() const;

  // Forwards to the controller's finish.
  QCoro::Task<> finish();

  // The scope error naming ShareTargetScope when none (built) is above context.
  static ShareTargetState stateOf(const QQuickItem* context);
  static ShareTargetScope& scopeControllerOf(const QQuickItem* context);

  static ShareTargetScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void hostChanged();

 protected:
  void build(Dependencies& dependencies) override;

 private:
  QPointer<ShareTargetHost> _host;
  std::unique_ptr<ProfileStateController> _profile;
  std::unique_ptr<ShareTargetStateController> _controller;
  QPointer<TrackLensController> _trackLens;
};

// `ShareTargetScope.state` for any item (the initial state outside a scope).
class ShareTargetScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::ShareTargetState state READ state NOTIFY changed)

 public:
  explicit ShareTargetScopeAttached(QQuickItem* item);
  ShareTargetState state() const;
};

}  // namespace lyrette

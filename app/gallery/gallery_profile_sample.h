#pragma once

#include "core/app/push/push_state.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/screen/avatar_crop_request.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace lyrette {

class PreferenceStore;

// The profile pages' sample for the gallery: push switched on through the mock channel, a
// profile that puts new tracks into the 7 PM digest and keeps friends' news off, and a photo
// waiting on the crop page.
class GalleryProfileSample : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::PushStateController* push READ push NOTIFY changed)
  Q_PROPERTY(lyrette::ProfileStateController* profile READ profile CONSTANT)
  Q_PROPERTY(lyrette::AvatarCropRequest* cropRequest READ cropRequest CONSTANT)

 public:
  explicit GalleryProfileSample(QObject* parent = nullptr);
  ~GalleryProfileSample() override;

  PushStateController* push() const { return _push.get(); }
  ProfileStateController* profile() const { return _profile.get(); }
  AvatarCropRequest* cropRequest() const { return _crop; }

 Q_SIGNALS:
  void changed();

 private:
  QTemporaryDir _dir;
  std::shared_ptr<PreferenceStore> _preferences;
  // Shared with the switching-on, which may still be writing when the sample goes.
  std::shared_ptr<PushStateController> _push;
  std::unique_ptr<ProfileStateController> _profile;
  AvatarCropRequest* _crop;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include "features/profile/screen/avatar_crop_request.h"
#include "features/shell/navigation/app_navigator.h"

namespace lyrette {

// Shows the profile's crop page for the photo flow: pushes it on the root navigator for each
// request, and takes it off again once the request is answered.
class AvatarCropPresenter : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::AvatarCropScope* scope READ scope WRITE setScope NOTIFY scopeChanged)
  Q_PROPERTY(
      lyrette::AppNavigator* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

 public:
  using QQuickItem::QQuickItem;

  AvatarCropScope* scope() const { return _scope; }
  void setScope(AvatarCropScope* scope);
  AppNavigator* navigator() const { return _navigator; }
  void setNavigator(AppNavigator* navigator);

  void present(AvatarCropRequest* request);

 Q_SIGNALS:
  void scopeChanged();
  void navigatorChanged();

 private:
  QPointer<AvatarCropScope> _scope;
  QPointer<AppNavigator> _navigator;
};

}  // namespace lyrette

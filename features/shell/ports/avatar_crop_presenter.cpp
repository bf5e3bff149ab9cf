#include "features/shell/ports/avatar_crop_presenter.h"

#include "core/utils/logging/logger.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/routes.h"

namespace lyrette {

void AvatarCropPresenter::setScope(AvatarCropScope* scope) {
  if (scope == _scope) return;
  if (_scope) _scope->setPresenter(nullptr);
  _scope = scope;
  if (_scope) {
    QPointer<AvatarCropPresenter> self(this);
    _scope->setPresenter([self](AvatarCropRequest* request) {
      if (self) {
        self->present(request);
      } else {
        request->answer(std::nullopt);
      }
    });
  }
  Q_EMIT scopeChanged();
}

void AvatarCropPresenter::setNavigator(AppNavigator* navigator) {
  if (navigator == _navigator) return;
  _navigator = navigator;
  Q_EMIT navigatorChanged();
}

void AvatarCropPresenter::present(AvatarCropRequest* request) {
  AppNavigatorState* state = _navigator ? _navigator->state() : nullptr;
  if (!state) {
    logWarning(QStringLiteral("[AvatarCropPresenter] No navigator for the crop page"));
    request->answer(std::nullopt);
    return;
  }
  const Page page = Routes::avatarCrop(request->image(), request);
  state->change([page](PageList pages) {
    pages.append(page);
    return pages;
  });
  // Answered by "Done": the page goes. Any other way out (back) removed it already.
  QPointer<AppNavigatorState> navigatorState(state);
  connect(request, &AvatarCropRequest::finished, this, [navigatorState, page] {
    if (!navigatorState) return;
    navigatorState->change([page](PageList pages) {
      pages.removeAll(page);
      return pages;
    });
  });
}

}  // namespace lyrette

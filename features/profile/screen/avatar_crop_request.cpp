#include "features/profile/screen/avatar_crop_request.h"

#include "core/scopes/dependencies_scope.h"

#include <QCoroSignal>
#include <QPointer>

#include <memory>
#include <stdexcept>

namespace lyrette {

AvatarCropRequest::~AvatarCropRequest() {
  _dying = true;
  answer(std::nullopt);
}

void AvatarCropRequest::answer(std::optional<QByteArray> jpeg) {
  if (_answered) return;
  _answered = true;
  _result = std::move(jpeg);
  Q_EMIT finished();
}

QCoro::Task<std::optional<QByteArray>> AvatarCropScope::show(const QQuickItem* context,
                                                             QImage image) {
  AvatarCropScope* scope = findScope<AvatarCropScope>(context);
  if (!scope || !scope->_presenter) throw std::logic_error("no AvatarCropScope above the view");
  // Parented to the scope, so an app root that goes takes a forgotten request with it.
  QPointer<AvatarCropRequest> request = new AvatarCropRequest(std::move(image), scope);
  scope->_presenter(request);
  if (request && !request->answered()) {
    auto waiting = qCoro(request.data(), &AvatarCropRequest::finished);
    co_await std::move(waiting);
  }
  if (!request) co_return std::nullopt;
  std::optional<QByteArray> result = request->result();
  if (!request->dying()) request->deleteLater();
  co_return result;
}

}  // namespace lyrette

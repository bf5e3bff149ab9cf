#include "features/share_target/screen/share_target_surface.h"

#include "core/scopes/ancestor_watch.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/composer/controllers/composer_opener.h"
#include "features/share_target/controllers/share_target_scope.h"

namespace lyrette {

ShareTargetSurface::ShareTargetSurface(QQuickItem* parent) : QQuickItem(parent) {
  new AncestorWatch(
      this, [this] { resolve(); }, this);
}

void ShareTargetSurface::setSignInCard(QQmlComponent* component) {
  if (_signInCard == component) return;
  _signInCard = component;
  Q_EMIT signInCardChanged();
}

void ShareTargetSurface::resolve() {
  auto* scope = findScope<ShareTargetScope>(this);
  if (static_cast<QObject*>(scope) == _scope.data()) return;
  disconnect(_stateConnection);
  _scope = scope;
  if (scope) {
    _stateConnection =
        connect(scope, &ShareTargetScope::stateChanged, this, &ShareTargetSurface::read);
  }
  read();
}

void ShareTargetSurface::read() {
  const auto* scope = qobject_cast<ShareTargetScope*>(_scope.data());
  if (_surfaced || !scope || scope->state().stateType != StateType::success) return;
  _surfaced = true;
  Q_EMIT surfacedChanged();
  // After the frame that shows the landed state; dropped when this screen is gone by then.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (window()) detach(surface());
      },
      Qt::QueuedConnection);
}

QCoro::Task<> ShareTargetSurface::surface() {
  QPointer<ShareTargetSurface> self(this);
  const ShareTargetState state = ShareTargetScope::stateOf(this);
  if (state.signedIn) {
    logInfo(QStringLiteral("[ShareTargetScreen] Opening the composer"));
    auto opening = openComposer(
        this, ComposerIntent::sharedText(state.text.value_or(QString()), state.recipientId));
    co_await std::move(opening);
  } else {
    auto* stack = SheetStack::of(this);
    if (!stack) throwScopeError(this, QStringLiteral("SheetStack"));
    logInfo(QStringLiteral("[ShareTargetScreen] Asking to sign in first"));
    auto showing = stack->sheet(this, _signInCard);
    try {
      co_await std::move(showing);
    } catch (const SheetStackGone&) {
      co_return;  // the window is being torn down: nothing left to finish
    }
  }
  if (!self) co_return;
  auto finishing = ShareTargetScope::scopeControllerOf(this).finish();
  co_await std::move(finishing);
}

}  // namespace lyrette

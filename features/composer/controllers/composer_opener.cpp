#include "features/composer/controllers/composer_opener.h"

#include "core/scopes/dependencies_scope.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/composer/controllers/compose_here.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace lyrette {

namespace {

// Waits for the layer's route to close; a stack torn down with the window ends it quietly, as
// no close (what follows a close, such as refreshing the lists, has no window left to serve).
QCoro::Task<bool> untilClosed(QCoro::Task<QVariant> closing) {
  try {
    co_await std::move(closing);
  } catch (const SheetStackGone&) {
    co_return false;
  }
  co_return true;
}

// The composer layer over the window's sheet stack: an "app-sheet" route, so the send flow's
// completion closes it.
QCoro::Task<bool> openLayer(QQuickItem* context, ComposerIntent intent, bool wholeWindow) {
  SheetStack* stack = context ? SheetStack::of(context) : nullptr;
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!stack || !engine) {
    logWarning(QStringLiteral("[Composer] No sheet stack to open the composer in"));
    return untilClosed([]() -> QCoro::Task<QVariant> { co_return QVariant(); }());
  }
  auto* inherited = findScope<DependencyInherited>(context);
  auto* opening =
      new ComposerOpening(std::move(intent), inherited ? inherited->dependencies() : nullptr,
                          composePlacesOf(context), wholeWindow, stack);
  auto* layer = new QQmlComponent(engine, opening);
  layer->setData("import Lyrette.Composer\nComposerLayer {}", QUrl());
  if (layer->isError()) {
    logError(QStringLiteral("[Composer] The composer layer can't be made: %1")
                 .arg(layer->errorString()));
    delete opening;
    return untilClosed([]() -> QCoro::Task<QVariant> { co_return QVariant(); }());
  }
  const QVariantMap properties{{QStringLiteral("opening"), QVariant::fromValue(opening)}};
  return untilClosed(stack->layer(context, layer, wholeWindow, properties));
}

ComposerOpener& installed() {
  static ComposerOpener opener = openLayer;
  return opener;
}

}  // namespace

void setComposerOpener(ComposerOpener opener) {
  installed() = opener ? std::move(opener) : ComposerOpener(openLayer);
}

QCoro::Task<bool> openComposer(QQuickItem* context, ComposerIntent intent, bool wholeWindow) {
  auto opening = installed()(context, std::move(intent), wholeWindow);
  co_return co_await std::move(opening);
}

}  // namespace lyrette

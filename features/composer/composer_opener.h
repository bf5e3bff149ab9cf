#pragma once

#include "features/composer/data/composer_intent.h"

#include <QCoroTask>

#include <functional>

class QQuickItem;

namespace lyrette {

// Opens the composer layer over context for an intent; completes when the layer closes.
using ComposerOpener =
    std::function<QCoro::Task<>(QQuickItem* context, ComposerIntent intent, bool wholeWindow)>;

// The opener every screen goes through. The composer's views install the one that pushes
// their layer; until one is installed, opening logs that there is no composer view and
// completes at once. Tests install a recording one.
void setComposerOpener(ComposerOpener opener);

QCoro::Task<> openComposer(QQuickItem* context, ComposerIntent intent, bool wholeWindow = false);

}  // namespace lyrette

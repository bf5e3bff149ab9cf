#pragma once

#include "features/composer/data/composer_intent.h"

#include <QCoroTask>

#include <functional>

class QQuickItem;

namespace lyrette {

// Opens the composer layer over context for an intent; completes when the layer closes, with
// false when it ended with its sheet stack (the window torn down) rather than by closing.
using ComposerOpener =
    std::function<QCoro::Task<bool>(QQuickItem* context, ComposerIntent intent, bool wholeWindow)>;

// The opener every screen goes through: by default it pushes the composer layer (the token
// composer under its own composer) on the sheet stack above context. Tests install a recording
// one; an empty opener restores the layer.
void setComposerOpener(ComposerOpener opener);

QCoro::Task<bool> openComposer(QQuickItem* context, ComposerIntent intent,
                               bool wholeWindow = false);

}  // namespace lyrette

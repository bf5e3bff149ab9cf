#pragma once

#include "halcy/src/widgets/glass_tier.h"

#include <QString>
#include <QStringList>

#include <optional>

class QQuickWindow;

namespace halcy {

// The programs liquid glass draws with: the final pass's vertex stage and its 19 variants.
QStringList liquidGlassProgramKeys();
// Why the program under a key cannot serve the final pass (missing, unreadable, the wrong stage
// or a uniform block or sampler the layout needs is absent), or none.
std::optional<QString> liquidGlassProgramFault(const QString& key);

// Whether liquid glass can run in the window: it fails at once on a scene graph that is not
// GPU-accelerated, then checks every program. It answers at once and is never retried (the
// capability runs it once).
LiquidCapability::Probe liquidGlassProbe(QQuickWindow* window, QStringList keys = liquidGlassProgramKeys());

}  // namespace halcy

#include "core/app/theme/motion_policy.h"

#include "core/app/theme/desktop_settings.h"

namespace lyrette {

MotionPolicy::MotionPolicy(QObject* parent) : QObject(parent) {
  if (const auto forced = overrideFrom(qgetenv("LYRETTE_REDUCED_MOTION"))) {
    _reduced = *forced;
    return;
  }
  connect(&DesktopSettings::instance(), &DesktopSettings::reducedMotionChanged, this,
          &MotionPolicy::follow);
  _reduced = DesktopSettings::instance().reducedMotion().value_or(false);
}

MotionPolicy& MotionPolicy::process() {
  static MotionPolicy* policy = new MotionPolicy();
  return *policy;
}

std::optional<bool> MotionPolicy::overrideFrom(const QByteArray& text) {
  const QByteArray value = text.trimmed().toLower();
  if (value == "1" || value == "true") return true;
  if (value == "0" || value == "false") return false;
  return std::nullopt;
}

void MotionPolicy::follow() {
  const bool reduced = DesktopSettings::instance().reducedMotion().value_or(false);
  if (reduced == _reduced) return;
  _reduced = reduced;
  Q_EMIT reducedChanged();
}

}  // namespace lyrette

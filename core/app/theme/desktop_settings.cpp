#include "core/app/theme/desktop_settings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace lyrette {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeAnimations = QStringLiteral("enable-animations");
const QString kKde = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeSpeed = QStringLiteral("AnimationDurationFactor");

// The portal's Read wraps the value in a variant of its own; a D-Bus variant may come as
// either type depending on how it was demarshalled. Anything else a QDBusArgument holds (a
// structure, an array) stays one, which no setting reads as a value.
QVariant unwrapped(const QVariant& value) {
  QVariant inner = value;
  for (int depth = 0; depth < 3; ++depth) {
    if (inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
      inner = inner.value<QDBusVariant>().variant();
    } else if (inner.metaType() == QMetaType::fromType<QDBusArgument>() &&
               inner.value<QDBusArgument>().currentType() == QDBusArgument::VariantType) {
      QDBusVariant variant;
      inner.value<QDBusArgument>() >> variant;
      inner = variant.variant();
    } else {
      break;
    }
  }
  return inner;
}

std::optional<uint> unsignedOf(const QVariant& value) {
  const QMetaType type = value.metaType();
  if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>()) return {};
  return value.toUInt();
}

}  // namespace

DesktopSettings& DesktopSettings::instance() {
  static DesktopSettings* settings = new DesktopSettings();
  return *settings;
}

DesktopSettings::DesktopSettings(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // A slot taking the whole message: QtDBus matches typed slots against the signal's
  // signature and refused the (ssv) form here.
  bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
              SLOT(settingChanged(QDBusMessage)));
  read(kAppearance, kColorScheme);
  read(kAppearance, kReducedMotion);
  read(kGnome, kGnomeAnimations);
  read(kKde, kKdeSpeed);
}

std::optional<bool> DesktopSettings::reducedMotion() const {
  if (!_portalReduced && !_gnomeReduced && !_kdeReduced) return std::nullopt;
  return _portalReduced.value_or(false) || _gnomeReduced.value_or(false) ||
         _kdeReduced.value_or(false);
}

std::optional<bool> DesktopSettings::darkFrom(const QVariant& colorScheme) {
  const auto scheme = unsignedOf(unwrapped(colorScheme));
  if (scheme == 1u) return true;
  if (scheme == 2u) return false;
  // 0 and unknown values: no preference.
  return std::nullopt;
}

std::optional<bool> DesktopSettings::reducedFrom(const QString& group, const QString& key,
                                                 const QVariant& value) {
  const QVariant inner = unwrapped(value);
  if (group == kAppearance && key == kReducedMotion) {
    const auto level = unsignedOf(inner);
    if (!level) return std::nullopt;
    return *level == 1u;
  }
  if (group == kGnome && key == kGnomeAnimations) {
    if (inner.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return !inner.toBool();
  }
  if (group == kKde && key == kKdeSpeed) {
    bool ok = false;
    const double factor = inner.toDouble(&ok);
    const QMetaType type = inner.metaType();
    if (!ok || type == QMetaType::fromType<QString>() || type == QMetaType::fromType<bool>())
      return std::nullopt;
    // A factor of 0 is KDE's "instant": animations off.
    return factor <= 0;
  }
  return std::nullopt;
}

void DesktopSettings::read(const QString& group, const QString& key) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings,
                                                     QStringLiteral("Read"));
  call << group << key;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, group, key](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusMessage reply = done->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
            take(group, key, reply.arguments().constFirst());
          });
}

void DesktopSettings::settingChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 3) return;
  take(arguments.at(0).toString(), arguments.at(1).toString(), arguments.at(2));
}

void DesktopSettings::take(const QString& group, const QString& key, const QVariant& value) {
  if (group == kAppearance && key == kColorScheme) {
    const auto dark = darkFrom(value);
    if (dark == _prefersDark) return;
    _prefersDark = dark;
    Q_EMIT colorSchemeChanged();
    return;
  }
  std::optional<bool>* source = group == kAppearance && key == kReducedMotion ? &_portalReduced
                                : group == kGnome && key == kGnomeAnimations  ? &_gnomeReduced
                                : group == kKde && key == kKdeSpeed           ? &_kdeReduced
                                                                              : nullptr;
  if (!source) return;
  const auto before = reducedMotion();
  *source = reducedFrom(group, key, value);
  if (reducedMotion() != before) Q_EMIT reducedMotionChanged();
}

}  // namespace lyrette

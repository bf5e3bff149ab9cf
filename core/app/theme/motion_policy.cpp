#include "core/app/theme/motion_policy.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace lyrette {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

}  // namespace

MotionPolicy::MotionPolicy(QObject* parent) : QObject(parent) {
  if (const auto forced = overrideFrom(qgetenv("LYRETTE_REDUCED_MOTION"))) {
    _reduced = *forced;
    return;
  }
  readPortal();
}

std::optional<bool> MotionPolicy::overrideFrom(const QByteArray& text) {
  const QByteArray value = text.trimmed().toLower();
  if (value == "1" || value == "true") return true;
  if (value == "0" || value == "false") return false;
  return std::nullopt;
}

std::optional<bool> MotionPolicy::reducedFromPortal(const QVariant& value) {
  QVariant inner = value;
  // The portal's Read wraps the value in a variant of its own; a D-Bus variant may come as
  // either type depending on how it was demarshalled.
  for (int depth = 0; depth < 3; ++depth) {
    if (inner.canConvert<QDBusVariant>() && inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
      inner = inner.value<QDBusVariant>().variant();
    } else if (inner.metaType() == QMetaType::fromType<QDBusArgument>()) {
      QDBusVariant unwrapped;
      inner.value<QDBusArgument>() >> unwrapped;
      inner = unwrapped.variant();
    } else {
      break;
    }
  }
  if (inner.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
  return !inner.toBool();
}

void MotionPolicy::readPortal() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
              SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
  QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings,
                                                     QStringLiteral("Read"));
  read << kGroup << kKey;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    if (const auto reduced = reducedFromPortal(reply.arguments().constFirst())) setReduced(*reduced);
  });
}

void MotionPolicy::portalSettingChanged(const QString& group, const QString& key,
                                        const QDBusVariant& value) {
  if (group != kGroup || key != kKey) return;
  if (const auto reduced = reducedFromPortal(QVariant::fromValue(value))) setReduced(*reduced);
}

void MotionPolicy::setReduced(bool reduced) {
  if (reduced == _reduced) return;
  _reduced = reduced;
  Q_EMIT reducedChanged();
}

}  // namespace lyrette

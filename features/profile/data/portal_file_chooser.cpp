#include "features/profile/data/portal_file_chooser.h"

#include "core/utils/logging/logger.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QWindow>

namespace lyrette {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// One pattern of a filter: (type, pattern), type 0 a glob.
struct FilterRule {
  uint type = 0;
  QString pattern;
};
// A named filter: (name, [rules]).
struct Filter {
  QString name;
  QList<FilterRule> rules;
};

}  // namespace

}  // namespace lyrette

Q_DECLARE_METATYPE(lyrette::FilterRule)
Q_DECLARE_METATYPE(lyrette::Filter)

namespace lyrette {

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const FilterRule& rule) {
  argument.beginStructure();
  argument << rule.type << rule.pattern;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, FilterRule& rule) {
  argument.beginStructure();
  argument >> rule.type >> rule.pattern;
  argument.endStructure();
  return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const Filter& filter) {
  argument.beginStructure();
  argument << filter.name << filter.rules;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Filter& filter) {
  argument.beginStructure();
  argument >> filter.name >> filter.rules;
  argument.endStructure();
  return argument;
}

// The request object the portal answers on: its path is known before the call, so the answer
// cannot come before we listen.
QString requestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

}  // namespace

PortalFileChooser::PortalFileChooser(QObject* parent, Clock& clock)
    : QObject(parent), _clock(clock) {
  qDBusRegisterMetaType<FilterRule>();
  qDBusRegisterMetaType<QList<FilterRule>>();
  qDBusRegisterMetaType<Filter>();
  qDBusRegisterMetaType<QList<Filter>>();
}

void PortalFileChooser::onResponse(uint response, const QVariantMap& results) {
  Q_EMIT responded(response, results);
}

QString PortalFileChooser::parentWindowOf(QWindow* window) {
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

QCoro::Task<std::optional<QUrl>> PortalFileChooser::openFile(Request request) {
  if (_unresponsive) throw PortalUnavailable("the portal left a request unanswered");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) throw PortalUnavailable("no session bus");
  const QString token = QStringLiteral("lyrette%1")
                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  QString path = requestPath(bus, token);
  bus.connect(kService, path, kRequest, QStringLiteral("Response"), this,
              SLOT(onResponse(uint, QVariantMap)));

  Filter filter{request.filterName, {}};
  for (const QString& pattern : request.patterns) filter.rules.append({0, pattern});
  QVariantMap options{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("modal"), true},
                      {QStringLiteral("multiple"), false},
                      {QStringLiteral("filters"), QVariant::fromValue(QList<Filter>{filter})},
                      {QStringLiteral("current_filter"), QVariant::fromValue(filter)}};
  // The folder goes as a NUL-terminated byte string.
  if (!request.folder.isEmpty())
    options.insert(QStringLiteral("current_folder"), request.folder.toUtf8() + '\0');
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kChooser, QStringLiteral("OpenFile"));
  // With the parent's handle the desktop keeps its dialog above the window and modal to it.
  call << request.parentWindow << request.title << options;
  QDBusPendingCallWatcher watcher(bus.asyncCall(call));
  co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
  const QDBusPendingReply<QDBusObjectPath> reply = watcher;
  if (reply.isError()) {
    bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                   SLOT(onResponse(uint, QVariantMap)));
    logInfo(QStringLiteral("[Photo] No file chooser portal: ") + reply.error().name());
    throw PortalUnavailable(reply.error().name().toStdString());
  }
  // An older portal names a request path of its own.
  if (reply.value().path() != path) {
    bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                   SLOT(onResponse(uint, QVariantMap)));
    path = reply.value().path();
    bus.connect(kService, path, kRequest, QStringLiteral("Response"), this,
                SLOT(onResponse(uint, QVariantMap)));
  }
  // A chooser that never answers (a portal whose back end hangs) would hold the picker for good.
  const auto gaveUp = std::make_shared<bool>(false);
  const auto patience =
      _clock.schedule(kPatience, [self = QPointer<PortalFileChooser>(this), gaveUp] {
        *gaveUp = true;
        if (self) Q_EMIT self->responded(2, {});
      });
  const auto [response, results] = co_await qCoro(this, &PortalFileChooser::responded);
  bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap)));
  if (*gaveUp) {
    _unresponsive = true;
    bus.asyncCall(
        QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close")));
    logWarning(QStringLiteral("[Photo] The file chooser portal gave no answer within %1 min; "
                              "its request is closed")
                   .arg(kPatience.count()));
    co_return std::nullopt;
  }
  // 0: chosen; 1: cancelled by the user; 2: ended another way.
  if (response != 0) co_return std::nullopt;
  const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
  if (uris.isEmpty()) co_return std::nullopt;
  co_return QUrl(uris.first());
}

}  // namespace lyrette

#include "media_opening.h"

#include "core/app/locale/locale_scope.h"
#include "core/app/theme/app_palette.h"
#include "core/utils/async/detach.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/toasts/toaster.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace lyrette {

bool openMediaLink(QQuickItem* context, const QString& url, MediaKind kind,
                   const std::function<void()>& onOpened) {
  if (MediaOpener::openLink(url, MediaOpener::launcher())) {
    if (onOpened) onOpened();
    return true;
  }
  if (context) {
    Toasts::showErrorToast(
        context, LocaleScope::catalogOf(context).cardOpenInFailed(MediaOpener::kindName(kind)));
  }
  return false;
}

QCoro::Task<> openMediaInPlatform(QPointer<QQuickItem> context, Media media,
                                  std::function<void()> onOpened) {
  if (!context) co_return;
  const MediaProfileAccess& profile = MediaOpener::profileAccess();
  std::optional<QString> target = profile.platformOf ? profile.platformOf(context) : std::nullopt;
  if (!target) {
    if (!profile.askPrimaryPlatform) {
      // Nobody can ask here: let the user pick where to open it.
      co_await chooseMediaPlatform(context, media, std::move(onOpened));
      co_return;
    }
    const std::optional<Platform> picked = co_await profile.askPrimaryPlatform(context);
    if (!picked || !context) co_return;
    target = picked->id;
  }
  const MediaOpener::Plan plan = MediaOpener::plan(media, target);
  if (plan.step == MediaOpener::Plan::Step::open) {
    openMediaLink(context, plan.url, media.kind(), onOpened);
  } else {
    co_await chooseMediaPlatform(context, media, std::move(onOpened), plan.missingOn);
  }
}

QCoro::Task<> chooseMediaPlatform(QPointer<QQuickItem> context, Media media,
                                  std::function<void()> onOpened,
                                  std::optional<QString> missingOn) {
  SheetStack* stack = context ? SheetStack::of(context) : nullptr;
  if (!stack) co_return;
  auto* view = new QQmlComponent(
      qmlEngine(context),
      QUrl(QStringLiteral("qrc:/Lyrette/Core/widgets/media/MediaPlatformsCard.qml")), stack);
  // Read here, inside the profile's scope; the sheet lies outside it.
  const MediaProfileAccess& profile = MediaOpener::profileAccess();
  const std::optional<QString> primary =
      profile.platformOf ? profile.platformOf(context) : std::nullopt;
  QVariantMap properties{{QStringLiteral("media"), MediaOpening::variantOf(media)},
                         {QStringLiteral("missingOn"), missingOn.value_or(QString())},
                         {QStringLiteral("primary"), primary.value_or(QString())}};
  if (onOpened) {
    properties.insert(QStringLiteral("opened"), QVariant::fromValue(OpenedCallback{onOpened}));
  }
  try {
    co_await stack->sheet(context, view, properties);
  } catch (const SheetStackGone&) {
  }
}

std::optional<Media> MediaOpening::mediaOf(const QVariant& value) {
  if (value.canConvert<MediaHandle>()) return value.value<MediaHandle>().media;
  return std::nullopt;
}

QVariant MediaOpening::variantOf(const Media& media) {
  return QVariant::fromValue(MediaHandle{media});
}

std::function<void()> MediaOpening::callbackOf(const QJSValue& value) {
  if (!value.isCallable()) return {};
  return [value]() mutable { value.call(); };
}

void MediaOpening::open(QQuickItem* context, const QVariant& media,
                        const QJSValue& onOpened) const {
  if (auto item = mediaOf(media)) {
    detach(openMediaInPlatform(context, *item, callbackOf(onOpened)),
           QStringLiteral("[TrackOpen] open"));
  }
}

void MediaOpening::choose(QQuickItem* context, const QVariant& media, const QJSValue& onOpened,
                          const QString& missingOn) const {
  if (auto item = mediaOf(media)) {
    detach(
        chooseMediaPlatform(context, *item, callbackOf(onOpened),
                            missingOn.isEmpty() ? std::nullopt : std::optional<QString>(missingOn)),
        QStringLiteral("[TrackOpen] choose"));
  }
}

QString MediaOpening::nameOf(const QVariant& media) const {
  if (auto item = mediaOf(media)) return item->core().name.value_or(QString());
  return {};
}

QColor MediaOpening::brandColorOf(const QString& platformId) const {
  return PlatformBrandColors::of(platformId);
}

QColor MediaOpening::tintOf(const QColor& color, const QColor& ground) const {
  return AppPalette::tint(color, ground);
}

}  // namespace lyrette

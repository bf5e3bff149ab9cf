#include "media_platforms_model.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/sheets/sheet_stack.h"

#include <QPointer>

namespace lyrette {

MediaPlatformsModel::MediaPlatformsModel(QQuickItem* parent) : QQuickItem(parent) {}

QVariant MediaPlatformsModel::media() const {
  return _media ? MediaOpening::variantOf(*_media) : QVariant();
}

void MediaPlatformsModel::setMedia(const QVariant& media) {
  _media = MediaOpening::mediaOf(media);
  Q_EMIT mediaChanged();
  arrange();
}

void MediaPlatformsModel::setMissingOn(const QString& platformId) {
  _missingOn = platformId;
  Q_EMIT mediaChanged();
  arrange();
}

QVariant MediaPlatformsModel::primary() const {
  if (!_primary) return {};
  return _primary->value_or(QString());
}

void MediaPlatformsModel::setPrimary(const QVariant& primary) {
  if (!primary.isValid()) return;
  const QString id = primary.toString();
  _primary = id.isEmpty() ? std::optional<QString>() : std::optional<QString>(id);
  Q_EMIT mediaChanged();
  arrange();
}

void MediaPlatformsModel::setOpened(const QVariant& callback) {
  _onOpened = callback.canConvert<OpenedCallback>() ? callback.value<OpenedCallback>().call
                                                    : std::function<void()>();
}

void MediaPlatformsModel::componentComplete() {
  QQuickItem::componentComplete();
  // A sheet is placed in its stack after it is made: look the scopes up from there.
  QMetaObject::invokeMethod(
      this, [this] { detach(load(), QStringLiteral("[TrackOpen] platforms")); },
      Qt::QueuedConnection);
}

void MediaPlatformsModel::retry() {
  if (_status == Status::Loading) return;
  detach(load(), QStringLiteral("[TrackOpen] platforms"));
}

QCoro::Task<> MediaPlatformsModel::load() {
  const int generation = ++_generation;
  _status = Status::Loading;
  Q_EMIT changed();
  QPointer<MediaPlatformsModel> self(this);
  QList<Platform> platforms;
  bool failed = false;
  try {
    std::shared_ptr<OrvantaAPI> api = DependencyInherited::of(this).api.get();
    platforms = co_await api->getPlatforms();
  } catch (const std::logic_error&) {
    throw;  // a missing scope is a programming error
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[TrackOpen] Couldn't load the platforms: ") +
               QString::fromUtf8(error.what()));
    failed = true;
  }
  if (!self || generation != _generation) co_return;
  _platforms = platforms;
  // An empty list cannot be told from a failure to load it.
  _status = failed || platforms.isEmpty() ? Status::Failed : Status::Ready;
  arrange();
}

void MediaPlatformsModel::arrange() {
  _tiles.clear();
  _note.clear();
  _emptyText.clear();
  if (_status == Status::Ready && _media && isComponentComplete()) {
    if (!_primary) {
      const MediaProfileAccess& profile = MediaOpener::profileAccess();
      _primary = profile.platformOf ? profile.platformOf(this) : std::nullopt;
    }
    const AppLocalizations& texts = LocaleScope::catalogOf(this);
    const QList<Platform> openable = MediaOpener::openablePlatforms(*_media, _platforms, *_primary);
    for (const Platform& platform : openable) {
      const bool primary = *_primary && platform.id == **_primary;
      _tiles.append(QVariantMap{
          {QStringLiteral("id"), platform.id},
          {QStringLiteral("name"), platform.name},
          {QStringLiteral("logoUrl"), platform.logoUrl},
          {QStringLiteral("subtitle"),
           MediaOpener::versionLine(*_media, platform.id).value_or(QString())},
          {QStringLiteral("details"), primary ? texts.cardOpenInPrimary() : QString()},
      });
    }
    if (openable.isEmpty()) {
      _emptyText = texts.cardOpenInEmpty(MediaOpener::kindName(_media->kind()));
    } else {
      _note = MediaOpener::missingNote(
                  *_media, _platforms,
                  _missingOn.isEmpty() ? std::nullopt : std::optional<QString>(_missingOn), texts)
                  .value_or(QString());
    }
  }
  Q_EMIT changed();
}

bool MediaPlatformsModel::select(const QString& platformId) {
  if (!_media) return false;
  const std::optional<QString> link = _media->core().linkFor(platformId);
  if (!link) return false;
  QPointer<MediaPlatformsModel> self(this);
  if (!openMediaLink(this, *link, _media->kind(), _onOpened)) return false;
  // A chooser opened over another sheet closes that one too.
  if (self) {
    if (SheetStack* stack = SheetStack::of(this)) stack->completeSheetFlow();
  }
  return true;
}

}  // namespace lyrette

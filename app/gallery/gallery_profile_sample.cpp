#include "app/gallery/gallery_profile_sample.h"

#include "core/app/push/push_channel.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/async/detach.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace lyrette {

namespace {

// A landscape photo: a sky over a field, with a sun to place in the circle.
QImage samplePhoto() {
  QImage photo(1200, 800, QImage::Format_RGB32);
  QPainter painter(&photo);
  QLinearGradient sky(0, 0, 0, 800);
  sky.setColorAt(0, QColor("#2b5876"));
  sky.setColorAt(0.6, QColor("#f4a261"));
  sky.setColorAt(1, QColor("#3a5a40"));
  painter.fillRect(photo.rect(), sky);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor("#ffd166"));
  painter.drawEllipse(QPointF(640, 420), 120, 120);
  return photo;
}

}  // namespace

GalleryProfileSample::GalleryProfileSample(QObject* parent)
    : QObject(parent), _crop(new AvatarCropRequest(samplePhoto(), this)) {
  UserProfile me{.id = "gallery", .username = "ann", .name = "Ann"};
  me.notifications = NotificationPreferences{.replies = NotificationDelivery::instant,
                                             .tracks = NotificationDelivery::digest,
                                             .friends = NotificationDelivery::off};
  _profile = std::make_unique<ProfileStateController>(nullptr);
  _profile->setProfile(me);
  QPointer<GalleryProfileSample> self(this);
  const QString path = _dir.filePath("preferences.json");
  detach(
      [](QPointer<GalleryProfileSample> self, QString path) -> QCoro::Task<> {
        auto opening = PreferenceStore::open(path);
        std::shared_ptr<PreferenceStore> preferences = co_await std::move(opening);
        if (!self) co_return;
        self->_preferences = preferences;
        auto channel = std::make_shared<MockPushChannel>(PushPermission::granted, preferences);
        PushTokenServer server{[](QString, QString) -> QCoro::Task<> { co_return; },
                               [](QString) -> QCoro::Task<> { co_return; }};
        auto push = std::make_shared<PushStateController>(server, channel, preferences);
        self->_push = push;
        Q_EMIT self->changed();
        auto enabling = push->enable();
        co_await std::move(enabling);
      }(self, path),
      QStringLiteral("GalleryProfileSample"));
}

GalleryProfileSample::~GalleryProfileSample() = default;

}  // namespace lyrette

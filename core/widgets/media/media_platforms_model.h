#pragma once

#include "media_opener.h"
#include "media_opening.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>
#include <QVariantList>

namespace lyrette {

// The "Open in" chooser's logic, for its sheet: loads the platform list once (a retry loads
// it again), reads the primary platform once, and gives the tiles, the note and the empty
// line; choosing a tile opens the item there and closes the whole chain of sheets.
class MediaPlatformsModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant media READ media WRITE setMedia NOTIFY mediaChanged)
  Q_PROPERTY(QString missingOn READ missingOn WRITE setMissingOn NOTIFY mediaChanged)
  Q_PROPERTY(QVariant opened READ opened WRITE setOpened NOTIFY mediaChanged)
  // The profile's primary platform as read where the chooser was opened (a sheet lies outside
  // the profile's scope); empty text for none. Unset, it is read from the model's own place.
  Q_PROPERTY(QVariant primary READ primary WRITE setPrimary NOTIFY mediaChanged)
  Q_PROPERTY(Status status READ status NOTIFY changed)
  // One map per tile: id, name, logoUrl, subtitle, details.
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  // Capitalised so that QML can name them.
  enum class Status { Loading, Failed, Ready };
  Q_ENUM(Status)
  // The platform list; by default the REST client's of the Dependencies above.
  using PlatformSource = std::function<QCoro::Task<QList<Platform>>(QQuickItem* context)>;

  explicit MediaPlatformsModel(QQuickItem* parent = nullptr);

  QVariant media() const;
  void setMedia(const QVariant& media);
  QString missingOn() const { return _missingOn; }
  void setMissingOn(const QString& platformId);
  QVariant opened() const { return {}; }
  void setOpened(const QVariant& callback);
  QVariant primary() const;
  void setPrimary(const QVariant& primary);
  Status status() const { return _status; }
  QVariantList tiles() const { return _tiles; }
  QString note() const { return _note; }
  QString emptyText() const { return _emptyText; }

  Q_INVOKABLE void retry();
  // Opens the item on that platform; on success closes every app sheet on top.
  Q_INVOKABLE bool select(const QString& platformId);

 Q_SIGNALS:
  void mediaChanged();
  void changed();

 protected:
  void componentComplete() override;

 private:
  QCoro::Task<> load();
  void arrange();

  std::optional<Media> _media;
  QString _missingOn;
  std::function<void()> _onOpened;
  std::optional<std::optional<QString>> _primary;  // read once
  Status _status = Status::Loading;
  QList<Platform> _platforms;
  QVariantList _tiles;
  QString _note;
  QString _emptyText;
  int _generation = 0;
};

}  // namespace lyrette

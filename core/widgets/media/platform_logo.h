#pragma once

#include "core/widgets/images/slot_picture.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>
#include <QVariantAnimation>

class QPainter;

namespace lyrette {

class AppThemeContext;

// A platform's round, brand-tinted logo as it is painted: a 32 by 32 disc of the brand's tint
// over the lowest ground, ringed by its wash, with the logo picture (through the image loader,
// contained in 20.48 and rounded by 4) in its middle, and the placeholder glyph until the
// picture arrives or when it fails. The picture fades in over the placeholder, at once when it
// was already decoded or motion is reduced. The owner repaints on changed.
class PlatformLogoPicture : public QObject {
  Q_OBJECT

 public:
  static constexpr double kSide = 32;

  explicit PlatformLogoPicture(QQuickItem* owner);

  void setUrl(const QString& url);
  // The owner is complete: the picture loads from now on.
  void start();
  // Loads again for the owner's screen (its density may have changed).
  void reload();
  bool shown() const { return !_picture.picture().isNull(); }
  void paint(QPainter* painter, QPointF at, const QString& platformId,
             const AppThemeContext& theme) const;

 Q_SIGNALS:
  void changed();

 private:
  void follow(bool arrived);

  QQuickItem* _owner;
  bool _started = false;
  QString _url;
  SlotPicture _picture;
  QVariantAnimation _fade;
};

// The logo alone, for where it stands without a tile. `platform` has an id and a logoUrl.
class PlatformLogoItem : public halcy::HalcyShownPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(PlatformLogo)
  Q_PROPERTY(QVariant platform READ platform WRITE setPlatform NOTIFY platformChanged)
  // The picture shows, not the placeholder.
  Q_PROPERTY(bool pictureShown READ pictureShown NOTIFY pictureChanged)

 public:
  explicit PlatformLogoItem(QQuickItem* parent = nullptr);

  QVariant platform() const { return _platform; }
  void setPlatform(const QVariant& platform);
  bool pictureShown() const { return _picture.shown(); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void platformChanged();
  void pictureChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  AppThemeContext* _theme;
  PlatformLogoPicture _picture{this};
  QVariant _platform;
  QString _id;
};

}  // namespace lyrette

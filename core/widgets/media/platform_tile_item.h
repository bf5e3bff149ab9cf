#pragma once

#include "core/widgets/controls/tile_row_item.h"
#include "core/widgets/media/platform_logo.h"

#include <QtQml/qqmlregistration.h>
#include <QVariant>

namespace lyrette {

// One platform as a painted tile: its logo (PlatformLogoPicture), the name, an optional subtitle,
// an optional muted details text and, when checked, the check glyph, or a suffix view in its
// place. A single choice among a few (checkable) reads as radio buttons, checked or not;
// otherwise as buttons.
class PlatformTileItem : public TileRowItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(PlatformTile)
  Q_PROPERTY(QString platformId READ platformId WRITE setPlatformId NOTIFY logoChanged)
  Q_PROPERTY(QString logoUrl READ logoUrl WRITE setLogoUrl NOTIFY logoChanged)
  Q_PROPERTY(QString details READ trailingText WRITE setTrailingText NOTIFY trailingTextChanged)
  Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
  // The logo's picture shows (it arrived), not the placeholder.
  Q_PROPERTY(bool logoShown READ logoShown NOTIFY logoChanged)
  // The platform the tile stands for, for a suffix view made in it (`parent.platform`).
  Q_PROPERTY(QVariant platform READ platform WRITE setPlatform NOTIFY platformChanged)

 public:
  explicit PlatformTileItem(QQuickItem* parent = nullptr);

  QString platformId() const { return _platformId; }
  void setPlatformId(const QString& id);
  QString logoUrl() const { return _logoUrl; }
  void setLogoUrl(const QString& url);
  bool checked() const { return _checked; }
  void setChecked(bool checked);
  bool logoShown() const { return _logo.shown(); }
  QVariant platform() const { return _platform; }
  void setPlatform(const QVariant& platform);

  QAccessible::Role accessibleRole() const override;
  bool accessibleChecked() const override { return _checked; }
  // A screen reader toggles a radio button: the tile's press.
  Q_INVOKABLE void accessibleToggleAction();

 Q_SIGNALS:
  void logoChanged();
  void checkedChanged();
  void platformChanged();

 protected:
  QSizeF leadingPaintedSize() const override;
  void paintLeading(QPainter* painter, QPointF at) const override;
  QColor attentionGround() const override;
  AppTextStyle trailingTextStyle() const override;
  QColor trailingGlyphInk() const override;
  AppTextStyle subtitleTextStyle() const override;
  QString defaultAccessibleDescription() const override;
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  QString _platformId;
  QString _logoUrl;
  bool _checked = false;
  QVariant _platform;
  PlatformLogoPicture _logo{this};
};

}  // namespace lyrette

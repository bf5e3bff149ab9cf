#pragma once

#include "halcy/theme/theme.h"

#include <QColor>
#include <QMarginsF>
#include <QQuickItem>

#include <memory>

namespace halcy {

// Places a theme record over the items below it; they find the nearest one by walking up the
// item tree. Dependents are told (changed) only when the new record differs.
class HalcyThemeScope : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyThemeScope)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
  Q_PROPERTY(bool followsPlatform READ followsPlatform WRITE setFollowsPlatform NOTIFY changed)
  Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY changed)
  Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY changed)
  Q_PROPERTY(bool haptics READ haptics WRITE setHaptics NOTIFY changed)

 public:
  explicit HalcyThemeScope(QQuickItem* parent = nullptr);

  const HalcyThemeData& data() const { return _data; }
  void setData(HalcyThemeData data);

  // The nearest scope's record above item (item included), or none.
  static const HalcyThemeData* maybeOf(const QQuickItem* item);
  // The nearest record, else the defaults.
  static const HalcyThemeData& of(const QQuickItem* item);

  bool dark() const { return _data.brightness == HalcyBrightness::dark; }
  void setDark(bool dark);
  bool followsPlatform() const { return !_data.brightness.has_value(); }
  void setFollowsPlatform(bool follows);
  QColor tint() const { return _data.tint.value_or(QColor()); }
  void setTint(const QColor& tint);
  QString fontFamily() const { return _data.fontFamily.value_or(QString()); }
  void setFontFamily(const QString& family);
  bool haptics() const { return _data.haptics; }
  void setHaptics(bool haptics);

 Q_SIGNALS:
  void changed();

 private:
  HalcyThemeData _data;
};

// The platform's media settings as the application reports them (Qt 6.4 has no desktop query
// for brightness, contrast or reduced motion), for the items below.
class HalcyMediaScope : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyMediaScope)
  Q_PROPERTY(bool platformDark READ platformDark WRITE setPlatformDark NOTIFY changed)
  Q_PROPERTY(bool highContrast READ highContrast WRITE setHighContrast NOTIFY changed)
  Q_PROPERTY(
      bool disableAnimations READ disableAnimations WRITE setDisableAnimations NOTIFY changed)

 public:
  explicit HalcyMediaScope(QQuickItem* parent = nullptr);

  bool platformDark() const { return _platformDark; }
  void setPlatformDark(bool dark);
  bool highContrast() const { return _highContrast; }
  void setHighContrast(bool on);
  bool disableAnimations() const { return _disableAnimations; }
  void setDisableAnimations(bool on);
  // The window's edges covered by system bars (padding) and by the keyboard (insets).
  QMarginsF viewPadding() const { return _viewPadding; }
  void setViewPadding(const QMarginsF& padding);
  QMarginsF viewInsets() const { return _viewInsets; }
  void setViewInsets(const QMarginsF& insets);
  // The nearest media scope above item (item included), or none.
  static HalcyMediaScope* maybeOf(const QQuickItem* item);

 Q_SIGNALS:
  void changed();

 private:
  bool _platformDark = false;
  bool _highContrast = false;
  bool _disableAnimations = false;
  QMarginsF _viewPadding;
  QMarginsF _viewInsets;
};

// The application's translations of the design system's texts.
class HalcyLocalizationsScope : public QQuickItem, public HalcyLocalizations {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyLocalizationsScope)
  Q_PROPERTY(QString dismissLabel READ dismissLabel WRITE setDismissLabel NOTIFY changed)
  Q_PROPERTY(QString inProgressLabel READ inProgressLabel WRITE setInProgressLabel NOTIFY changed)

 public:
  explicit HalcyLocalizationsScope(QQuickItem* parent = nullptr);

  QString dismissLabel() const override { return _dismiss; }
  void setDismissLabel(const QString& label);
  QString inProgressLabel() const override { return _inProgress; }
  void setInProgressLabel(const QString& label);

 Q_SIGNALS:
  void changed();

 private:
  QString _dismiss = DefaultHalcyLocalizations::instance().dismissLabel();
  QString _inProgress = DefaultHalcyLocalizations::instance().inProgressLabel();
};

// Everything the theme queries read at item: one walk up the tree, nearest scope of each kind.
HalcyThemeContext halcyThemeContextOf(const QQuickItem* item);

}  // namespace halcy

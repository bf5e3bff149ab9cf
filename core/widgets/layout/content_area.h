#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

#include <optional>

namespace lyrette {

class ContentAreaScopeAttached;

// Layout rules every screen shares: the 640 px reading column and its line insets.
namespace ContentLayout {
inline constexpr double readingWidth = 640;
inline constexpr double minimumInset = 16;
inline constexpr double masterDetailWidth = 600;

struct Insets {
  double left = 0;
  double right = 0;
  bool operator==(const Insets&) const = default;
};
// Side insets that line full-width content up with the reading column and keep it clear of
// the window chrome's line span.
Insets lineInsets(double width, double chromeLeft, double chromeRight);
bool masterDetail(double width, bool hinge);
}  // namespace ContentLayout

// How wide the content area beside the sidebar is, whether it is desktop-class, and where a
// hinge runs. Each aspect has its own signal; masterDetailChanged fires only on a flip, so a
// view that asks masterDetail alone is not rebuilt while the window resizes within one layout.
class ContentAreaScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ContentAreaScopeAttached)
  Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaWidthChanged)
  Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY desktopChanged)
  Q_PROPERTY(QRectF hinge READ hingeRect WRITE setHingeRect NOTIFY hingeChanged)
  Q_PROPERTY(bool masterDetail READ masterDetail NOTIFY masterDetailChanged)

 public:
  using QQuickItem::QQuickItem;

  double areaWidth() const { return _width; }
  void setAreaWidth(double width);
  bool desktop() const { return _desktop; }
  void setDesktop(bool desktop);
  std::optional<QRectF> hinge() const { return _hinge; }
  QRectF hingeRect() const { return _hinge.value_or(QRectF()); }
  // An empty rectangle is no hinge.
  void setHingeRect(const QRectF& hinge);
  bool masterDetail() const { return ContentLayout::masterDetail(_width, _hinge.has_value()); }

  // Without a scope: the window's width decides, and the area is not desktop-class.
  static bool masterDetailOf(const QQuickItem* context);
  static bool isDesktopOf(const QQuickItem* context);
  static std::optional<QRectF> hingeOf(const QQuickItem* context);
  static ContentAreaScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void areaWidthChanged();
  void desktopChanged();
  void hingeChanged();
  void masterDetailChanged();

 private:
  void change(const std::function<void()>& apply);

  double _width = 0;
  bool _desktop = false;
  std::optional<QRectF> _hinge;
};

class ContentAreaScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool masterDetail READ masterDetail NOTIFY masterDetailChanged)
  Q_PROPERTY(bool desktop READ desktop NOTIFY desktopChanged)

 public:
  explicit ContentAreaScopeAttached(QQuickItem* item);
  bool masterDetail() const;
  bool desktop() const;

 Q_SIGNALS:
  void masterDetailChanged();
  void desktopChanged();

 private:
  void resolve();

  QPointer<QQuickItem> _item;
  // Untyped: compared while the scope may be part-way through its destruction.
  QPointer<QObject> _scope;
  std::vector<QMetaObject::Connection> _connections;
};

}  // namespace lyrette

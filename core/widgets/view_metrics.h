#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace lyrette {

// The base views' arithmetic for QML, so that the views only bind.
class ViewMetrics : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE bool showsTopButton(double pixels, double minExtent) const;
  Q_INVOKABLE double edgeProgress(double pixels, double minExtent, double maxExtent,
                                  bool reversed) const;
  // [position, alpha] × 4.
  Q_INVOKABLE QVariantList shadowStops(double progress, double topPadding) const;
  Q_INVOKABLE double shadowHeight(double topPadding) const;
  Q_INVOKABLE double bottomInset(double bottomPadding, double keyboardHeight) const;
  Q_INVOKABLE double leftLineInset(double width, double chromeLeft, double chromeRight) const;
  Q_INVOKABLE double rightLineInset(double width, double chromeLeft, double chromeRight) const;
  Q_INVOKABLE QString badgeText(int count, const QString& overflow) const;
  Q_INVOKABLE double ceilingScale(double scale) const;
  Q_INVOKABLE double reveal(double progress) const;
};

}  // namespace lyrette

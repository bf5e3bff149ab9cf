#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

class AppNavigator;

// A change of a navigator's top page, as its observer hears of it once the items are placed.
struct NavigatorChange {
  AppNavigator* navigator = nullptr;
  QQuickItem* from = nullptr;  // the page item that was on top
  QQuickItem* to = nullptr;    // the page item now on top
  bool popping = false;        // the new top was already below the old one
  bool animated = false;       // the pages slide; without it they swap at once
};

// Told of every change of the top page of the navigator it is given to.
class NavigatorObserver : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An observer is one of its kinds, e.g. HeroController.")

 public:
  using QObject::QObject;
  virtual void topChanged(const NavigatorChange& change) = 0;
};

}  // namespace lyrette

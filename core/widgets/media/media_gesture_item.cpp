#include "core/widgets/media/media_gesture_item.h"

#include "core/app/locale/locale_scope.h"
#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QAccessible>
#include <QCoreApplication>

namespace lyrette {

namespace {

class MediaGestureAccess final : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;

  QStringList actionNames() const override {
    QStringList names = QAccessibleQuickItem::actionNames();
    names << openIn();
    return names;
  }
  QString localizedActionName(const QString& name) const override {
    return name == openIn() ? name : QAccessibleQuickItem::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    return name == openIn() ? name : QAccessibleQuickItem::localizedActionDescription(name);
  }
  void doAction(const QString& name) override {
    if (name == openIn()) {
      QMetaObject::invokeMethod(item(), "choose");
      return;
    }
    QAccessibleQuickItem::doAction(name);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    // The Menu key chooses, as Shift+Return does.
    return name == openIn() ? QStringList{QStringLiteral("Menu")}
                            : QAccessibleQuickItem::keyBindingsForAction(name);
  }

 private:
  // Named in the language around the gesture.
  QString openIn() const { return LocaleScope::catalogOf(item()).cardOpenInSection(); }
};

// Asked for each class up the object's chain: answering at the gesture's own class comes
// before Qt Quick's answer at QQuickItem.
QAccessibleInterface* mediaGestureAccessFactory(const QString& className, QObject* object) {
  if (!object || className != QLatin1String(MediaGestureItem::staticMetaObject.className()))
    return nullptr;
  auto* gesture = static_cast<MediaGestureItem*>(object);
  return QQuickItemPrivate::get(gesture)->isAccessible ? new MediaGestureAccess(gesture) : nullptr;
}

void installMediaGestureAccess() {
  static const bool installed = [] {
    halcy::halcyInstallAccessibleFactory(&mediaGestureAccessFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace

MediaGestureItem::MediaGestureItem(QQuickItem* parent) : QQuickItem(parent) {
  installMediaGestureAccess();
}

// Installed before any window exists: an item's accessible face is made once and kept.
Q_COREAPP_STARTUP_FUNCTION(installMediaGestureAccess)

}  // namespace lyrette

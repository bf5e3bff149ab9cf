#include "core/widgets/media/open_in_access.h"

#include "core/app/locale/locale_scope.h"
#include "halcy/semantics/accessible_faces.h"

namespace lyrette {

QStringList OpenInAccess::actionNames() const {
  return QAccessibleQuickItem::actionNames() << openIn();
}

QString OpenInAccess::localizedActionName(const QString& name) const {
  return name == openIn() ? name : QAccessibleQuickItem::localizedActionName(name);
}

QString OpenInAccess::localizedActionDescription(const QString& name) const {
  return name == openIn() ? name : QAccessibleQuickItem::localizedActionDescription(name);
}

void OpenInAccess::doAction(const QString& name) {
  if (name == openIn()) {
    QMetaObject::invokeMethod(item(), "choose");
    return;
  }
  QAccessibleQuickItem::doAction(name);
}

QStringList OpenInAccess::keyBindingsForAction(const QString& name) const {
  return name == openIn() ? QStringList{_chooseKey}
                          : QAccessibleQuickItem::keyBindingsForAction(name);
}

QAccessible::State OpenInAccess::state() const {
  return halcy::halcyStateInView(QAccessibleQuickItem::state(), item());
}

QString OpenInAccess::openIn() const {
  return LocaleScope::catalogOf(item()).cardOpenInSection();
}

}  // namespace lyrette

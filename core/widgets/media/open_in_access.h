#pragma once

#include <QtQuick/private/qaccessiblequickitem_p.h>

namespace lyrette {

// The accessible face of an item that opens a music item: beside the actions of its role it
// offers "Open in", which lets the user choose the platform (the item's choose()), named in
// the language around the item and bound to chooseKey.
class OpenInAccess : public QAccessibleQuickItem {
 public:
  OpenInAccess(QQuickItem* item, QString chooseKey)
      : QAccessibleQuickItem(item), _chooseKey(std::move(chooseKey)) {}

  QStringList actionNames() const override;
  QString localizedActionName(const QString& name) const override;
  QString localizedActionDescription(const QString& name) const override;
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString& name) const override;
  // Out of view where its list clips it, as well as past the window's edge.
  QAccessible::State state() const override;

 protected:
  QString openIn() const;

 private:
  QString _chooseKey;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>

#include "features/shell/layout/shell_tab.h"

namespace lyrette {

// Holds the last reselected tab and tells its listeners each time a tab is reselected.
class TabReselectionNotifier : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  std::optional<ShellTab> last() const { return _last; }
  void fire(ShellTab tab);

 Q_SIGNALS:
  void reselected(lyrette::ShellTab tab);

 private:
  std::optional<ShellTab> _last;
};

// The selected tab of the shell.
class BottomBarStateController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the shell")
  // The selected tab's index in tab order.
  Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabChanged)
 public:
  explicit BottomBarStateController(ShellTab initial = ShellTab::library,
                                    QObject* parent = nullptr);

  ShellTab tab() const { return _tab; }
  int tabIndex() const { return int(_tab); }
  TabReselectionNotifier& reselection() { return _reselection; }

  // Makes tab the selected tab and returns it; selecting the selected tab tells nobody.
  ShellTab select(ShellTab tab);
  // The user tapped a tab: the selected one is reselected, another becomes selected.
  void tap(ShellTab tab);
  Q_INVOKABLE void tapIndex(int index) { tap(ShellTab(index)); }
  Q_INVOKABLE void selectIndex(int index) { select(ShellTab(index)); }

 Q_SIGNALS:
  void tabChanged();

 private:
  ShellTab _tab;
  TabReselectionNotifier _reselection;
};

// Whether tab is shown: always outside a shell (no controller), else when it is selected.
bool tabShown(const BottomBarStateController* controller, ShellTab tab);

}  // namespace lyrette

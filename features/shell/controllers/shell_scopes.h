#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <memory>
#include <vector>

#include "core/scopes/scope_attached.h"
#include "features/reads/data/mail_news.h"
#include "features/shell/controllers/bottom_bar_state_controller.h"
#include "features/shell/layout/tab_news.h"
#include "features/shell/navigation/back_host.h"
#include "features/shell/navigation/shell_spaces.h"

namespace lyrette {

class BottomBarScopeAttached;
class ShellSpacesScopeAttached;

// Gives the views below the shell's selected tab and the way to change it.
class BottomBarScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(BottomBarScopeAttached)
  Q_PROPERTY(lyrette::BottomBarStateController* controller READ controller WRITE setController
                 NOTIFY controllerChanged)

 public:
  using QQuickItem::QQuickItem;

  BottomBarStateController* controller() const { return _controller; }
  void setController(BottomBarStateController* controller);

  // The scope error naming BottomBarScope when there is none above context.
  static BottomBarStateController& of(const QQuickItem* context);
  // None outside a shell.
  static BottomBarStateController* maybeOf(const QQuickItem* context);
  static ShellTab tabOf(const QQuickItem* context);
  static ShellTab select(const QQuickItem* context, ShellTab tab);
  static void tap(const QQuickItem* context, ShellTab tab);
  // True outside a shell, else when tab is the selected one.
  static bool shows(const QQuickItem* context, ShellTab tab);

  static BottomBarScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void controllerChanged();
  // Another controller, or the controller's tab changed.
  void tabChanged();

 private:
  QPointer<BottomBarStateController> _controller;
  QMetaObject::Connection _tabConnection;
};

// The spaces of the shell for the views below; dependents hear only of another spaces object.
class ShellSpacesScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ShellSpacesScopeAttached)
  Q_PROPERTY(lyrette::ShellSpaces* spaces READ spaces WRITE setSpaces NOTIFY changed)
  // The bottom padding the spaces see: room kept clear of the floating tab bar.
  Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY changed)

 public:
  using QQuickItem::QQuickItem;

  ShellSpaces* spaces() const { return _spaces; }
  void setSpaces(ShellSpaces* spaces);
  qreal bottomPadding() const { return _bottomPadding; }
  void setBottomPadding(qreal padding);

  // The scope error naming ShellSpacesScope when there is none above context.
  static ShellSpaces& of(const QQuickItem* context);
  static ShellSpaces* maybeOf(const QQuickItem* context);

  static ShellSpacesScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  // Another spaces object or another padding.
  void changed();

 private:
  QPointer<ShellSpaces> _spaces;
  qreal _bottomPadding = 0;
};

class BottomBarScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::BottomBarStateController* controller READ controller NOTIFY changed)
  // The selected tab's index; 0 (library) outside a shell.
  Q_PROPERTY(int tabIndex READ tabIndex NOTIFY changed)

 public:
  explicit BottomBarScopeAttached(QObject* item);
  BottomBarStateController* controller() const;
  int tabIndex() const { return controller() ? controller()->tabIndex() : 0; }
  // Whether the tab of this index is shown (always outside a shell).
  Q_INVOKABLE bool shows(int index) const { return tabShown(controller(), ShellTab(index)); }
};

class ShellSpacesScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::ShellSpaces* spaces READ spaces NOTIFY changed)
  Q_PROPERTY(qreal bottomPadding READ bottomPadding NOTIFY changed)

 public:
  explicit ShellSpacesScopeAttached(QObject* item);
  ShellSpaces* spaces() const;
  qreal bottomPadding() const;
};

// What the shell screen owns: the bottom-bar controller and the three spaces, made once from
// the shell page's tab and start pages. The spaces' roots show the three root views.
class ShellState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // A ShellTab and a list of pages, as the shell page carries them.
  Q_PROPERTY(QVariant tab MEMBER _tab)
  Q_PROPERTY(QVariant stack MEMBER _stack)
  Q_PROPERTY(lyrette::BottomBarStateController* bottomBar READ bottomBar CONSTANT)
  Q_PROPERTY(lyrette::ShellSpaces* spaces READ spaces CONSTANT)

 public:
  explicit ShellState(QObject* parent = nullptr);
  ~ShellState() override;

  BottomBarStateController* bottomBar() const { return _bottomBar.get(); }
  ShellSpaces* spaces() const { return _spaces.get(); }

  void classBegin() override {}
  void componentComplete() override;

  // The window is wide from 600 logical pixels.
  Q_INVOKABLE bool isWide(qreal windowWidth) const;
  // The bottom padding the spaces see.
  Q_INVOKABLE qreal spacesBottomPadding(bool wide, qreal windowBottomPadding) const;
  Q_INVOKABLE qreal floatingBarBottom(qreal windowBottomPadding) const;

 private:
  QVariant _tab;
  QVariant _stack;
  std::unique_ptr<BottomBarStateController> _bottomBar;
  std::unique_ptr<ShellSpaces> _spaces;
};

// The back-to-library rule around the spaces: on the mail or profile tab at its root the system
// back selects the library tab; otherwise back requests go to the visible space. Escape pops
// the visible space and is never let through.
class ShellBackRule : public BackHost {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ShellState* shell MEMBER _shell)

 public:
  // The selected space's screen holds the keyboard within it.
  explicit ShellBackRule(QQuickItem* parent = nullptr) : BackHost(parent) {
    setFlag(ItemIsFocusScope);
  }

 protected:
  bool handleBack(BackRequest request) override;

 private:
  QPointer<ShellState> _shell;
};

// The tab news of the bar and the sidebar, made from the library, mail and read-marks states
// above `context`, refreshed whenever one of them changes.
class ShellTabNews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
  // Per tab in tab order: unreadCount, hasNews and newsText (the accessible value, or empty).
  Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)

 public:
  using QObject::QObject;

  QQuickItem* context() const { return _context; }
  void setContext(QQuickItem* context);

  QVariantList tabs() const;

  TabNewsSources sources() const { return _sources; }
  // For views outside the scopes (the gallery): the sources as given.
  void setSources(const TabNewsSources& sources);
  Q_INVOKABLE void showSample(int libraryFresh, int mailUnread, bool mailQuiet);

 Q_SIGNALS:
  void changed();

 private:
  void recompute();

  QPointer<QQuickItem> _context;
  std::vector<QMetaObject::Connection> _connections;
  TabNewsSources _sources;
  // What the counts were last read from of the library.
  std::optional<MailNewsLibrary> _library;
};

}  // namespace lyrette

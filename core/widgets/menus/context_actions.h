#pragma once

#include "core/widgets/layout/focus_landing.h"

#include "core/widgets/menus/context_menu_action.h"
#include "halcy/context_menu/context_menu_region.h"
#include "halcy/menus/menu_source.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QList>
#include <QPointer>

#include <optional>

namespace lyrette {

// A screen's actions as QML carries them from the screen's state to a context-actions view: QML
// only passes them on (and may read how many there are).
class ContextMenuActionList {
  Q_GADGET
  QML_VALUE_TYPE(contextMenuActionList)
  Q_PROPERTY(int count READ count CONSTANT)

 public:
  ContextMenuActionList() = default;
  explicit ContextMenuActionList(QList<ContextMenuAction> actions) : _actions(std::move(actions)) {}

  int count() const { return int(_actions.size()); }
  const QList<ContextMenuAction>& actions() const { return _actions; }

  // The actions an actions builder (a QML function returning a list) gives; none when it is not
  // a function or returns anything else.
  static QList<ContextMenuAction> fromBuilder(const QJSValue& builder);

 private:
  QList<ContextMenuAction> _actions;
};

// Makes a whole view the trigger of its actions' menu: holding it for 780 ms, a secondary click,
// the Menu key or Shift+F10 lift the view and open the menu beside it. The actions builder is
// called each time the menu opens; a chosen action runs once the menu has closed. The region owns
// its presentation controller for its whole life.
class ContextActionsRegion : public halcy::HalcyContextMenuRegion {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QJSValue actions READ actions WRITE setActions NOTIFY actionsChanged)
  // When set, the views it wraps (its children as built) are as wide as the region, and the
  // region is as high as they are: a list's rows, without two bindings each.
  Q_PROPERTY(bool fitsContent READ fitsContent WRITE setFitsContent NOTIFY fitsContentChanged)
  // The heading of the menu's one section; also the region's label while the label is not
  // given otherwise.
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

 public:
  explicit ContextActionsRegion(QQuickItem* parent = nullptr);
  ~ContextActionsRegion() override;

  QJSValue actions() const { return _actions; }
  void setActions(const QJSValue& builder);
  QString title() const { return _title; }
  void setTitle(const QString& title);
  bool fitsContent() const { return _fitsContent; }
  void setFitsContent(bool fits);

 Q_SIGNALS:
  void actionsChanged();
  void titleChanged();
  void fitsContentChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void startFitting();
  void fitContent();

  QJSValue _actions;
  QString _title;
  halcy::HalcyMenuPresentationController* _own;
  bool _fitsContent = false;
  // The views it wraps; they move into the lifted item when the menu is first prepared.
  QList<QPointer<QQuickItem>> _fitted;
};

// A menu of actions growing out of its face when the face is tapped, activated from the keyboard,
// or opened through open() (a child button's press typically calls it). Without a given
// presentation controller the source makes and owns one; a given one is never disposed here.
class ContextActionsSource : public halcy::HalcyMenuSource {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QJSValue actions READ actions WRITE setActions NOTIFY actionsChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  // Null gives the source its own controller again.
  Q_PROPERTY(halcy::HalcyMenuPresentationController* givenController READ givenController WRITE
                 setGivenController NOTIFY givenControllerChanged)

 public:
  explicit ContextActionsSource(QQuickItem* parent = nullptr);
  ~ContextActionsSource() override;

  QJSValue actions() const { return _actions; }
  void setActions(const QJSValue& builder);
  QString title() const { return _title; }
  void setTitle(const QString& title);
  halcy::HalcyMenuPresentationController* givenController() const { return _given; }
  void setGivenController(halcy::HalcyMenuPresentationController* controller);
  // The controller the source's menu answers to: the given one, else its own.
  halcy::HalcyMenuPresentationController* controller() const;

  // The open callback handed to the source's child.
  Q_INVOKABLE void open();

 Q_SIGNALS:
  void actionsChanged();
  void titleChanged();
  void givenControllerChanged();

 private:
  // Opened, it keeps what held the keyboard: an action that takes the source away with its
  // row (unarchive) leaves the keyboard on the row that took its place.
  void followExpanded();

  QJSValue _actions;
  QString _title;
  QPointer<halcy::HalcyMenuPresentationController> _given;
  halcy::HalcyMenuPresentationController* _own = nullptr;
  FocusReturn _opener;
};

}  // namespace lyrette

Q_DECLARE_METATYPE(lyrette::ContextMenuActionList)

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include "features/shell/navigation/adaptive_page.h"

namespace lyrette {

// A signal without a value: each firing tells every listener once.
class SpaceImpulse : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void fire() { Q_EMIT fired(); }

 Q_SIGNALS:
  void fired();
};

// The page stack of one tab space, kept outside the view tree so that it survives rebuilds
// and can be driven from anywhere in the shell. The stack starts as [root] and is replaced
// whole on every change; operations that change nothing tell nobody.
class SpaceNavigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the shell")
  Q_PROPERTY(lyrette::PageListValue* pageList READ pageList CONSTANT)
  Q_PROPERTY(bool atRoot READ atRoot NOTIFY stackChanged)
  Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
  Q_PROPERTY(QString openedName READ openedName NOTIFY stackChanged)
 public:
  explicit SpaceNavigator(Page root, QObject* parent = nullptr);

  const Page& root() const { return _root; }
  SpaceImpulse& rootReselected() { return _rootReselected; }
  SpaceImpulse& refreshRequested() { return _refreshRequested; }
  SpaceImpulse& searchRequested() { return _searchRequested; }
  PageListValue& pages() { return _pages; }
  PageListValue* pageList() { return &_pages; }
  int depth() const { return int(stack().size()); }
  const PageList& stack() const { return _pages.value(); }

  // Shows page as the only page above the root; the same entry already on top changes nothing.
  void open(const Page& page);
  // Puts page on top unless the top page is the same entry.
  void push(const Page& page);
  // Removes the top page unless the stack is at its root.
  Q_INVOKABLE void pop();
  // Returns to the root.
  Q_INVOKABLE void reset();
  // Opens the page of a named route without arguments ("profileAppearance") above the root.
  Q_INVOKABLE void openRoute(const QString& route);
  // Puts the page of a named route without arguments on top ("profileLicenses").
  Q_INVOKABLE void pushRoute(const QString& route);
  // Puts the licence text page of a package on top, with its licences.
  Q_INVOKABLE void pushLicense(const QString& packageName, const QVariant& group);
  // The tab of this space was tapped while selected: at the root the root view is told,
  // above it the stack returns to the root.
  void reselect();

  bool atRoot() const { return stack().size() < 2; }
  // The page directly above the root, or none.
  Page openedObject() const { return atRoot() ? Page() : stack().at(1); }
  // The name of that page; empty at the root.
  QString openedName() const { return atRoot() ? QString() : stack().at(1)->name; }

 Q_SIGNALS:
  void stackChanged();

 private:
  Page _root;
  SpaceImpulse _rootReselected;
  SpaceImpulse _refreshRequested;
  SpaceImpulse _searchRequested;
  PageListValue _pages;
};

// Keeps the detail pane's list ([placeholder] followed by every page above the space's root)
// and the space's stack in step in both directions. It outlives plain phases of the layout.
class DetailProjection : public QObject {
  Q_OBJECT
 public:
  DetailProjection(Page placeholder, SpaceNavigator* navigator, QObject* parent = nullptr);

  PageListValue& pages() { return _pages; }
  const Page& placeholder() const { return _placeholder; }

 private:
  PageList projected() const;
  void onStackChanged();
  void onPagesChanged();

  Page _placeholder;
  QPointer<SpaceNavigator> _navigator;  // belongs to the shell; may go first
  PageListValue _pages;
  bool _syncing = false;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace lyrette {

// Marks the surface that flies between two pages when their tags are equal: the target item,
// or the descendant named targetName of scope (the tag's parent when scope is unset), looked
// up when a flight starts so the surface may be built after the tag. The tag itself draws
// nothing and takes no input.
class HeroTag : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tag READ tag WRITE setTag NOTIFY tagChanged)
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(QQuickItem* scope MEMBER _scope NOTIFY targetChanged)
  Q_PROPERTY(QString targetName MEMBER _targetName NOTIFY targetChanged)
  // A delegate put aside by its list keeps a stale tag: it never flies.
  Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

 public:
  explicit HeroTag(QQuickItem* parent = nullptr);

  const QString& tag() const { return _tag; }
  void setTag(const QString& tag);
  QQuickItem* target() const { return _target; }
  void setTarget(QQuickItem* target);
  // The surface as the descendant named name of scope.
  void setSurfaceNamed(QQuickItem* scope, const QString& name);
  void setActive(bool active);
  // The surface that flies, or none while it is not built.
  QQuickItem* surface() const;
  bool isActive() const { return _active; }

  // The active tags of visible surfaces under root, in tree order.
  static std::vector<HeroTag*> tagsUnder(const QQuickItem* root);

 Q_SIGNALS:
  void tagChanged();
  void targetChanged();
  void activeChanged();

 private:
  QString _tag;
  QPointer<QQuickItem> _target;
  QPointer<QQuickItem> _scope;
  QString _targetName;
  bool _active = true;
};

}  // namespace lyrette

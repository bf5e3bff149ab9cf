#pragma once

#include "halcy/live/live_item.h"

#include <QString>

#include <functional>

namespace halcy {

// What assistive technology is told about a live view.
struct HalcySemanticsProperties {
  QString label;
  QString value;
  QString hint;
  bool enabled = true;
  bool focused = false;
  bool selected = false;
  bool button = false;
  bool operator==(const HalcySemanticsProperties&) const = default;
};

// Semantics re-read on every notification; changed only when they differ. QML binds the item's
// Accessible properties to these (Qt Quick offers no public C++ access to them).
class HalcyLiveSemantics : public HalcyLiveItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyLiveSemantics)
  QML_UNCREATABLE("Made and bound from C++.")
  Q_PROPERTY(QString label READ label NOTIFY semanticsChanged)
  Q_PROPERTY(QString value READ value NOTIFY semanticsChanged)
  Q_PROPERTY(QString hint READ hint NOTIFY semanticsChanged)
  Q_PROPERTY(bool semanticsEnabled READ semanticsEnabled NOTIFY semanticsChanged)
  Q_PROPERTY(bool focused READ focused NOTIFY semanticsChanged)
  Q_PROPERTY(bool selected READ selected NOTIFY semanticsChanged)
  Q_PROPERTY(bool button READ button NOTIFY semanticsChanged)

 public:
  explicit HalcyLiveSemantics(QQuickItem* parent = nullptr);

  void bind(HalcyListenable* notifier, std::function<HalcySemanticsProperties()> properties);
  void setProperties(const HalcySemanticsProperties& properties);
  const HalcySemanticsProperties& properties() const { return _properties; }

  QString label() const { return _properties.label; }
  QString value() const { return _properties.value; }
  QString hint() const { return _properties.hint; }
  bool semanticsEnabled() const { return _properties.enabled; }
  bool focused() const { return _properties.focused; }
  bool selected() const { return _properties.selected; }
  bool button() const { return _properties.button; }
  int semanticsUpdates() const { return _updates; }

 Q_SIGNALS:
  void semanticsChanged();

 private:
  HalcySemanticsProperties _properties;
  int _updates = 0;
};

// Puts its subtree on its own layer exactly while apart holds.
class HalcyLiveApart : public HalcyLiveItem {
  Q_OBJECT

 public:
  explicit HalcyLiveApart(QQuickItem* parent = nullptr);

  void bind(HalcyListenable* listenable, std::function<bool()> apart);
  void setApart(bool apart);
  bool apart() const { return _apart; }
  // Whether the subtree is on its own layer now.
  bool hasOwnLayer() const;

 private:
  bool _apart = false;
};

}  // namespace halcy

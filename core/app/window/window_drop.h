#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace lyrette {

namespace DropHovers {
Q_NAMESPACE
QML_NAMED_ELEMENT(DropHover)
// Whether something is being dragged over the window, or text has just been dropped.
enum class DropHover { over, away, landed };
Q_ENUM_NS(DropHover)
}  // namespace DropHovers

using DropHover = DropHovers::DropHover;

// Text dropped on the window, as the host reports it over "app.lyrette/drop", and the
// process-wide drag-hover state that shows where a drop will land.
class WindowDrop : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(lyrette::DropHovers::DropHover hover READ hover NOTIFY hoverChanged)

 public:
  static constexpr auto channelName = "app.lyrette/drop";

  static WindowDrop& instance();
  static WindowDrop* create(QQmlEngine*, QJSEngine*);

  DropHover hover() const { return _hover; }

  // Makes receiver the one taker of dropped text (replacing any earlier).
  static void listen(std::function<void(const QString&)> receiver);

 Q_SIGNALS:
  void hoverChanged();

 private:
  WindowDrop() = default;
  void setHover(DropHover hover);
  void handle(const QString& method, const QVariant& argument);

  DropHover _hover = DropHover::away;
  std::function<void(const QString&)> _receiver;
};

// The host side of "app.lyrette/drop": the window's drop area reports through it.
class WindowDropHost : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;
  Q_INVOKABLE void hover(bool over);
  Q_INVOKABLE void dropped(const QString& text);
};

}  // namespace lyrette

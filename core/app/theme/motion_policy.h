#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>

namespace lyrette {

// Whether the platform asks for reduced motion: the desktop's answer (DesktopSettings), followed
// as it changes; LYRETTE_REDUCED_MOTION=1 or 0 overrides it. The app frame hands the answer to
// the design system's media scope, where every animated view reads it.
class MotionPolicy : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)

 public:
  explicit MotionPolicy(QObject* parent = nullptr);

  bool reduced() const { return _reduced; }
  // The process's own policy, for what lies outside every media scope (the window's ground
  // behind the app frame).
  static MotionPolicy& process();

  // The override from the environment variable's text: "1"/"true" reduce, "0"/"false" don't,
  // anything else leaves the desktop's answer in force.
  static std::optional<bool> overrideFrom(const QByteArray& text);

 Q_SIGNALS:
  void reducedChanged();

 private:
  void follow();

  bool _reduced = false;
};

}  // namespace lyrette

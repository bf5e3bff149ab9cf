#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QDBusVariant>
#include <QVariant>

#include <optional>

namespace lyrette {

// Whether the platform asks for reduced motion. The desktop's own switch (GNOME's
// "enable-animations", which the settings portal reports for every desktop that has one) is
// read once without blocking and followed as it changes; LYRETTE_REDUCED_MOTION=1 or 0 overrides
// it. The app frame hands the answer to the design system's media scope, where every animated
// view reads it.
class MotionPolicy : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)

 public:
  explicit MotionPolicy(QObject* parent = nullptr);

  bool reduced() const { return _reduced; }

  // The override from the environment variable's text: "1"/"true" reduce, "0"/"false" don't,
  // anything else leaves the desktop's answer in force.
  static std::optional<bool> overrideFrom(const QByteArray& text);
  // Reduced motion from a settings-portal value of "enable-animations" (a boolean, possibly
  // wrapped in D-Bus variants); none when the value is not a boolean.
  static std::optional<bool> reducedFromPortal(const QVariant& value);

 Q_SIGNALS:
  void reducedChanged();

 private:
  void readPortal();
  Q_SLOT void portalSettingChanged(const QString& group, const QString& key,
                                   const QDBusVariant& value);
  void setReduced(bool reduced);

  bool _reduced = false;
};

}  // namespace lyrette

#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <optional>

namespace lyrette {

// What the desktop says of its appearance, read once without blocking through the settings
// portal and followed as it changes: the preferred colour scheme and whether motion is to be
// reduced (the portal's own "reduced-motion", GNOME's "enable-animations", KDE's animation
// speed). One per process: every window reads the same desktop.
class DesktopSettings : public QObject {
  Q_OBJECT

 public:
  static DesktopSettings& instance();

  // None while the desktop has not said (no portal, no preference, or not read yet).
  std::optional<bool> prefersDark() const { return _prefersDark; }
  std::optional<bool> reducedMotion() const;

  // The value of one portal setting (group, key) as it bears on the two answers, from what the
  // portal sends (a value possibly wrapped in D-Bus variants); none when it says nothing.
  static std::optional<bool> darkFrom(const QVariant& colorScheme);
  static std::optional<bool> reducedFrom(const QString& group, const QString& key,
                                         const QVariant& value);

 public Q_SLOTS:
  // The portal's SettingChanged (group, key, value); D-Bus delivers signals to public slots
  // only.
  void settingChanged(const QDBusMessage& message);

 Q_SIGNALS:
  void colorSchemeChanged();
  void reducedMotionChanged();

 private:
  explicit DesktopSettings(QObject* parent = nullptr);
  void read(const QString& group, const QString& key);
  void take(const QString& group, const QString& key, const QVariant& value);

  std::optional<bool> _prefersDark;
  // Each source of the motion answer on its own: any one that asks reduces motion.
  std::optional<bool> _portalReduced;
  std::optional<bool> _gnomeReduced;
  std::optional<bool> _kdeReduced;
};

}  // namespace lyrette

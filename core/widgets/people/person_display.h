#pragma once

#include "core/data/models/correspondent_ref.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>

namespace lyrette {

class AppLocalizations;

// The four avatar diameters, in logical pixels; each value is its own diameter.
namespace UserAvatarSize {
Q_NAMESPACE
QML_ELEMENT
enum Value { Inline = 32, Compact = 40, Row = 56, Hero = 72 };
Q_ENUM_NS(Value)
}  // namespace UserAvatarSize

// The one rule for a person's avatar letter and shown name.
class PersonDisplay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // The name without leading white space and format characters (bidi controls, joiners);
  // "?" when nothing remains; else its first user-perceived character (so a flag or a letter
  // with combining marks stays whole) up to a few marks, in upper case.
  static QString initialOf(const QString& name);
  // The reference's name, or personDeleted when it has none (an empty name stays empty).
  static QString nameOf(const CorrespondentRef& person, const AppLocalizations& texts);

  Q_INVOKABLE QString initial(const QString& name) const { return initialOf(name); }
  // For QML: name is a string, or null/undefined when the reference has none; texts is
  // `LocaleScope.texts`.
  Q_INVOKABLE QString name(const QVariant& name, QObject* texts) const;
};

}  // namespace lyrette

#pragma once

#include "core/l10n/app_localizations_object.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>

class QQuickItem;

namespace lyrette {

class AppLocalizations;

// One line of the shortcuts sheet: a command's label and each of its bindings as key caps.
struct ShortcutsSheetRow {
  QString label;
  QList<QStringList> chords;
  bool operator==(const ShortcutsSheetRow&) const = default;
};

// Every shell command in command order, labelled in the catalog's language.
QList<ShortcutsSheetRow> shortcutsSheetRows(const AppLocalizations& catalog);

// Shows the shortcuts sheet as an app sheet of the window's sheet stack and completes when it
// is closed. While one is shown, another request does nothing.
QCoro::Task<> openShortcutsSheet(QPointer<QQuickItem> context);

// What ShortcutsSheetBody reads: its rows, each as {label, chords, spoken}.
class ShortcutsSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE(<QQuickItem>)

 public:
  using QObject::QObject;
  // Called again whenever `texts` becomes another language's object.
  Q_INVOKABLE QVariantList rows(lyrette::AppLocalizationsObject* texts) const;
  Q_INVOKABLE void open(QQuickItem* context) const;
};

}  // namespace lyrette

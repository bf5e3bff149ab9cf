#include "features/profile/screen/qt_file_dialog_look.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>

#include <functional>

namespace lyrette::QtFileDialogLook {

namespace {

void eachItem(QQuickItem* root, const std::function<void(QQuickItem*)>& visit) {
  if (!root) return;
  QList<QQuickItem*> items{root};
  while (!items.isEmpty()) {
    QQuickItem* item = items.takeLast();
    visit(item);
    items << item->childItems();
  }
}

// The filter list's rows show the filter's name too, not its patterns; the patterns stay in the
// list's model, which the dialog reads the chosen filter from.
QQmlComponent* nameOnlyRow(QQuickItem* combo, const QString& name) {
  QQmlEngine* engine = qmlEngine(combo);
  if (!engine) return nullptr;
  auto* row = new QQmlComponent(engine, combo);
  QString quoted = name;
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('"'), QStringLiteral("\\\""));
  row->setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\n"
                              "ItemDelegate { width: ListView.view ? ListView.view.width : 0; "
                              "text: \"%1\"; highlighted: ListView.isCurrentItem }")
                   .arg(quoted)
                   .toUtf8(),
               QUrl());
  return row->isReady() ? row : nullptr;
}

// Sets what a screen reader hears for an item of Qt's making, through the item's own attached
// Accessible, made when it has none yet.
void speakAs(QQuickItem* item, const QString& name) {
  QQmlContext* context = qmlContext(item);
  if (!context) return;
  QQmlExpression naming(context, item,
                        QStringLiteral("(function (name) { Accessible.name = name; })"));
  QJSValue set = qmlEngine(item)->toScriptValue(naming.evaluate());
  if (set.isCallable()) set.call({name});
}

}  // namespace

void nameRow(QQuickItem* item) {
  if (!item || !item->inherits("QQuickFileDialogDelegate")) return;
  // The row draws its file's name itself, in its own label.
  speakAs(item, item->property("fileName").toString());
}

void fit(QObject* popup, const Names& names) {
  if (auto* ground = popup->property("background").value<QQuickItem*>()) {
    ground->setProperty("radius", cornerRadius);
    // Its shadow follows its shape.
    for (QQuickItem* child : ground->childItems()) child->setProperty("radius", cornerRadius);
  }
  auto* ground = popup->property("background").value<QQuickItem*>();
  eachItem(ground ? ground->parentItem() : nullptr, [&](QQuickItem* item) {
    if (item->inherits("QQuickComboBox")) {
      item->setProperty("displayText", names.filter);
      if (!item->property("nameOnly").toBool()) {
        if (QQmlComponent* row = nameOnlyRow(item, names.filter)) {
          item->setProperty("delegate", QVariant::fromValue(row));
          item->setProperty("nameOnly", true);
        }
      }
    } else if (item->inherits("QQuickFolderBreadcrumbBar")) {
      if (auto* up = item->property("upButton").value<QQuickItem*>()) {
        speakAs(up, names.folderUp);
      }
    } else {
      nameRow(item);
    }
  });
}

}  // namespace lyrette::QtFileDialogLook

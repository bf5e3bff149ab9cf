#include "features/shell/commands/shortcuts_sheet.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_object.h"
#include "core/utils/async/detach.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/shell/commands/shell_commands.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace lyrette {

QList<ShortcutsSheetRow> shortcutsSheetRows(const AppLocalizations& catalog) {
  QList<ShortcutsSheetRow> rows;
  for (const ShellCommand command : enumValues<ShellCommand>()) {
    ShortcutsSheetRow row{labelOf(command, catalog), {}};
    for (const ShortcutActivator& activator : activatorsOf(command)) {
      row.chords << keyCapsOf(activator);
    }
    rows << row;
  }
  return rows;
}

namespace {

constexpr auto bodyName = "ShortcutsSheetBody";

// One component per stack, kept by the stack, so that opening the sheet again builds nothing.
QQmlComponent* bodyComponentOf(SheetStack& stack, QQmlEngine& engine) {
  auto* body = stack.findChild<QQmlComponent*>(QLatin1String(bodyName), Qt::FindDirectChildrenOnly);
  if (body) return body;
  body = new QQmlComponent(
      &engine, QUrl(QStringLiteral("qrc:/Lyrette/Shell/views/ShortcutsSheetBody.qml")), &stack);
  body->setObjectName(QLatin1String(bodyName));
  return body;
}

bool isShownIn(const SheetStack& stack) {
  for (const SheetStack::Route& route : stack.routes()) {
    if (route.item && route.item->findChild<QQuickItem*>(QStringLiteral("shortcutsSheet"))) {
      return true;
    }
  }
  return false;
}

}  // namespace

QCoro::Task<> openShortcutsSheet(QPointer<QQuickItem> context) {
  QPointer<SheetStack> stack = context ? SheetStack::of(context) : nullptr;
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!stack || !engine) co_return;
  // Ctrl+/ reaches the window while the sheet has the focus: one sheet is enough.
  if (isShownIn(*stack)) co_return;
  // The sheet takes the focus; the stack gives it back on closing, so "?" works again at once.
  auto showing = stack->sheet(context, bodyComponentOf(*stack, *engine));
  co_await std::move(showing);
}

QVariantList ShortcutsSheet::rows(AppLocalizationsObject* texts) const {
  const AppLocalizations& catalog =
      texts ? texts->catalog() : AppLocalizations::lookup(QLocale(QLocale::English));
  const QString orWord = QLatin1Char(' ') + catalog.authOrDivider() + QLatin1Char(' ');
  QVariantList rows;
  for (const ShortcutsSheetRow& row : shortcutsSheetRows(catalog)) {
    QVariantList chords;
    QStringList spoken;
    for (const QStringList& caps : row.chords) {
      chords << QVariant(caps);
      spoken << caps.join(QLatin1Char(' '));
    }
    rows << QVariantMap{
        {QStringLiteral("label"), row.label},
        {QStringLiteral("chords"), chords},
        {QStringLiteral("spoken"), row.label + QStringLiteral(": ") + spoken.join(orWord)}};
  }
  return rows;
}

void ShortcutsSheet::open(QQuickItem* context) const {
  detach(openShortcutsSheet(context), QStringLiteral("ShortcutsSheet"));
}

}  // namespace lyrette

#include "secret_entry.h"
#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QCoreApplication>

namespace lyrette {
namespace {

constexpr int normalEcho = 0;  // TextInput.Normal

class SecretAwareInputAccess : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value && secret()) return shown();
    const QString own = QAccessibleQuickItem::text(kind);
    // Qt Quick hides a password field's name: the field's label is no secret.
    if (kind == QAccessible::Name && own.isEmpty() && secret()) return fieldLabel();
    return own;
  }

  QString text(int startOffset, int endOffset) const override {
    if (!secret()) return QAccessibleQuickItem::text(startOffset, endOffset);
    return shown().mid(startOffset, endOffset - startOffset);
  }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    if (!secret()) return QAccessibleQuickItem::textBeforeOffset(offset, boundary, start, end);
    return maskedAround(offset - 1, boundary, start, end);
  }

  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    if (!secret()) return QAccessibleQuickItem::textAfterOffset(offset, boundary, start, end);
    return maskedAround(offset + 1, boundary, start, end);
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    if (!secret()) return QAccessibleQuickItem::textAtOffset(offset, boundary, start, end);
    return maskedAround(offset, boundary, start, end);
  }

 private:
  bool secret() const { return item()->property("echoMode").toInt() != normalEcho; }
  // The label of the text field the input belongs to.
  QString fieldLabel() const {
    for (QQuickItem* at = item()->parentItem(); at; at = at->parentItem()) {
      const QVariant label = at->property("accessibleName");
      if (label.isValid()) return label.toString();
    }
    return {};
  }
  QString shown() const { return item()->property("displayText").toString(); }

  // A mask has no words or lines: a character, or the whole mask.
  QString maskedAround(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const {
    const QString mask = shown();
    if (offset < 0 || offset >= mask.size()) {
      *start = *end = -1;
      return {};
    }
    if (boundary == QAccessible::CharBoundary) {
      *start = offset;
      *end = offset + 1;
      return mask.mid(offset, 1);
    }
    *start = 0;
    *end = int(mask.size());
    return mask;
  }
};

// Asked for each class up the object's chain; answering at the text input's own class comes
// before Qt Quick's answer at QQuickItem.
QAccessibleInterface* secretAwareFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QQuickTextInput") || !object) return nullptr;
  auto* item = static_cast<QQuickItem*>(object);
  if (!QQuickItemPrivate::get(item)->isAccessible) return nullptr;
  return new SecretAwareInputAccess(item);
}

}  // namespace

void installSecretEntryAccess() {
  static const bool installed = [] {
    halcy::halcyInstallAccessibleFactory(&secretAwareFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

// Installed before any window exists: an input's accessible face is made as soon as its
// Accessible properties are set, and never made again.
Q_COREAPP_STARTUP_FUNCTION(installSecretEntryAccess)

SecretEntry* SecretEntry::create(QQmlEngine*, QJSEngine*) {
  installSecretEntryAccess();
  return new SecretEntry;
}

}  // namespace lyrette

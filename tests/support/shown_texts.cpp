#include "tests/support/shown_texts.h"

#include "tests/support/frame_waits.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QQuickItem>
#include <QRegularExpression>

namespace lyrette::testing {

namespace {

bool textLike(const QByteArray& name) {
  static const QList<QByteArray> names{"text", "label",           "title",   "subtitle",  "value",
                                       "hint", "placeholderText", "tooltip", "shownValue"};
  return names.contains(name);
}

void addText(QStringList& out, const QString& text) {
  if (!text.trimmed().isEmpty()) out << text;
}

void walk(QQuickItem* item, double opacity, const QRectF& window, QStringList& out) {
  if (!item->isVisible()) return;
  opacity *= item->opacity();
  if (opacity <= 0) return;
  const QRectF box = item->mapRectToScene(item->boundingRect());
  if (box.intersects(window) || (box.isEmpty() && window.contains(box.topLeft()))) {
    const QMetaObject* meta = item->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty property = meta->property(i);
      if (property.metaType() == QMetaType::fromType<QString>() && textLike(property.name()))
        addText(out, property.read(item).toString());
    }
    for (QObject* child : item->children()) {
      if (!child->inherits("QQuickAccessibleAttached")) continue;
      if (child->property("ignored").toBool()) break;
      addText(out, child->property("name").toString());
      addText(out, child->property("description").toString());
    }
    // Painted rows read their texts through their own accessible faces.
    if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item)) {
      addText(out, node->text(QAccessible::Name));
      addText(out, node->text(QAccessible::Description));
    }
  }
  for (QQuickItem* child : item->childItems()) walk(child, opacity, window, out);
}

}  // namespace

QStringList shownTexts(QQuickWindow& window) {
  QStringList out;
  walk(window.contentItem(), 1, QRectF(QPointF(0, 0), window.size()), out);
  out.sort();
  return out;
}

QStringList withoutDigits(QStringList texts) {
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  for (QString& text : texts) text.replace(digits, QStringLiteral("#"));
  texts.sort();
  return texts;
}

QString shownTextsDiff(const QStringList& expected, const QStringList& actual) {
  QStringList lines;
  QStringList rest = actual;
  for (const QString& text : expected)
    if (!rest.removeOne(text)) lines << QStringLiteral("  expected only: ") + text;
  for (const QString& text : rest) lines << QStringLiteral("  shown only:    ") + text;
  return lines.join(u'\n');
}

QStringList settledTexts(QQuickWindow& window, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  QStringList last = shownTexts(window);
  int same = 0;
  QElapsedTimer since;
  while (same < 3 && !deadline.hasExpired()) {
    if (!waitForRefresh(window, since, std::chrono::milliseconds(deadline.remainingTime()))) break;
    const QStringList now = shownTexts(window);
    same = now == last ? same + 1 : 0;
    last = now;
  }
  return last;
}

}  // namespace lyrette::testing

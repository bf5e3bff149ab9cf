#include "core/widgets/controls/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lyrette {

bool Clipboard::hasText() const {
  return !QGuiApplication::clipboard()->text().isEmpty();
}

QString Clipboard::text() const {
  return QGuiApplication::clipboard()->text();
}

void Clipboard::setText(const QString& text) const {
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace lyrette

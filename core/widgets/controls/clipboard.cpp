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

QString Clipboard::textUpTo(int length) const {
  return prefixOf(QGuiApplication::clipboard()->text(), length);
}

QString Clipboard::prefixOf(const QString& text, int length) const {
  if (length <= 0) return {};
  if (text.size() <= length) return text;
  const bool splitsPair = text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate();
  return text.left(splitsPair ? length - 1 : length);
}

void Clipboard::setText(const QString& text) const {
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace lyrette

#include "core/app/links/incoming_formats.h"

#include <QStringList>
#include <QUrlQuery>

namespace lyrette {

std::optional<SharedText> SharedText::parse(const QUrl& uri) {
  if (uri.scheme().toLower() != QLatin1String("lyrette") ||
      uri.host().toLower() != QLatin1String("share")) {
    return std::nullopt;
  }
  // A form query: "+" is a space, so decode it before the percent escapes.
  const QString query = uri.query(QUrl::FullyEncoded);
  for (const QString& pair : query.split(QLatin1Char('&'))) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (equals < 0 || pair.left(equals) != QLatin1String("text")) continue;
    QString value = pair.mid(equals + 1);
    value.replace(QLatin1Char('+'), QLatin1Char(' '));
    return of(QUrl::fromPercentEncoding(value.toUtf8()));
  }
  return std::nullopt;
}

QUrl SharedText::uri() const {
  QByteArray encoded = QUrl::toPercentEncoding(text(), " ");
  encoded.replace(' ', '+');
  return QUrl(QStringLiteral("lyrette://share?text=") + QString::fromLatin1(encoded),
              QUrl::StrictMode);
}

QString platformTypeOf(HomeShortcut shortcut) {
  return QStringLiteral("shortcut_") + enumNameText(shortcut);
}

std::optional<HomeShortcut> parseHomeShortcut(const QString& type) {
  for (const HomeShortcut shortcut : enumValues<HomeShortcut>()) {
    if (platformTypeOf(shortcut) == type) return shortcut;
  }
  return std::nullopt;
}

QString toString(HomeShortcut shortcut) {
  return enumDottedText("HomeShortcut", shortcut);
}

QString toString(PushEvent event) {
  return enumDottedText("PushEvent", event);
}

QString toString(PushAction action) {
  return enumDottedText("PushAction", action);
}

namespace HomeShortcuts {
QCoro::Task<> listen(std::function<void(const QString&)>) {
  co_return;
}
QCoro::Task<> publish(std::function<QString(HomeShortcut)>) {
  co_return;
}
QCoro::Task<> withdraw() {
  co_return;
}
}  // namespace HomeShortcuts

QString PushMessage::toString() const {
  QStringList fields{enumNameText(event)};
  if (action) fields << QStringLiteral("action: ") + enumNameText(*action);
  if (correspondentId) fields << QStringLiteral("correspondentId: ") + *correspondentId;
  if (shareId) fields << QStringLiteral("shareId: ") + *shareId;
  if (mediaName) fields << QStringLiteral("mediaName: %1 chars").arg(mediaName->size());
  if (digestKind) fields << QStringLiteral("digestKind: ") + enumNameText(*digestKind);
  return QStringLiteral("PushMessage(") + fields.join(QStringLiteral(", ")) + u')';
}

bool holdsControlCharacters(QStringView text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator) {
      return true;
    }
  }
  return false;
}

}  // namespace lyrette

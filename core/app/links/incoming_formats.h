#pragma once

#include "core/data/models/notification_preferences.h"
#include "core/utils/enum_tokens.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace lyrette {

// Text that reached the app from outside: never blank, kept exactly as received. Its text
// form names only the length, so it can go to a log.
template <typename Self>
class IncomingText {
 public:
  static std::optional<Self> of(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return Self(text);
  }

  const QString& text() const { return _text; }
  QString toString() const {
    return QLatin1String(Self::typeName) + QStringLiteral("(%1 chars)").arg(_text.size());
  }
  bool operator==(const IncomingText&) const = default;

 protected:
  explicit IncomingText(QString text) : _text(std::move(text)) {}

 private:
  QString _text;
};

// Text handed over by another program as lyrette://share?text=<form-encoded text>.
class SharedText : public IncomingText<SharedText> {
 public:
  static constexpr const char* typeName = "SharedText";

  // Nothing unless the scheme is "lyrette", the host "share" and "text" is not blank.
  static std::optional<SharedText> parse(const QUrl& uri);
  // The hand-over link; parse gives the same text back.
  QUrl uri() const;

 private:
  friend class IncomingText<SharedText>;
  using IncomingText::IncomingText;
};

// Text dropped on the window.
class DroppedText : public IncomingText<DroppedText> {
 public:
  static constexpr const char* typeName = "DroppedText";

 private:
  friend class IncomingText<DroppedText>;
  using IncomingText::IncomingText;
};

// A home-screen quick action.
// Whether outside text holds control characters or line/paragraph separators: such text
// could start a new line wherever it is written.
bool holdsControlCharacters(QStringView text);

enum class HomeShortcut { compose, paste };

template <>
struct EnumNames<HomeShortcut> {
  static constexpr std::array<std::string_view, 2> names{"compose", "paste"};
};

// "shortcut_compose" or "shortcut_paste".
QString platformTypeOf(HomeShortcut shortcut);
// The value whose platform type string is exactly `type`.
std::optional<HomeShortcut> parseHomeShortcut(const QString& type);
// "HomeShortcut.compose".
QString toString(HomeShortcut shortcut);

// The platform's quick-action service. The Linux desktop has none: all three complete at
// once and do nothing.
namespace HomeShortcuts {
QCoro::Task<> listen(std::function<void(const QString& type)> onType);
QCoro::Task<> publish(std::function<QString(HomeShortcut)> titleOf);
QCoro::Task<> withdraw();
}  // namespace HomeShortcuts

enum class PushEvent { reaction, reply, friend_, track, digest };

template <>
struct EnumNames<PushEvent> {
  static constexpr std::array<std::string_view, 5> names{"reaction", "reply", "friend", "track",
                                                         "digest"};
};

enum class PushAction { reply };

template <>
struct EnumNames<PushAction> {
  static constexpr std::array<std::string_view, 1> names{"reply"};
};

// "PushEvent.track", "PushAction.reply".
QString toString(PushEvent event);
QString toString(PushAction action);

// A push notification the user opened. Opened pushes have no equality of their own: each
// opening is a new one, so a slot holds them by pointer.
struct PushMessage {
  PushEvent event = PushEvent::reaction;
  std::optional<PushAction> action;
  std::optional<QString> correspondentId;
  std::optional<QString> shareId;
  std::optional<QString> mediaName;
  std::optional<NotificationKind> digestKind;

  // Names the fields that are set; the music's name only by its length.
  QString toString() const;
};

}  // namespace lyrette

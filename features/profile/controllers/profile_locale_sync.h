#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class LocaleController;
class ProfileStateController;

// The local IANA time zone ("Europe/Berlin"); none, with a warning, when the system has none.
QCoro::Task<std::optional<QString>> deviceTimeZone();

// Keeps the signed-in profile's language and time zone in step with the device. The language
// follows the app language whenever a profile is loaded; the time zone only while the profile
// has notification preferences and push is on. Each value is written at most once per profile
// id; a sign-in (a new id, or the same id after a sign-out) compares afresh.
class ProfileLocaleSync : public QObject {
  Q_OBJECT

 public:
  using TimeZoneSource = std::function<QCoro::Task<std::optional<QString>>()>;

  // Both controllers outlive this object. Activation of the application counts as a resume.
  ProfileLocaleSync(ProfileStateController& profiles, LocaleController& locale,
                    TimeZoneSource timeZone = deviceTimeZone, QObject* parent = nullptr);

  // Whether push is on; off while no push state exists.
  bool pushOn() const { return _pushOn; }
  void setPushOn(bool on);

  // Runs the time-zone rule alone, with the present profile.
  void resume();

 private:
  // Both rules, after any change of the profile, the language or push.
  void _sync();
  void _languageRule();
  QCoro::Task<> _timeZoneRule();

  ProfileStateController& _profiles;
  LocaleController& _locale;
  TimeZoneSource _timeZone;
  bool _pushOn = false;
  std::optional<QString> _seenId;
  std::optional<QString> _sentTag;
  std::optional<QString> _sentZone;
};

}  // namespace lyrette

#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;

// `register` is a C++ keyword; the value's text form is still "AuthFormMode.register".
enum class AuthFormMode { signIn, register_ };

// "AuthFormMode.signIn", "AuthFormMode.register".
QString toString(AuthFormMode mode);

// What the e-mail form calls outside itself: the auth controller, the page and a notice toast.
struct EmailFormCalls {
  std::function<QCoro::Task<bool>(QString email, QString password)> signInWithEmail;
  std::function<QCoro::Task<bool>(QString email, QString password)> registerWithEmail;
  std::function<QCoro::Task<bool>(QString email, QString languageCode)> resetPassword;
  std::function<void()> clearError;
  // The page marks the e-mail door as chosen.
  std::function<void()> onStart;
  std::function<void(QString text)> notice;
};

// The e-mail sign-in form without its view: the mode, the two fields' texts and error lines,
// validation, submit and the password-reset path. The view feeds every change of a field
// (cursor moves included) and reads the error lines back after `changed`.
class EmailFormLogic {
 public:
  static constexpr int minPasswordLength = 6;

  EmailFormLogic(const AppLocalizations& catalog, AuthFormMode initialMode, EmailFormCalls calls);
  ~EmailFormLogic();
  EmailFormLogic(const EmailFormLogic&) = delete;
  EmailFormLogic& operator=(const EmailFormLogic&) = delete;

  // On the e-mail trimmed at both ends.
  static std::optional<QString> validateEmail(const QString& trimmed,
                                              const AppLocalizations& catalog);
  // On the password exactly as typed.
  static std::optional<QString> validatePassword(const QString& password, AuthFormMode mode,
                                                 const AppLocalizations& catalog);

  AuthFormMode mode() const { return _mode; }
  const std::optional<QString>& emailError() const { return _emailError; }
  const std::optional<QString>& passwordError() const { return _passwordError; }
  // The autofill hint of the password field for the current mode.
  QString passwordAutofillHint() const;

  void emailChanged(const QString& text);
  void passwordChanged(const QString& text);
  void selectMode(AuthFormMode mode);

  // Validates both fields and, when both pass, starts the sign-in or registration. True only
  // when that call succeeded (the view then offers the credentials for saving).
  QCoro::Task<bool> submit();
  // Validates the e-mail alone and, when it passes, asks for a reset mail in languageCode.
  QCoro::Task<> forgotPassword(QString languageCode);

  // Called after every change of what the view shows (mode or error lines).
  std::function<void()> changed;

 private:
  void typed(std::optional<QString>& fieldError);
  void notify();

  const AppLocalizations& _catalog;
  EmailFormCalls _calls;
  AuthFormMode _mode;
  std::optional<QString> _emailError;
  std::optional<QString> _passwordError;
  QString _lastEmail;
  QString _lastPassword;
  // Cleared when the form goes away, so a call that ends later leaves it alone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette

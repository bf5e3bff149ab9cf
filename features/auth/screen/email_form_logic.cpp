#include "features/auth/screen/email_form_logic.h"

#include "core/l10n/app_localizations.h"
#include "core/utils/haptic_feedback_helper.h"

#include <QRegularExpression>

namespace lyrette {

QString toString(AuthFormMode mode) {
  return mode == AuthFormMode::signIn ? QStringLiteral("AuthFormMode.signIn")
                                      : QStringLiteral("AuthFormMode.register");
}

EmailFormLogic::EmailFormLogic(const AppLocalizations& catalog, AuthFormMode initialMode,
                               EmailFormCalls calls)
    : _catalog(catalog), _calls(std::move(calls)), _mode(initialMode) {}

EmailFormLogic::~EmailFormLogic() {
  *_alive = false;
}

std::optional<QString> EmailFormLogic::validateEmail(const QString& trimmed,
                                                     const AppLocalizations& catalog) {
  static const QRegularExpression shape(QStringLiteral("\\A[^\\s@]+@[^\\s@]+\\.[^\\s@]+\\z"));
  if (trimmed.isEmpty()) return catalog.authValidationEmailRequired();
  if (!shape.match(trimmed).hasMatch()) return catalog.authErrorInvalidEmail();
  return std::nullopt;
}

std::optional<QString> EmailFormLogic::validatePassword(const QString& password, AuthFormMode mode,
                                                        const AppLocalizations& catalog) {
  if (password.isEmpty()) return catalog.authValidationPasswordRequired();
  // QString::size counts UTF-16 code units.
  if (mode == AuthFormMode::register_ && password.size() < minPasswordLength) {
    return catalog.authValidationPasswordTooShort(minPasswordLength);
  }
  return std::nullopt;
}

QString EmailFormLogic::passwordAutofillHint() const {
  return _mode == AuthFormMode::signIn ? QStringLiteral("password") : QStringLiteral("newPassword");
}

void EmailFormLogic::emailChanged(const QString& text) {
  if (text == _lastEmail) return;  // a cursor or selection move
  _lastEmail = text;
  typed(_emailError);
}

void EmailFormLogic::passwordChanged(const QString& text) {
  if (text == _lastPassword) return;
  _lastPassword = text;
  typed(_passwordError);
}

void EmailFormLogic::typed(std::optional<QString>& fieldError) {
  _calls.clearError();
  if (!fieldError) return;
  fieldError.reset();
  notify();
}

void EmailFormLogic::selectMode(AuthFormMode mode) {
  if (mode == _mode) return;
  _mode = mode;
  _emailError.reset();
  _passwordError.reset();
  notify();
  _calls.clearError();
}

QCoro::Task<bool> EmailFormLogic::submit() {
  const QString email = _lastEmail.trimmed();
  const QString password = _lastPassword;
  const AuthFormMode mode = _mode;
  _emailError = validateEmail(email, _catalog);
  _passwordError = validatePassword(password, mode, _catalog);
  notify();
  if (_emailError || _passwordError) co_return false;
  const std::shared_ptr<bool> alive = _alive;
  auto haptic = HapticFeedbackHelper::mediumImpact();
  co_await std::move(haptic);
  if (!*alive) co_return false;
  _calls.onStart();
  auto call = mode == AuthFormMode::signIn ? _calls.signInWithEmail(email, password)
                                           : _calls.registerWithEmail(email, password);
  const bool ok = co_await std::move(call);
  co_return ok;
}

QCoro::Task<> EmailFormLogic::forgotPassword(QString languageCode) {
  const QString email = _lastEmail.trimmed();
  if (auto error = validateEmail(email, _catalog)) {
    _emailError = std::move(error);
    notify();
    co_return;
  }
  const std::shared_ptr<bool> alive = _alive;
  auto haptic = HapticFeedbackHelper::lightImpact();
  co_await std::move(haptic);
  if (!*alive) co_return;
  _calls.onStart();
  auto reset = _calls.resetPassword(email, languageCode);
  const bool ok = co_await std::move(reset);
  if (ok && *alive) _calls.notice(_catalog.authPasswordResetSent(email));
}

void EmailFormLogic::notify() {
  if (changed) changed();
}

}  // namespace lyrette

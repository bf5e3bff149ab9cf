#include "features/profile/screen/edit_profile_model.h"

#include "core/app/locale/app_vocabulary.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/models/profile_records.h"
#include "core/data/models/profile_rules.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/toasts/toaster.h"
#include "features/auth/controllers/auth_scope.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/screen/settings_kit.h"

namespace lyrette {

EditProfileModel::EditProfileModel(QQuickItem* parent) : QQuickItem(parent) {}

EditProfileModel::~EditProfileModel() {
  *_alive = false;
}

void EditProfileModel::setControllers(ProfileStateController* profile, AuthStateController* auth,
                                      const AppLocalizations* texts) {
  _profile = profile;
  _auth = auth;
  _texts = texts;
  if (_auth) connect(_auth, &AuthStateController::stateChanged, this, &EditProfileModel::changed);
  if (_profile)
    connect(_profile, &ProfileStateController::stateChanged, this, &EditProfileModel::changed);
  Q_EMIT changed();
}

void EditProfileModel::componentComplete() {
  QQuickItem::componentComplete();
  const AppLocalizations* texts = followCatalog(this, [this](const AppLocalizations* next) {
    _texts = next;
    Q_EMIT changed();
  });
  if (!findScope<ProfileScope>(this) || !texts) return;
  AuthStateController* auth = findScope<AuthScope>(this) ? &AuthScope::controllerOf(this) : nullptr;
  setControllers(&ProfileScope::controllerOf(this), auth, texts);
}

QString EditProfileModel::writeErrorText(std::exception_ptr failure,
                                         const AppLocalizations& texts) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiError& error) {
    if (error.code() == ApiErrorCode::usernameTaken) return texts.profileEditUsernameTaken();
    if (error.code() == ApiErrorCode::contentRejected) return texts.contentRejected();
  } catch (...) {
  }
  return texts.profileEditSaveFailed();
}

std::pair<QString, QString> EditProfileModel::identityTexts(
    const AuthIdentity& identity, const std::optional<QString>& profileEmail,
    const AppLocalizations& texts) {
  const QString method = identity.method == SignInMethod::google ? texts.profileSignInMethodGoogle()
                         : identity.method == SignInMethod::apple
                             ? texts.profileSignInMethodApple()
                             : texts.profileSignInMethodEmail();
  const std::optional<QString> email = identity.email ? identity.email : profileEmail;
  if (!email) return {method, QString()};
  return {*email, method};
}

QCoro::Task<std::optional<QString>> EditProfileModel::_write(UpdateProfileRequest request) {
  if (!_profile || !_texts) co_return std::nullopt;
  const AppLocalizations* texts = _texts;
  try {
    auto writing = _profile->writeProfile(std::move(request));
    co_await std::move(writing);
  } catch (const std::exception&) {
    co_return writeErrorText(std::current_exception(), *texts);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EditProfileModel::saveName(QString text) {
  if (!_texts) co_return std::nullopt;
  if (ProfileRules::checkName(text)) co_return _texts->profileEditNameRule();
  auto writing = _write(UpdateProfileRequest{.name = text});
  co_return co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> EditProfileModel::saveUsername(QString text) {
  if (!_texts) co_return std::nullopt;
  const QString username = ProfileRules::normalizeUsername(text);
  if (ProfileRules::checkUsername(username)) co_return _texts->profileEditUsernameRule();
  auto writing = _write(UpdateProfileRequest{.username = username});
  co_return co_await std::move(writing);
}

void EditProfileModel::bindNameTile(EditTileModel* tile) {
  if (!tile) return;
  QPointer<EditProfileModel> self(this);
  tile->setSaver([self](QString text) -> QCoro::Task<std::optional<QString>> {
    if (!self) co_return std::nullopt;
    auto saving = self->saveName(text);
    co_return co_await std::move(saving);
  });
}

void EditProfileModel::bindUsernameTile(EditTileModel* tile) {
  if (!tile) return;
  QPointer<EditProfileModel> self(this);
  tile->setSaver([self](QString text) -> QCoro::Task<std::optional<QString>> {
    if (!self) co_return std::nullopt;
    auto saving = self->saveUsername(text);
    co_return co_await std::move(saving);
  });
}

void EditProfileModel::signOut() {
  if (_auth) detach(_auth->logout(), QStringLiteral("EditProfileModel.signOut"));
}

void EditProfileModel::startDeleting() {
  detach(deleteAccount(), QStringLiteral("EditProfileModel.deleteAccount"));
}

QCoro::Task<> EditProfileModel::deleteAccount() {
  if (_deleting || !_auth) co_return;
  _deleting = true;
  Q_EMIT changed();
  const std::shared_ptr<bool> alive = _alive;
  const AppLocalizations* texts = _texts;
  QString code;  // of an AuthFailure
  QString reason;
  try {
    auto deleting = _auth->deleteAccount();
    co_await std::move(deleting);
    co_return;
  } catch (const AuthFailure& failure) {
    code = failure.code();
    reason = QString::fromUtf8(failure.what());
  } catch (const std::exception& error) {
    reason = QString::fromUtf8(error.what());
  }
  // The user cancelled the provider's confirmation: no message.
  const bool cancelled = code == QLatin1String("user-cancelled");
  if (!cancelled) logError(QStringLiteral("Failed to delete account: ") + reason);
  if (!*alive) co_return;
  _deleting = false;
  Q_EMIT changed();
  if (cancelled || !texts) co_return;
  if (code == QLatin1String("browser-unavailable")) {
    offerConfirmationByHand();
    co_return;
  }
  Q_EMIT failed(texts->profileDeleteAccountFailed());
}

void EditProfileModel::offerConfirmationByHand() {
  // Apple's confirmation page is bound to one attempt, so the copy starts a new one that hands
  // its page to the clipboard; it goes on through the controller once this page is gone.
  QPointer<EditProfileModel> self(this);
  QPointer<AuthStateController> auth(_auth);
  const QString language = AuthScope::siteLanguageOf(this);
  Toasts::offerLinkBy(
      this, LocaleScope::catalogOf(this).profileLastfmOpenFailed(), [self, auth, language] {
        if (!auth) return;
        AuthScope::copyNextBrowserPage(*auth, language);
        if (self) {
          self->startDeleting();
        } else {
          detach(auth->deleteAccount(), QStringLiteral("EditProfileModel.deleteAccount"));
        }
      });
}

EditProfileModel::RemovedTexts EditProfileModel::removedTexts(
    const std::optional<UserProfile>& profile, const AppLocalizations& texts) {
  if (!profile) return {};
  const auto under = [&](const std::optional<ModerationRule>& rule,
                         QString (AppLocalizations::*text)(const QString&) const) {
    return rule ? (texts.*text)(moderationRuleText(*rule, texts)) : QString();
  };
  return {under(profile->avatarRemoved, &AppLocalizations::moderationAvatarRemoved),
          under(profile->nameRemoved, &AppLocalizations::moderationNameRemoved),
          under(profile->usernameRemoved, &AppLocalizations::moderationUsernameRemoved)};
}

EditProfileModel::RemovedTexts EditProfileModel::removedTexts() const {
  if (!_profile || !_texts) return {};
  return removedTexts(_profile->profile(), *_texts);
}

bool EditProfileModel::hasIdentity() const {
  return _auth && _auth->identity().has_value();
}

QString EditProfileModel::identityTitle() const {
  if (!hasIdentity() || !_texts) return {};
  const auto& profile = _profile ? _profile->profile() : std::optional<UserProfile>();
  return identityTexts(*_auth->identity(), profile ? profile->email : std::nullopt, *_texts).first;
}

QString EditProfileModel::identitySubtitle() const {
  if (!hasIdentity() || !_texts) return {};
  const auto& profile = _profile ? _profile->profile() : std::optional<UserProfile>();
  return identityTexts(*_auth->identity(), profile ? profile->email : std::nullopt, *_texts).second;
}

QString EditProfileModel::deleteHint() const {
  if (!_texts) return {};
  QString method;
  if (hasIdentity()) {
    const SignInMethod m = _auth->identity()->method;
    method = m == SignInMethod::apple    ? QStringLiteral("apple")
             : m == SignInMethod::google ? QStringLiteral("google")
                                         : QStringLiteral("email");
  }
  return _texts->profileDeleteAccountHint(method);
}

}  // namespace lyrette

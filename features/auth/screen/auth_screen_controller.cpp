#include "features/auth/screen/auth_screen_controller.h"

#include "core/app/config/site_links.h"
#include "core/app/dependencies.h"
#include "core/app/links/link_intake.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/dependencies_scope.h"
#include "core/scopes/scope_attached.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/toasts/toaster.h"
#include "features/auth/controllers/auth_scope.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/screen/auth_error_text.h"

#include <QLocale>
#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

namespace lyrette {

namespace {

constexpr double bannerHeadroom = 48;

QCoro::Task<> nothing() {
  co_return;
}

QCoro::Task<bool> refused() {
  co_return false;
}

// A site page the desktop could not hand to a browser is offered to copy instead.
QCoro::Task<> openOrOffer(QPointer<AuthScreenController> page, QUrl link, QString language) {
  const QString shown = SiteLinks::inLanguage(link, language).toString(QUrl::FullyEncoded);
  auto opening = SiteLinks::open(std::move(link), std::move(language));
  if (co_await std::move(opening) || !page) co_return;
  Toasts::offerLink(page, LocaleScope::catalogOf(page).profileLastfmOpenFailed(), shown);
}

}  // namespace

AuthScreenController::AuthScreenController(QQuickItem* parent) : QQuickItem(parent) {
  makeModel(Clock::system());
}

AuthScreenController::~AuthScreenController() {
  if (_links && _inviteHandle) _links->inviteSlot().unsubscribe(_inviteHandle);
}

void AuthScreenController::makeModel(Clock& clock) {
  // The doors reach the controller of the moment; without one a door does nothing.
  AuthDoors doors{
      .signInWithGoogle =
          [this] { return _controller ? _controller->signInWithGoogle() : nothing(); },
      .signInWithApple =
          [this] { return _controller ? _controller->signInWithApple() : nothing(); },
      .cancelSignIn =
          [this] {
            if (_controller) _controller->cancelSignIn();
          },
  };
  const AuthState state = _model ? _model->authState() : AuthState::idle();
  _model = std::make_unique<AuthScreenModel>(clock, std::move(doors));
  _model->setAuthState(state);
  connect(_model.get(), &AuthScreenModel::changed, this, &AuthScreenController::changed);
}

void AuthScreenController::setClock(Clock& clock) {
  makeModel(clock);
  Q_EMIT changed();
}

void AuthScreenController::setController(AuthStateController* controller) {
  if (controller == _controller) return;
  _controller = controller;
  Q_EMIT controllerChanged();
}

void AuthScreenController::setAuthState(const AuthState& state) {
  if (state == _model->authState()) return;
  _model->setAuthState(state);
  updateFailure();
}

void AuthScreenController::updateFailure() {
  _failureText = authErrorText(_model->authState().error, LocaleScope::catalogOf(this));
  if (_model->revealBanner(_failureText)) {
    // After the frame that lays the banner out.
    QTimer::singleShot(0, this, &AuthScreenController::revealBanner);
  }
  Q_EMIT changed();
}

bool AuthScreenController::supportShown() const {
  return _failureText && offersSupportMail(*_failureText);
}

bool AuthScreenController::linkOffered() const {
  if (!_controller || _model->busy() || !_controller->lastProvider()) return false;
  const std::exception_ptr& error = _model->authState().error;
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const AuthFailure& failure) {
    return failure.code() == QLatin1String("browser-unavailable");
  } catch (...) {
  }
  return false;
}

void AuthScreenController::copyLinkInstead() {
  if (!linkOffered()) return;
  AuthScope::copyNextBrowserPage(*_controller, language());
  openDoor(*_controller->lastProvider() == SignInMethod::google ? Google : Apple);
}

void AuthScreenController::componentComplete() {
  QQuickItem::componentComplete();
  // The page may be made before it is placed under the app's root.
  new AncestorWatch(
      this, [this] { findLinks(); }, this);
  findLinks();
  // The banner speaks the catalogue's language, also after a switch.
  if (auto* texts = qobject_cast<ScopeAttached*>(qmlAttachedPropertiesObject<LocaleScope>(this)))
    connect(texts, &ScopeAttached::changed, this, &AuthScreenController::updateFailure);
  updateFailure();
}

void AuthScreenController::findLinks() {
  // Views outside the app (the gallery, tests) may have no record or no link intake.
  auto* root = findScope<DependencyInherited>(this);
  std::shared_ptr<LinkIntake> links;
  if (root && root->dependencies() && root->dependencies()->links.isSet())
    links = root->dependencies()->links.get();
  if (links == _links) return;
  if (_links) _links->inviteSlot().unsubscribe(_inviteHandle);
  _links = std::move(links);
  if (_links) _inviteHandle = _links->inviteSlot().subscribe([this] { updateInvite(); });
  updateInvite();
}

void AuthScreenController::updateInvite() {
  const bool waiting = _links && _links->inviteSlot().value().has_value();
  if (waiting == _inviteWaiting) return;
  _inviteWaiting = waiting;
  Q_EMIT inviteWaitingChanged();
}

void AuthScreenController::openDoor(Door door) {
  if (door == Email) return;
  detach(_model->openDoor(door == Google ? SignInMethod::google : SignInMethod::apple),
         QStringLiteral("AuthScreen.openDoor"));
}

void AuthScreenController::cancelDoor() {
  detach(HapticFeedbackHelper::lightImpact(), QStringLiteral("AuthScreen.haptic"));
  _model->cancelDoor();
}

void AuthScreenController::openEmail() {
  if (_model->busy()) return;
  detach(HapticFeedbackHelper::lightImpact(), QStringLiteral("AuthScreen.haptic"));
  _model->openEmail();
}

void AuthScreenController::startEmail() {
  _model->startEmail();
}

bool AuthScreenController::backRequested() {
  return _model->backRequested();
}

QString AuthScreenController::language() const {
  return AuthScope::siteLanguageOf(this);
}

QString AuthScreenController::browserLink() const {
  const std::optional<QUrl> page = _controller ? _controller->browserPage() : std::nullopt;
  if (!page) return {};
  return SiteLinks::inLanguage(*page, language()).toString(QUrl::FullyEncoded);
}

void AuthScreenController::openSite(const QUrl& link) {
  detach(openOrOffer(QPointer<AuthScreenController>(this), link, language()),
         QStringLiteral("AuthScreen.openSite"));
}

void AuthScreenController::openTerms() {
  openSite(SiteLinks::termsOfService());
}

void AuthScreenController::openPrivacy() {
  openSite(SiteLinks::privacyPolicy());
}

double AuthScreenController::sidePadding(double availableWidth) {
  return AuthColumn::sidePadding(availableWidth);
}

double AuthScreenController::revealTo(double contentY, double viewHeight, double top,
                                      double bottom) {
  const double wantedTop = top - bannerHeadroom;
  if (wantedTop < contentY) return std::max(0.0, wantedTop);
  if (bottom > contentY + viewHeight) return std::min(wantedTop, bottom - viewHeight);
  return contentY;
}

AuthEmailFormController::AuthEmailFormController(QQuickItem* parent) : QQuickItem(parent) {}

AuthEmailFormController::~AuthEmailFormController() = default;

void AuthEmailFormController::setScreen(AuthScreenController* screen) {
  if (screen == _screen) return;
  _screen = screen;
  Q_EMIT changed();
}

void AuthEmailFormController::setInitialRegistering(bool registering) {
  if (_logic || registering == _initialRegistering) return;
  _initialRegistering = registering;
  Q_EMIT changed();
}

AuthStateController* AuthEmailFormController::controller() const {
  return _screen ? _screen->controller() : nullptr;
}

void AuthEmailFormController::componentComplete() {
  QQuickItem::componentComplete();
  QPointer self(this);
  EmailFormCalls calls{
      .signInWithEmail =
          [self](QString email, QString password) {
            auto* controller = self ? self->controller() : nullptr;
            return controller ? controller->signInWithEmail(email, password) : refused();
          },
      .registerWithEmail =
          [self](QString email, QString password) {
            auto* controller = self ? self->controller() : nullptr;
            return controller ? controller->registerWithEmail(email, password) : refused();
          },
      .resetPassword =
          [self](QString email, QString language) {
            auto* controller = self ? self->controller() : nullptr;
            return controller ? controller->resetPassword(email, language) : refused();
          },
      .clearError =
          [self] {
            if (auto* controller = self ? self->controller() : nullptr) controller->clearError();
          },
      .onStart =
          [self] {
            if (self && self->_screen) self->_screen->startEmail();
          },
      .notice =
          [self](QString text) {
            if (self) Toasts::showNoticeToast(self, text);
          },
  };
  _logic = std::make_unique<EmailFormLogic>(
      LocaleScope::catalogOf(this),
      _initialRegistering ? AuthFormMode::register_ : AuthFormMode::signIn, std::move(calls));
  _logic->changed = [this] { Q_EMIT changed(); };
  Q_EMIT changed();
}

bool AuthEmailFormController::registering() const {
  return _logic ? _logic->mode() == AuthFormMode::register_ : _initialRegistering;
}

QString AuthEmailFormController::emailError() const {
  return _logic ? _logic->emailError().value_or(QString()) : QString();
}

QString AuthEmailFormController::passwordError() const {
  return _logic ? _logic->passwordError().value_or(QString()) : QString();
}

QString AuthEmailFormController::autofillHint() const {
  return _logic ? _logic->passwordAutofillHint() : QStringLiteral("password");
}

void AuthEmailFormController::emailChanged(const QString& text) {
  if (_logic) _logic->emailChanged(text);
}

void AuthEmailFormController::passwordChanged(const QString& text) {
  if (_logic) _logic->passwordChanged(text);
}

void AuthEmailFormController::selectMode(int index) {
  if (_logic) _logic->selectMode(index == 1 ? AuthFormMode::register_ : AuthFormMode::signIn);
}

void AuthEmailFormController::submit() {
  if (!_logic || (_screen && _screen->busy())) return;
  // Desktop autofill has no context to finish; the result is not needed here.
  detach(_logic->submit(), QStringLiteral("AuthEmailForm.submit"));
  // The fields are checked before anything is sent.
  if (_logic->emailError())
    Q_EMIT fieldRefused(0);
  else if (_logic->passwordError())
    Q_EMIT fieldRefused(1);
}

void AuthEmailFormController::forgotPassword() {
  if (!_logic || (_screen && _screen->busy())) return;
  detach(_logic->forgotPassword(languageCode()), QStringLiteral("AuthEmailForm.forgotPassword"));
  if (_logic->emailError()) Q_EMIT fieldRefused(0);
}

QString AuthEmailFormController::languageCode() const {
  // QLocale keeps languages in their current form ("he", not "iw").
  const QLocale locale(LocaleScope::textsOf(this)->localeName());
  return QLocale::languageToCode(locale.language());
}

}  // namespace lyrette

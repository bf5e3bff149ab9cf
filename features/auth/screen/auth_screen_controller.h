#pragma once

#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/screen/auth_screen_model.h"
#include "features/auth/screen/email_form_logic.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class LinkIntake;

// What the sign-in page's views bind to: the page model over the auth controller that the page
// reads from its AuthScope, the failure text, the invite note and the door opacities. It is an
// invisible item of the page, so that it finds the catalogue and the Dependencies record above
// it; destroying it is unmounting the page.
class AuthScreenController : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::AuthStateController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)
  Q_PROPERTY(lyrette::AuthState authState READ authState WRITE setAuthState NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool emailOpen READ emailOpen NOTIFY changed)
  Q_PROPERTY(bool awaitingBrowser READ awaitingBrowser NOTIFY changed)
  Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
  Q_PROPERTY(bool supportShown READ supportShown NOTIFY changed)
  // The failure is a Google or Apple sign-in page the desktop could not open: its link is
  // offered instead.
  Q_PROPERTY(bool linkOffered READ linkOffered NOTIFY changed)
  Q_PROPERTY(bool googleLit READ googleLit NOTIFY changed)
  Q_PROPERTY(bool appleLit READ appleLit NOTIFY changed)
  Q_PROPERTY(bool emailLit READ emailLit NOTIFY changed)
  Q_PROPERTY(double googleOpacity READ googleOpacity NOTIFY changed)
  Q_PROPERTY(double appleOpacity READ appleOpacity NOTIFY changed)
  Q_PROPERTY(double emailOpacity READ emailOpacity NOTIFY changed)
  Q_PROPERTY(bool inviteWaiting READ inviteWaiting NOTIFY inviteWaitingChanged)

 public:
  // The doors' methods as QML passes them.
  enum Door { Google = 0, Apple = 1, Email = 2 };
  Q_ENUM(Door)

  explicit AuthScreenController(QQuickItem* parent = nullptr);
  ~AuthScreenController() override;

  // Tests drive the door delay on their own clock; call before the first door opens.
  void setClock(Clock& clock);

  AuthStateController* controller() const { return _controller; }
  void setController(AuthStateController* controller);
  const AuthState& authState() const { return _model->authState(); }
  void setAuthState(const AuthState& state);

  bool busy() const { return _model->busy(); }
  bool emailOpen() const { return _model->emailOpen(); }
  bool awaitingBrowser() const { return _model->authState().awaitingBrowser; }
  QString failureText() const { return _failureText.value_or(QString()); }
  bool supportShown() const;
  bool linkOffered() const;
  bool googleLit() const { return _model->lit(SignInMethod::google); }
  bool appleLit() const { return _model->lit(SignInMethod::apple); }
  bool emailLit() const { return _model->lit(SignInMethod::email); }
  double googleOpacity() const { return _model->recede(SignInMethod::google); }
  double appleOpacity() const { return _model->recede(SignInMethod::apple); }
  double emailOpacity() const { return _model->recede(SignInMethod::email); }
  bool inviteWaiting() const { return _inviteWaiting; }

  Q_INVOKABLE void openDoor(lyrette::AuthScreenController::Door door);
  // The browser wait's Cancel: never disabled.
  Q_INVOKABLE void cancelDoor();
  Q_INVOKABLE void openEmail();
  // The e-mail form starts a call.
  Q_INVOKABLE void startEmail();
  // True when the page lets the back request through.
  Q_INVOKABLE bool backRequested();
  // The page the browser wait is on, in the page's language, for a browser that did not come
  // up; empty while none is known.
  Q_INVOKABLE QString browserLink() const;
  // The banner's Copy link: the failed door's sign-in again, its page put on the clipboard for
  // the user to open by hand instead of in the browser; the page then waits as for a browser.
  Q_INVOKABLE void copyLinkInstead();
  Q_INVOKABLE void openTerms();
  Q_INVOKABLE void openPrivacy();
  // The scroll position that shows [top − 48, bottom] of the content inside a viewport of
  // viewHeight at contentY; contentY itself when it already shows.
  // The side padding of the page's column for the available width.
  Q_INVOKABLE static double sidePadding(double availableWidth);
  Q_INVOKABLE static double revealTo(double contentY, double viewHeight, double top, double bottom);

 Q_SIGNALS:
  void controllerChanged();
  void changed();
  void inviteWaitingChanged();
  // A new failure text: the banner should be scrolled into view after this frame.
  void revealBanner();

 protected:
  void componentComplete() override;

 private:
  void makeModel(Clock& clock);
  void findLinks();
  void updateInvite();
  void updateFailure();
  void openSite(const QUrl& link);
  QString language() const;

  QPointer<AuthStateController> _controller;
  std::unique_ptr<AuthScreenModel> _model;
  std::optional<QString> _failureText;
  std::shared_ptr<LinkIntake> _links;
  int _inviteHandle = 0;
  bool _inviteWaiting = false;
};

// The e-mail form's view model: the form logic over the page's controller, fed every change of
// the two fields. Its initial mode is read once, when the form is complete.
class AuthEmailFormController : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::AuthScreenController* screen READ screen WRITE setScreen NOTIFY changed)
  // Read once, when the form is complete.
  Q_PROPERTY(
      bool initialRegistering READ initialRegistering WRITE setInitialRegistering NOTIFY changed)
  Q_PROPERTY(bool registering READ registering NOTIFY changed)
  Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
  Q_PROPERTY(QString autofillHint READ autofillHint NOTIFY changed)

 public:
  explicit AuthEmailFormController(QQuickItem* parent = nullptr);
  ~AuthEmailFormController() override;

  AuthScreenController* screen() const { return _screen; }
  void setScreen(AuthScreenController* screen);
  bool registering() const;
  bool initialRegistering() const { return _initialRegistering; }
  // Before completion: the initial mode; later: ignored.
  void setInitialRegistering(bool registering);
  QString emailError() const;
  QString passwordError() const;
  QString autofillHint() const;

  Q_INVOKABLE void emailChanged(const QString& text);
  Q_INVOKABLE void passwordChanged(const QString& text);
  Q_INVOKABLE void selectMode(int index);
  Q_INVOKABLE void submit();
  Q_INVOKABLE void forgotPassword();

 Q_SIGNALS:
  void changed();
  // A submit the fields refused: the first field with an error (0 the address, 1 the
  // password) takes the focus, so that its error is read out.
  void fieldRefused(int field);

 protected:
  void componentComplete() override;

 private:
  AuthStateController* controller() const;
  // The form's language with deprecated codes replaced by current ones.
  QString languageCode() const;

  QPointer<AuthScreenController> _screen;
  bool _initialRegistering = false;
  std::unique_ptr<EmailFormLogic> _logic;
};

}  // namespace lyrette

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QQuickItem>

#include <exception>
#include <memory>
#include <optional>

#include "core/data/models/user_profile.h"
#include "core/data/sources/auth/auth_records.h"
#include "features/profile/screen/settings_kit.h"

namespace lyrette {

class AppLocalizations;
class AuthStateController;
class ProfileStateController;
struct UpdateProfileRequest;

// The account page's logic: the name and username saves with their rules and refusal texts,
// the identity row, signing out and deleting the account.
class EditProfileModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasIdentity READ hasIdentity NOTIFY changed)
  Q_PROPERTY(QString identityTitle READ identityTitle NOTIFY changed)
  Q_PROPERTY(QString identitySubtitle READ identitySubtitle NOTIFY changed)
  Q_PROPERTY(QString deleteHint READ deleteHint NOTIFY changed)
  Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
  Q_PROPERTY(QString photoRemovedText READ photoRemovedText NOTIFY changed)
  Q_PROPERTY(QString nameRemovedText READ nameRemovedText NOTIFY changed)
  Q_PROPERTY(QString usernameRemovedText READ usernameRemovedText NOTIFY changed)

 public:
  explicit EditProfileModel(QQuickItem* parent = nullptr);
  ~EditProfileModel() override;

  void setControllers(ProfileStateController* profile, AuthStateController* auth,
                      const AppLocalizations* texts);

  // The refusal text of a write failure: taken username, content refusal, else "Couldn't save".
  static QString writeErrorText(std::exception_ptr failure, const AppLocalizations& texts);
  // The identity row: title and subtitle (empty: none).
  static std::pair<QString, QString> identityTexts(const AuthIdentity& identity,
                                                   const std::optional<QString>& profileEmail,
                                                   const AppLocalizations& texts);

  // What moderation removed from the profile, each under its rule (empty: nothing removed).
  struct RemovedTexts {
    QString photo, name, username;
  };
  static RemovedTexts removedTexts(const std::optional<UserProfile>& profile,
                                   const AppLocalizations& texts);

  QCoro::Task<std::optional<QString>> saveName(QString text);
  QCoro::Task<std::optional<QString>> saveUsername(QString text);
  QCoro::Task<> deleteAccount();

  // The tiles' saves go through this page.
  Q_INVOKABLE void bindNameTile(lyrette::EditTileModel* tile);
  Q_INVOKABLE void bindUsernameTile(lyrette::EditTileModel* tile);
  Q_INVOKABLE void signOut();
  Q_INVOKABLE void startDeleting();

  bool hasIdentity() const;
  QString identityTitle() const;
  QString identitySubtitle() const;
  QString deleteHint() const;
  bool deleting() const { return _deleting; }
  QString photoRemovedText() const { return removedTexts().photo; }
  QString nameRemovedText() const { return removedTexts().name; }
  QString usernameRemovedText() const { return removedTexts().username; }

 Q_SIGNALS:
  void changed();
  // A failure the page shows as an error toast.
  void failed(const QString& text);

 protected:
  void componentComplete() override;

 private:
  QCoro::Task<std::optional<QString>> _write(UpdateProfileRequest request);
  RemovedTexts removedTexts() const;
  // The browser did not come up for Apple's confirmation: "Copy link" instead.
  void offerConfirmationByHand();

  ProfileStateController* _profile = nullptr;
  AuthStateController* _auth = nullptr;
  const AppLocalizations* _texts = nullptr;
  bool _deleting = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette

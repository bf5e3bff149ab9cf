#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

namespace lyrette {

class ShareTargetScope;

// The logic of the share-target screen: the first time the scope above lands (success), it
// surfaces one layer after that frame: the composer on the shared text when signed in, else
// the sign-in card as a sheet. When that layer closes, it finishes the window through the
// scope. A later state change surfaces nothing more.
class ShareTargetSurface : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQmlComponent* signInCard READ signInCard WRITE setSignInCard NOTIFY signInCardChanged)
  Q_PROPERTY(bool surfaced READ surfaced NOTIFY surfacedChanged)

 public:
  explicit ShareTargetSurface(QQuickItem* parent = nullptr);

  QQmlComponent* signInCard() const { return _signInCard; }
  void setSignInCard(QQmlComponent* component);
  bool surfaced() const { return _surfaced; }

 Q_SIGNALS:
  void signInCardChanged();
  void surfacedChanged();

 private:
  void resolve();
  void read();
  QCoro::Task<> surface();

  QPointer<QQmlComponent> _signInCard;
  // Untyped: compared while the scope may be part-way through its destruction.
  QPointer<QObject> _scope;
  QMetaObject::Connection _stateConnection;
  bool _surfaced = false;
};

}  // namespace lyrette

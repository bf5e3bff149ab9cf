#pragma once

#include "core/scopes/feature_scope.h"
#include "core/scopes/scope_attached.h"
#include "features/mail/controllers/mail_state_controller.h"
#include "features/mail/data/mail_state.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace lyrette {

class MailScopeAttached;

// Hands the mail list to everything below the signed-in shell: owns the one
// MailStateController, starts its first load when built and disposes it with itself. The
// operations forward to the controller, so callers never hold it.
class MailScope : public FeatureScope {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(MailScopeAttached)
  Q_PROPERTY(lyrette::MailStateController* controller READ controller NOTIFY controllerChanged)
  Q_PROPERTY(lyrette::MailState state READ state NOTIFY stateChanged)

 public:
  explicit MailScope(QQuickItem* parent = nullptr);
  ~MailScope() override;

  MailStateController* controller() const { return _controller.get(); }
  MailState state() const;

  // The state of the nearest scope above context; the scope error when there is none.
  static const MailState& stateOf(const QQuickItem* context);
  static MailScope& scopeControllerOf(const QQuickItem* context);
  // None outside a mail scope.
  static MailScope* maybeScopeControllerOf(const QQuickItem* context);

  QCoro::Task<> loadMail();
  QCoro::Task<> resync();
  QCoro::Task<> beginVisit();
  // Fails with the read's failure.
  QCoro::Task<> refresh();
  Q_INVOKABLE void search(const QString& query);
  Q_INVOKABLE void clearSearch();
  QCoro::Task<bool> togglePin(QString correspondentId);
  QCoro::Task<bool> blockCorrespondent(QString correspondentId);
  // The friend from the list; when absent, after one fresh read of the list; none when the
  // server does not list them either.
  QCoro::Task<std::optional<Correspondent>> findCorrespondent(QString correspondentId);

  static MailScopeAttached* qmlAttachedProperties(QObject* object);

 protected:
  void build(Dependencies& dependencies) override;

 private:
  MailStateController& _checked() const;

  std::unique_ptr<MailStateController> _controller;
};

// `MailScope.controller` and `MailScope.state` for any item below a mail scope (null and the
// initial state outside one).
class MailScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  LYRETTE_SCOPE_ATTACHED_PROPERTIES(lyrette::MailStateController, lyrette::MailState)

 public:
  explicit MailScopeAttached(QQuickItem* item);
};

}  // namespace lyrette

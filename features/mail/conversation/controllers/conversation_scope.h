#pragma once

#include "core/scopes/feature_scope.h"
#include "core/scopes/scope_attached.h"
#include "core/utils/async/shared_task.h"
#include "features/mail/conversation/controllers/conversation_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace lyrette {

class ConversationScopeAttached;

// Owns the controller of one opened conversation for as long as its screen lives: made for
// `correspondentId` when built, its first load started at once and kept as `opened`. A sheet
// shown outside the screen's tree is handed `controller` and sees the same thread.
class ConversationScope : public FeatureScope {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ConversationScopeAttached)
  // Set before the scope is built; later changes are ignored (a scope serves one person).
  Q_PROPERTY(QString correspondentId READ correspondentId WRITE setCorrespondentId NOTIFY
                 correspondentIdChanged)
  Q_PROPERTY(
      lyrette::ConversationStateController* controller READ controller NOTIFY controllerChanged)
  Q_PROPERTY(lyrette::ConversationState state READ state NOTIFY stateChanged)
  // True once the first load has ended, whether it succeeded or not.
  Q_PROPERTY(bool isOpened READ isOpened NOTIFY openedChanged)

 public:
  explicit ConversationScope(QQuickItem* parent = nullptr);
  ~ConversationScope() override;

  const QString& correspondentId() const { return _correspondentId; }
  void setCorrespondentId(const QString& id);
  ConversationStateController* controller() const { return _controller.get(); }
  ConversationState state() const;
  bool isOpened() const { return _isOpened; }

  // The scope error when no built conversation scope is above context.
  static const ConversationState& stateOf(const QQuickItem* context);
  static ConversationScope& scopeControllerOf(const QQuickItem* context);

  // Completes when the first load has ended (at once after that).
  QCoro::Task<> opened();
  QCoro::Task<> loadConversation();
  // Fails with the read's failure.
  QCoro::Task<> refresh();
  QCoro::Task<bool> react(QString letterId, Reaction reaction,
                          std::optional<QString> message = std::nullopt);
  QCoro::Task<bool> resetReaction(QString letterId);

  static ConversationScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void openedChanged();
  void correspondentIdChanged();

 protected:
  void build(Dependencies& dependencies) override;

 private:
  ConversationStateController& _checked() const;

  QString _correspondentId;
  std::unique_ptr<ConversationStateController> _controller;
  std::unique_ptr<SharedTask<bool>> _opened;
  bool _isOpened = false;
};

// `ConversationScope.controller` and `ConversationScope.state` for any item.
class ConversationScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::ConversationStateController* controller READ controller NOTIFY changed)
  Q_PROPERTY(lyrette::ConversationState state READ state NOTIFY changed)

 public:
  explicit ConversationScopeAttached(QQuickItem* item);
  ConversationStateController* controller() const;
  ConversationState state() const;
};

}  // namespace lyrette

#pragma once

#include "core/data/models/blocked_user.h"
#include "core/scopes/feature_scope.h"
#include "core/scopes/scope_attached.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/patch.h"
#include "features/profile/screen/blocked_rows_model.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QSet>
#include <QVariantList>

#include <exception>
#include <memory>
#include <optional>

namespace lyrette {

class OrvantaAPI;

// The people the user blocked, and whose unblocking is under way.
struct BlockedState {
  Q_GADGET
  QML_VALUE_TYPE(blockedState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  // "loading", "failed", "empty" or "list".
  Q_PROPERTY(QString view READ view CONSTANT)
  // Each row: {id, title, subtitle (empty: none), name, avatarUrl, unblocking}.
  Q_PROPERTY(QVariantList rows READ rows CONSTANT)

 public:
  StateType stateType = StateType::idle;
  std::optional<QList<BlockedUser>> blocked{};
  QSet<QString> unblocking{};
  std::exception_ptr error{};

  struct Changes {
    Patch<StateType> stateType{};
    Patch<std::optional<QList<BlockedUser>>> blocked{};
    Patch<QSet<QString>> unblocking{};
    Patch<std::exception_ptr> error{};
  };
  BlockedState copyWith(const Changes& changes) const;

  QString view() const;
  QVariantList rows() const;

  bool operator==(const BlockedState&) const = default;
};

// Loads the blocked people and unblocks them one at a time; the load and every unblock run one
// after another.
class BlockedStateController : public StateController<BlockedState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by BlockedScope")

 public:
  explicit BlockedStateController(std::shared_ptr<OrvantaAPI> api, QObject* parent = nullptr);

  // Handler "load blocks".
  QCoro::Task<> load();
  // Handler "unblock": the row goes once the server confirmed; the failure reaches the caller.
  // A second call for someone already being unblocked does nothing.
  QCoro::Task<> unblock(QString userId);

 private:
  std::shared_ptr<OrvantaAPI> _api;
};

class BlockedScopeAttached;

// Owns the blocked-people controller for as long as the page lives; loads when built.
class BlockedScope : public FeatureScope {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(BlockedScopeAttached)
  Q_PROPERTY(lyrette::BlockedState state READ state NOTIFY stateChanged)
  // The rows of the list, following the state.
  Q_PROPERTY(lyrette::BlockedRowsModel* rows READ rows CONSTANT)

 public:
  explicit BlockedScope(QQuickItem* parent = nullptr);
  ~BlockedScope() override;

  BlockedStateController* controller() const { return _controller.get(); }
  BlockedRowsModel* rows() const { return _rows; }
  BlockedState state() const {
    if (_sample) return *_sample;
    return _controller ? _controller->state() : BlockedState{};
  }

  static BlockedState stateOf(const QQuickItem* context);
  static BlockedScope& scopeControllerOf(const QQuickItem* context);

  QCoro::Task<> unblock(QString userId);
  QCoro::Task<> retry();
  Q_INVOKABLE void startRetry();
  // The row's press: a light tick, the unblock, and on failure a warning and, while the page
  // still exists, the error toast.
  Q_INVOKABLE void unblockFrom(QQuickItem* page, const QString& userId);
  // A loaded list shown without a server, for the gallery and the benchmarks: one map per
  // person with "id", "username", "name" and optionally "avatarUrl".
  Q_INVOKABLE void showSample(const QVariantList& people);

  static BlockedScopeAttached* qmlAttachedProperties(QObject* object);

 protected:
  void build(Dependencies& dependencies) override;

 private:
  BlockedStateController& _required() const;

  std::unique_ptr<BlockedStateController> _controller;
  std::optional<BlockedState> _sample;
  BlockedRowsModel* _rows;
};

class BlockedScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::BlockedState state READ state NOTIFY changed)
  Q_PROPERTY(lyrette::BlockedScope* scope READ scope NOTIFY changed)

 public:
  explicit BlockedScopeAttached(QQuickItem* item);

  BlockedState state() const;
  BlockedScope* scope() const { return ScopeAttached::scope<BlockedScope>(); }
};

}  // namespace lyrette

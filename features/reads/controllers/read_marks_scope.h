#pragma once

#include "core/scopes/feature_scope.h"
#include "core/scopes/scope_attached.h"
#include "features/reads/controllers/read_marks_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace lyrette {

class ReadMarksScopeAttached;

// The outermost feature scope of the signed-in shell: owns the read-marks controller, starts
// its load when built and disposes it with itself; feeds report what they show through it.
class ReadMarksScope : public FeatureScope {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ReadMarksScopeAttached)
  Q_PROPERTY(lyrette::ReadMarksStateController* controller READ controller NOTIFY controllerChanged)
  Q_PROPERTY(lyrette::ReadMarksState state READ state NOTIFY stateChanged)

 public:
  explicit ReadMarksScope(QQuickItem* parent = nullptr);
  ~ReadMarksScope() override;

  ReadMarksStateController* controller() const { return _controller.get(); }
  ReadMarksState state() const;

  // Both none outside a read-marks scope (or before it is built).
  static std::optional<ReadMarksState> maybeStateOf(const QQuickItem* context);
  static ReadMarksScope* maybeScopeControllerOf(const QQuickItem* context);

  void seeConversation(const QString& correspondentId, const SeqRanges& ranges,
                       const QStringList& reactions = {});
  void seeLibrary(const SeqRanges& ranges);
  // Loads the marks past the cache.
  QCoro::Task<> refresh();
  Q_INVOKABLE void startRefresh();

  static ReadMarksScopeAttached* qmlAttachedProperties(QObject* object);

 protected:
  void build(Dependencies& dependencies) override;

 private:
  std::unique_ptr<ReadMarksStateController> _controller;
};

// `ReadMarksScope.controller` and `ReadMarksScope.state` for any item (null and the initial
// state outside a scope).
class ReadMarksScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  LYRETTE_SCOPE_ATTACHED_PROPERTIES(lyrette::ReadMarksStateController, lyrette::ReadMarksState)

 public:
  explicit ReadMarksScopeAttached(QQuickItem* item);
};

}  // namespace lyrette

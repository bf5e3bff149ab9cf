#pragma once

#include "core/scopes/scope_attached.h"
#include "features/composer/controllers/compose_here.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_intent.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class ComposerScopeAttached;
class Dependencies;

// Owns one composer: builds its controller for the intent from the Dependencies record when
// first built, starts it, and disposes it with itself. Every composer view finds it above
// itself: in QML through the attached `ComposerScope.scope`, `.state` and `.controller`.
class ComposerScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ComposerScopeAttached)
  Q_PROPERTY(lyrette::ComposerState state READ state NOTIFY stateChanged)
  Q_PROPERTY(bool dispatched READ dispatched NOTIFY stateChanged)
  Q_PROPERTY(lyrette::ComposerStateController* controller READ controller NOTIFY built)
  // A layer's composer opens with the intent its opener handed over.
  Q_PROPERTY(lyrette::ComposerOpening* opening READ opening WRITE setOpening NOTIFY built)

 public:
  explicit ComposerScope(QQuickItem* parent = nullptr);
  ~ComposerScope() override;

  // Read in the first build only: a later intent does not change the composer.
  void setIntent(ComposerIntent intent);
  ComposerOpening* opening() const { return _opening; }
  void setOpening(ComposerOpening* opening);
  // Builds the composer from the nearest Dependencies record, once; later calls do nothing.
  void build();

  // Null before the first build.
  ComposerStateController* controller() const { return _controller.get(); }
  const ComposerState& state() const;
  // A send is running, or the letter was sent: the send flow sends nothing then.
  bool dispatched() const;

  // The scope above a view; the scope error when there is none.
  static ComposerScope& scopeControllerOf(const QQuickItem* context);
  static const ComposerState& stateOf(const QQuickItem* context);

  static ComposerScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void stateChanged();
  void built();

 protected:
  void componentComplete() override;
  // Takes a composer made elsewhere (the gallery's), once, in place of the build.
  void adopt(std::unique_ptr<ComposerStateController> controller);

 private:
  ComposerIntent _intent;
  QPointer<ComposerOpening> _opening;
  std::unique_ptr<ComposerStateController> _controller;
};

// The nearest composer above a view; null values while there is none.
class ComposerScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::ComposerScope* scope READ scope NOTIFY changed)
  Q_PROPERTY(lyrette::ComposerStateController* controller READ controller NOTIFY changed)
  Q_PROPERTY(lyrette::ComposerState state READ state NOTIFY changed)

 public:
  explicit ComposerScopeAttached(QQuickItem* item);

  ComposerScope* scope() const { return ScopeAttached::scope<ComposerScope>(); }
  ComposerStateController* controller() const;
  ComposerState state() const;
};

}  // namespace lyrette

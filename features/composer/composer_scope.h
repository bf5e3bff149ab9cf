#pragma once

#include "features/composer/controllers/composer_state.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_intent.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class Dependencies;

// Owns one composer: builds its controller for the intent from the Dependencies record when
// first built, starts it, and disposes it with itself. Every composer view finds it above
// itself.
class ComposerScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ComposerState state READ state NOTIFY stateChanged)
  Q_PROPERTY(bool dispatched READ dispatched NOTIFY stateChanged)
  Q_PROPERTY(lyrette::ComposerStateController* controller READ controller NOTIFY built)

 public:
  explicit ComposerScope(QQuickItem* parent = nullptr);
  ~ComposerScope() override;

  // Read in the first build only: a later intent does not change the composer.
  void setIntent(ComposerIntent intent);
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

 Q_SIGNALS:
  void stateChanged();
  void built();

 protected:
  void componentComplete() override;

 private:
  ComposerIntent _intent;
  std::unique_ptr<ComposerStateController> _controller;
};

}  // namespace lyrette

#pragma once

#include "core/utils/app_clock.h"
#include "core/widgets/clock_tween.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

#include <chrono>
#include <memory>

namespace halcy {
class HalcyItemTicker;
}

namespace lyrette {

// The letter editor's panel changing stage: what comes in eases out from 0 to 1 while what
// leaves eases in from 1 to 0, over 300 ms on the clock; at once where animations are off. The
// view reads the two opacities on the window's frames and drops what left on `finished`.
class TokenComposerFade : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal fadeIn READ fadeIn NOTIFY moved)
  Q_PROPERTY(qreal fadeOut READ fadeOut NOTIFY moved)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  // Animations are on where the fade sits: the panel's other motion (its size, its opening)
  // follows the same switch.
  Q_PROPERTY(bool animated READ animated NOTIFY animatedChanged)

 public:
  static constexpr std::chrono::milliseconds duration{300};

  explicit TokenComposerFade(QQuickItem* parent = nullptr);
  TokenComposerFade(Clock& clock, QQuickItem* parent = nullptr);
  ~TokenComposerFade() override;

  qreal fadeIn() const;
  qreal fadeOut() const;
  bool running() const { return _tween.running(); }
  bool animated() const { return _animated; }
  // A new change: the fade starts over from the beginning.
  Q_INVOKABLE void start();

 Q_SIGNALS:
  void moved();
  void runningChanged();
  void finished();
  void animatedChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void _end();
  // Finds the media scope above and follows its animation switch.
  void _watchMedia();

  QMetaObject::Connection _media;
  bool _animated = true;

  ClockTween _tween;
  std::unique_ptr<halcy::HalcyItemTicker> _ticker;
};

}  // namespace lyrette

#pragma once

#include "core/l10n/app_localizations_object.h"
#include "core/utils/app_clock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;

// The invite limit dial's wheel: 101 slots of 48 px, "no limit" (index 0) and 1 to 100, with
// the centred slot as the value. It starts on 1 without reporting it; every later change of the
// centred slot is reported once through picked, with a selection click unless the wheel
// is animating towards a tapped slot. Drags, flings and the mouse wheel move `position` (in
// slots) and settle on a whole slot; a tap on the centred slot opens the number field instead.
class LimitDialModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double position READ position NOTIFY positionChanged)
  Q_PROPERTY(int index READ index NOTIFY indexChanged)
  Q_PROPERTY(QVariant value READ valueVariant NOTIFY indexChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
  Q_PROPERTY(QString fieldText READ fieldText NOTIFY editingChanged)
  Q_PROPERTY(bool tapAnimating READ tapAnimating NOTIFY tapAnimatingChanged)
  // Under reduced motion the wheel lands on its slot at once.
  Q_PROPERTY(bool reducedMotion MEMBER _reducedMotion)
  Q_PROPERTY(int clicks READ clicks NOTIFY indexChanged)
  // The wheel's shape for the view.
  Q_PROPERTY(int slots READ slots CONSTANT)
  Q_PROPERTY(double slotExtent READ slotExtent CONSTANT)

 public:
  static constexpr int slotCount = 101;
  static constexpr double slotWidth = 48;
  static constexpr int tapMillis = 200;
  static constexpr int settleMillis = 80;

  explicit LimitDialModel(QObject* parent = nullptr);
  // Tests move the wheel on a manual clock.
  explicit LimitDialModel(Clock& clock, QObject* parent = nullptr);
  ~LimitDialModel() override;

  // None for index 0 (no limit), else the index itself.
  static std::optional<int> valueAt(int index);
  // The slot a tap at x on a dial `width` wide goes to: the selected slot plus the tap's
  // distance from the centre in whole slots (halves away from zero), within the wheel.
  static int tapTarget(int selected, double x, double width);
  // The slot a committed field text jumps to (clamped to 1..100); none for text that is not a
  // whole number.
  static std::optional<int> commitTarget(const QString& text);
  static QString describe(std::optional<int> limit, const AppLocalizations& texts);
  Q_INVOKABLE QString describe(const QVariant& limit, lyrette::AppLocalizationsObject* texts) const;

  double position() const { return _position; }
  int index() const { return _index; }
  std::optional<int> value() const { return valueAt(_index); }
  QVariant valueVariant() const;
  bool editing() const { return _editing; }
  QString fieldText() const { return _fieldText; }
  bool tapAnimating() const { return _tapAnimating; }
  int clicks() const { return _clicks; }
  static int slots() { return slotCount; }
  static double slotExtent() { return slotWidth; }

  // A tap at x on the dial, `width` wide.
  Q_INVOKABLE void tap(double x, double width);
  // Goes to the slot as a tap does (the accessibility actions).
  Q_INVOKABLE void goTo(int target);
  Q_INVOKABLE void increase() { goTo(_index + 1); }
  Q_INVOKABLE void decrease() { goTo(_index - 1); }
  // Leaves the field: jumps to the committed number when there is one.
  Q_INVOKABLE void commit(const QString& text);
  // Puts the slot under the centre at once (a click when it is another slot).
  Q_INVOKABLE void jumpTo(int index);

  // Pointer down: holds the wheel where it is. Released without a drag, it settles.
  Q_INVOKABLE void hold();
  Q_INVOKABLE void release();
  Q_INVOKABLE void dragStart();
  // dx in pixels: to the right brings lower values to the centre.
  Q_INVOKABLE void dragUpdate(double dx);
  // velocity in pixels per second, to the right positive.
  Q_INVOKABLE void dragEnd(double velocity);
  Q_INVOKABLE void dragCancel();
  // A scroll signal with vertical delta dy (pixels, down positive); only a mouse's counts.
  Q_INVOKABLE void wheel(double dy, bool mouse);

 Q_SIGNALS:
  void positionChanged();
  void indexChanged();
  void editingChanged();
  void tapAnimatingChanged();
  // The owner's callback: the new value, an int or null for no limit.
  void picked(const QVariant& value);

 private:
  void setPosition(double position);
  void animateTo(double target, int millis, bool tapping);
  void tick();
  void stopAnimation();
  void settle(double velocity);
  void setTapAnimating(bool on);

  Clock& _clock;
  double _position = 1;
  int _index = 1;
  bool _editing = false;
  QString _fieldText;
  bool _tapAnimating = false;
  int _clicks = 0;

  bool _dragging = false;
  bool _wheelDrag = false;
  bool _held = false;
  std::unique_ptr<TimerHandle> _settleTimer;

  struct Animation {
    double from = 0;
    double to = 0;
    std::chrono::microseconds start{0};
    int millis = 0;
  };
  std::optional<Animation> _animation;
  bool _reducedMotion = false;
  std::unique_ptr<TimerHandle> _frame;
};

}  // namespace lyrette

#pragma once

#include "core/utils/app_clock.h"
#include "core/widgets/clock_tween.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace lyrette {

class PreferenceStore;

enum class SidebarMode { text, icon };

// The resizable sidebar's sizes and gestures, without a window: two modes (text 140..320, icon
// 56), a cap from the window and a vertical hinge, snaps between the modes while dragging the
// divider, a reset on double tap, and the mode and text width kept in the preference store. The
// view binds to the widths and calls tick() on its frames while `animating` holds.
class SidebarModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the sidebar shell")
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY layoutChanged)
  Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY layoutChanged)
  Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY layoutChanged)
  Q_PROPERTY(bool iconMode READ iconMode NOTIFY layoutChanged)
  Q_PROPERTY(qreal textWidth READ textWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal cap READ cap NOTIFY layoutChanged)
  Q_PROPERTY(qreal currentWidth READ currentWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal visibleWidth READ visibleWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal sidebarLayoutWidth READ sidebarLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal targetEdge READ targetEdge NOTIFY layoutChanged)
  Q_PROPERTY(qreal dividerX READ dividerX NOTIFY layoutChanged)
  Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool hasContentHinge READ hasContentHinge NOTIFY layoutChanged)
  Q_PROPERTY(qreal contentHingeLeft READ contentHingeLeft NOTIFY layoutChanged)
  Q_PROPERTY(qreal contentHingeRight READ contentHingeRight NOTIFY layoutChanged)
  Q_PROPERTY(bool animating READ animating NOTIFY layoutChanged)
  Q_PROPERTY(bool dragging READ dragging NOTIFY layoutChanged)

 public:
  static constexpr qreal kIconWidth = 56;
  static constexpr qreal kTextMinimum = 140;
  static constexpr qreal kTextDefault = 220;
  static constexpr qreal kCapMaximum = 320;
  static constexpr qreal kContentReserve = 320;
  static constexpr qreal kHingeReserve = 280;
  static constexpr qreal kSnapDistance = 50;
  static constexpr qreal kDividerWidth = 12;
  static constexpr std::chrono::milliseconds kSnapDuration{200};
  static constexpr std::chrono::milliseconds kWriteDelay{300};
  static constexpr const char* kModeKey = "bottom_bar_sidebar_mode_v1";
  static constexpr const char* kWidthKey = "bottom_bar_sidebar_width_px_v2";

  SidebarModel(std::shared_ptr<PreferenceStore> preferences, Clock& clock,
               QObject* parent = nullptr);
  ~SidebarModel() override;

  // Reads the stored mode and width; only the first call reads.
  Q_INVOKABLE void load();

  bool shown() const { return _shown; }
  void setShown(bool shown);
  qreal windowWidth() const { return _windowWidth; }
  void setWindowWidth(qreal width);
  qreal leftPadding() const { return _left; }
  void setLeftPadding(qreal padding);
  qreal rightPadding() const { return _right; }
  void setRightPadding(qreal padding);
  // A vertical display hinge, in window coordinates.
  Q_INVOKABLE void setVerticalHinge(qreal left, qreal right);
  Q_INVOKABLE void clearVerticalHinge();

  SidebarMode mode() const { return _mode; }
  bool iconMode() const { return _mode == SidebarMode::icon; }
  qreal textWidth() const { return _textWidth; }
  qreal cap() const;
  qreal modeWidth() const;
  qreal currentWidth() const;
  qreal visibleWidth() const;
  qreal sidebarLayoutWidth() const;
  qreal targetEdge() const;
  qreal dividerX() const { return visibleWidth() - kDividerWidth / 2; }
  qreal contentWidth() const;
  bool hasContentHinge() const { return _contentHinge().has_value(); }
  qreal contentHingeLeft() const;
  qreal contentHingeRight() const;
  bool animating() const { return _snap.running(); }
  bool dragging() const { return _drag.has_value(); }

  // Divider gestures; x is the pointer's global x.
  Q_INVOKABLE void dragStart(qreal x);
  Q_INVOKABLE void dragUpdate(qreal x);
  Q_INVOKABLE void dragEnd();
  Q_INVOKABLE void dragCancel();
  // Double tap on the divider.
  Q_INVOKABLE void reset();
  // A frame of a running animation.
  Q_INVOKABLE void tick() { Q_EMIT layoutChanged(); }

 Q_SIGNALS:
  void layoutChanged();

 private:
  struct Drag {
    qreal originX;
    qreal originWidth;
    qreal lastX;
  };
  struct Hinge {
    qreal left;
    qreal right;
  };

  void _snapTo(SidebarMode mode);
  void _animate(qreal from, qreal to);
  void _scheduleWrite();
  std::optional<Hinge> _contentHinge() const;

  std::shared_ptr<PreferenceStore> _preferences;
  bool _loaded = false;
  bool _shown = true;
  qreal _windowWidth = 0;
  qreal _left = 0;
  qreal _right = 0;
  std::optional<Hinge> _hinge;
  SidebarMode _mode = SidebarMode::text;
  qreal _textWidth = kTextDefault;
  ClockTween _snap;
  std::optional<Drag> _drag;
  Debounce _write;
};

}  // namespace lyrette

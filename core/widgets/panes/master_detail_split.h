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

// The split between a master and a detail pane, without a window: panes on either side of a
// vertical hinge; above 560 of width a divider that drags and steps by keyboard with 280 kept for
// each pane; at 560 or less a fixed share of 20 % to 80 %; a double tap that goes back to half and
// forgets the stored width. The master width lives under a key the caller names.
class MasterDetailSplit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the master-detail panes")
  Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool hasHinge READ hasHinge NOTIFY layoutChanged)
  Q_PROPERTY(bool resizable READ resizable NOTIFY layoutChanged)
  Q_PROPERTY(qreal masterWidth READ masterWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal gapWidth READ gapWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal detailWidth READ detailWidth NOTIFY layoutChanged)
  Q_PROPERTY(int masterPercent READ masterPercent NOTIFY layoutChanged)
  Q_PROPERTY(bool animating READ animating NOTIFY layoutChanged)

 public:
  static constexpr qreal kResizableAbove = 560;
  static constexpr qreal kPaneMinimum = 280;
  static constexpr qreal kNarrowMinShare = 0.2;
  static constexpr qreal kNarrowMaxShare = 0.8;
  static constexpr qreal kKeyboardStep = 0.005;
  static constexpr qreal kDividerBand = 12;
  static constexpr std::chrono::milliseconds kResetDuration{200};
  static constexpr std::chrono::milliseconds kWriteDelay{300};

  MasterDetailSplit(QString widthKey, std::shared_ptr<PreferenceStore> preferences, Clock& clock,
                    QObject* parent = nullptr);
  ~MasterDetailSplit() override;

  const QString& widthKey() const { return _widthKey; }
  // Reads the stored width; only the first call reads.
  Q_INVOKABLE void load();

  qreal availableWidth() const { return _width; }
  void setAvailableWidth(qreal width);
  // A vertical hinge in the content area's coordinates.
  Q_INVOKABLE void setHinge(qreal left, qreal right);
  Q_INVOKABLE void clearHinge();

  bool hasHinge() const { return _hinge.has_value(); }
  bool resizable() const { return !_hinge && _width > kResizableAbove; }
  qreal masterWidth() const;
  qreal gapWidth() const { return _hinge ? _hinge->right - _hinge->left : 0; }
  qreal detailWidth() const { return _width - masterWidth() - gapWidth(); }
  // The master's share of the width in whole percent, for the divider's accessible value.
  int masterPercent() const;
  bool animating() const { return _reset.running(); }
  // The master width as stored or dragged; none means half.
  std::optional<qreal> chosenWidth() const { return _chosen; }

  // The divider moved to this master extent (by a drag or its end).
  Q_INVOKABLE void resizeTo(qreal extent);
  // One keyboard step of 0.5 % of the width; direction is +1 or -1.
  Q_INVOKABLE void step(int direction);
  // Double tap on the divider.
  Q_INVOKABLE void reset();
  Q_INVOKABLE void tick() { Q_EMIT layoutChanged(); }

 Q_SIGNALS:
  void layoutChanged();

 private:
  struct Hinge {
    qreal left;
    qreal right;
  };
  void _forget();

  QString _widthKey;
  std::shared_ptr<PreferenceStore> _preferences;
  bool _loaded = false;
  qreal _width = 0;
  std::optional<Hinge> _hinge;
  std::optional<qreal> _chosen;
  ClockTween _reset;
  Debounce _write;
};

}  // namespace lyrette

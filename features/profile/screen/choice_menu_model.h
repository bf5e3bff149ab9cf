#pragma once

#include "core/widgets/menus/context_actions.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

// The state of a row that shows one setting's value and picks another from a menu: the picked
// value shows at once while the owner saves it, and the last pick wins.
class ChoiceMenuTileModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The owner's stored value.
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY changed)
  // The value shown: the pending pick while there is one, else the stored value.
  Q_PROPERTY(QVariant chosen READ chosen NOTIFY changed)

 public:
  // Completes when the owner is done with the pick; a failure propagates.
  using Selector = std::function<QCoro::Task<>(QVariant)>;

  explicit ChoiceMenuTileModel(QObject* parent = nullptr);
  ~ChoiceMenuTileModel() override;

  QVariant value() const { return _value; }
  void setValue(const QVariant& value);
  QVariant chosen() const { return _pending ? *_pending : _value; }
  void setSelector(Selector selector) { _selector = std::move(selector); }
  bool enabled() const { return bool(_selector); }

  QCoro::Task<> select(QVariant value);
  // The menu's pick; the owner reports its own failures.
  Q_INVOKABLE void pick(const QVariant& value);
  // The menu's entries for choices given as {value, label, detail, icon}: the shown one checked,
  // each picking its value.
  Q_INVOKABLE lyrette::ContextMenuActionList menuActions(const QVariantList& choices);

 Q_SIGNALS:
  void changed();

 private:
  QVariant _value;
  std::optional<QVariant> _pending;
  int _generation = 0;
  Selector _selector;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The day wave of the digest hour: 24 columns over a width, the hour under a pointer, the bars
// with their raised-cosine crest, and the arrow steps that wrap around the day.
namespace DigestWave {
// The fractional position of a pointer at x over a wave of width w: 0 … 23.
double positionAt(double x, double width);
// The whole hour under a pointer (halves away from zero).
int hourAt(double x, double width);
// The hour d steps from hour, wrapping within 0 … 23.
int step(int hour, int d);
// The length of bar i under a crest at position crest, for a canvas of height h and a stroke s.
double barLength(int i, double crest, double height, double stroke);
// The stroke width for a column width.
double strokeFor(double column);
}  // namespace DigestWave

}  // namespace lyrette

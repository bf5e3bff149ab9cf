#include "features/profile/screen/choice_menu_model.h"

#include "core/utils/async/detach.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lyrette {

ChoiceMenuTileModel::ChoiceMenuTileModel(QObject* parent) : QObject(parent) {}

ChoiceMenuTileModel::~ChoiceMenuTileModel() {
  *_alive = false;
}

void ChoiceMenuTileModel::setValue(const QVariant& value) {
  if (_value == value) return;
  _value = value;
  Q_EMIT changed();
}

QCoro::Task<> ChoiceMenuTileModel::select(QVariant value) {
  // Compared with what shows, so re-picking a pending value does nothing either.
  if (!_selector || chosen() == value) co_return;
  const int generation = ++_generation;
  _pending = value;
  Q_EMIT changed();
  const std::shared_ptr<bool> alive = _alive;
  try {
    auto selecting = _selector(value);
    co_await std::move(selecting);
  } catch (...) {
    if (*alive && generation == _generation) {
      _pending.reset();
      Q_EMIT changed();
    }
    throw;
  }
  if (!*alive) co_return;
  // An older pick that ends after a newer one started leaves the newer one showing.
  if (generation == _generation) {
    _pending.reset();
    Q_EMIT changed();
  }
}

void ChoiceMenuTileModel::pick(const QVariant& value) {
  detach(select(value), QStringLiteral("ChoiceMenuTileModel.pick"));
}

ContextMenuActionList ChoiceMenuTileModel::menuActions(const QVariantList& choices) {
  QList<ContextMenuAction> actions;
  const QPointer<ChoiceMenuTileModel> self(this);
  for (const QVariant& entry : choices) {
    const QVariantMap choice = entry.toMap();
    const QVariant value = choice.value(QStringLiteral("value"));
    ContextMenuAction action;
    action.label = choice.value(QStringLiteral("label")).toString();
    action.glyph = choice.value(QStringLiteral("icon")).toString();
    const QString detail = choice.value(QStringLiteral("detail")).toString();
    if (!detail.isEmpty()) action.detail = detail;
    action.checked = value == chosen();
    action.action = [self, value]() -> QCoro::Task<> {
      if (self) self->pick(value);
      co_return;
    };
    actions.append(std::move(action));
  }
  return ContextMenuActionList(std::move(actions));
}

namespace DigestWave {

double positionAt(double x, double width) {
  if (!(width > 0)) return 0;
  return std::clamp(x / width * 24.0 - 0.5, 0.0, 23.0);
}

int hourAt(double x, double width) {
  return int(std::round(positionAt(x, width)));
}

int step(int hour, int d) {
  return ((hour + d) % 24 + 24) % 24;
}

double strokeFor(double column) {
  return std::clamp(0.34 * column, 4.0, 6.0);
}

double barLength(int i, double crest, double height, double stroke) {
  const double g = std::abs(i - crest);
  const double bump = g < 3 ? 0.5 + 0.5 * std::cos(g * std::numbers::pi / 3) : 0;
  return std::max((0.22 + 0.78 * bump) * height, stroke);
}

}  // namespace DigestWave

}  // namespace lyrette

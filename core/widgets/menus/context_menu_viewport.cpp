#include "core/widgets/menus/context_menu_viewport.h"

#include <algorithm>
#include <set>

namespace lyrette {

std::vector<QRectF> displaySubScreens(QSizeF view, const std::vector<DisplayFeature>& features) {
  // Cut positions along each axis: a separator spans the whole view the other way.
  std::vector<std::pair<double, double>> columns;
  std::vector<std::pair<double, double>> rows;
  for (const DisplayFeature& feature : features) {
    if (feature.kind == DisplayFeature::Kind::cutout) continue;
    const QRectF& b = feature.bounds;
    if (b.top() <= 0 && b.bottom() >= view.height()) columns.push_back({b.left(), b.right()});
    if (b.left() <= 0 && b.right() >= view.width()) rows.push_back({b.top(), b.bottom()});
  }
  const auto spans = [](std::vector<std::pair<double, double>> cuts, double length) {
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::pair<double, double>> parts;
    double start = 0;
    for (auto [from, to] : cuts) {
      if (from > start) parts.push_back({start, from});
      start = std::max(start, to);
    }
    if (start < length) parts.push_back({start, length});
    return parts;
  };
  std::vector<QRectF> screens;
  for (auto [top, bottom] : spans(rows, view.height())) {
    for (auto [left, right] : spans(columns, view.width())) {
      screens.emplace_back(QPointF(left, top), QPointF(right, bottom));
    }
  }
  return screens;
}

MenuViewportInsets contextMenuViewport(QSizeF view, MenuViewportInsets insets, bool customChrome,
                                       const std::vector<DisplayFeature>& features,
                                       std::optional<QPointF> anchor) {
  if (customChrome) {
    insets.padding.setTop(std::max(insets.padding.top() - kCustomTitleBand, 0.0));
    insets.viewPadding.setTop(std::max(insets.viewPadding.top() - kCustomTitleBand, 0.0));
  }
  const std::vector<QRectF> screens = displaySubScreens(view, features);
  if (features.empty() || screens.size() < 2) return insets;
  const QPointF at = anchor.value_or(QPointF());
  const QRectF* nearest = nullptr;
  double best = 0;
  for (const QRectF& screen : screens) {
    const QPointF d = screen.center() - at;
    const double distance = d.x() * d.x() + d.y() * d.y();
    if (!nearest || distance <= best) {
      nearest = &screen;
      best = distance;
    }
  }
  QMarginsF& view_ = insets.viewPadding;
  view_.setLeft(std::max(view_.left(), nearest->left()));
  view_.setTop(std::max(view_.top(), nearest->top()));
  view_.setRight(std::max(view_.right(), view.width() - nearest->right()));
  view_.setBottom(std::max(view_.bottom(), view.height() - nearest->bottom()));
  return insets;
}

}  // namespace lyrette

#include "halcy/flights/themes.h"

#include "halcy/theme/theme_scope.h"

#include <algorithm>
#include <optional>

namespace halcy {

namespace {

std::optional<HalcyThemeKind> kindOf(const QQuickItem* item) {
  if (qobject_cast<const HalcyThemeScope*>(item)) return HalcyThemeKind::theme;
  if (qobject_cast<const HalcyMediaScope*>(item)) return HalcyThemeKind::media;
  if (qobject_cast<const HalcyLocalizationsScope*>(item)) return HalcyThemeKind::localizations;
  return std::nullopt;
}

QQuickItem* copyOf(HalcyThemeKind kind, QQuickItem* parent) {
  switch (kind) {
    case HalcyThemeKind::theme:
      return new HalcyThemeScope(parent);
    case HalcyThemeKind::media:
      return new HalcyMediaScope(parent);
    case HalcyThemeKind::localizations:
      return new HalcyLocalizationsScope(parent);
  }
  return nullptr;
}

void copyInto(const QQuickItem* from, QQuickItem* to) {
  if (auto* theme = qobject_cast<const HalcyThemeScope*>(from)) {
    static_cast<HalcyThemeScope*>(to)->setData(theme->data());
  } else if (auto* media = qobject_cast<const HalcyMediaScope*>(from)) {
    auto* copy = static_cast<HalcyMediaScope*>(to);
    copy->setPlatformDark(media->platformDark());
    copy->setHighContrast(media->highContrast());
    copy->setDisableAnimations(media->disableAnimations());
    copy->setViewPadding(media->viewPadding());
    copy->setViewInsets(media->viewInsets());
  } else if (auto* texts = qobject_cast<const HalcyLocalizationsScope*>(from)) {
    auto* copy = static_cast<HalcyLocalizationsScope*>(to);
    copy->setDismissLabel(texts->dismissLabel());
    copy->setInProgressLabel(texts->inProgressLabel());
  }
}

}  // namespace

std::vector<QQuickItem*> halcyCaptureThemes(const QQuickItem* source, const QQuickItem* overlay) {
  std::vector<QQuickItem*> captured;
  std::vector<HalcyThemeKind> taken;
  for (const QQuickItem* at = source; at && at != overlay; at = at->parentItem()) {
    const std::optional<HalcyThemeKind> kind = kindOf(at);
    if (!kind || std::find(taken.begin(), taken.end(), *kind) != taken.end()) continue;
    taken.push_back(*kind);
    captured.push_back(const_cast<QQuickItem*>(at));
  }
  return captured;
}

void halcyFillParent(QQuickItem* child) {
  QQuickItem* parent = child->parentItem();
  if (!parent) return;
  child->setSize(parent->size());
  auto fit = [child] {
    if (child->parentItem()) child->setSize(child->parentItem()->size());
  };
  QObject::connect(parent, &QQuickItem::widthChanged, child, fit);
  QObject::connect(parent, &QQuickItem::heightChanged, child, fit);
}

HalcyThemeCarrier::HalcyThemeCarrier(QQuickItem* source, QQuickItem* overlay)
    : _source(source), _overlay(overlay) {
  for (QQuickItem* scope : halcyCaptureThemes(source, overlay)) _captured.emplace_back(scope);
}

HalcyThemeCarrier::~HalcyThemeCarrier() {
  for (const QMetaObject::Connection& connection : _dependencies) disconnect(connection);
}

QQuickItem* HalcyThemeCarrier::wrap(QQuickItem* host, QQuickItem* child) {
  QQuickItem* holder = host;
  // Outermost first, so the nearest scope ends up innermost.
  for (auto it = _captured.rbegin(); it != _captured.rend(); ++it) {
    if (!*it) continue;
    QQuickItem* copy = copyOf(*kindOf(*it), holder);
    copyInto(*it, copy);
    halcyFillParent(copy);
    _copies.emplace_back(copy);
    holder = copy;
  }
  child->setParentItem(holder);
  halcyFillParent(child);
  return holder;
}

bool HalcyThemeCarrier::recapture() {
  if (!_source) return false;
  const std::vector<QQuickItem*> fresh = halcyCaptureThemes(_source, _overlay);
  if (fresh.size() != _captured.size()) return false;
  bool same = true;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    if (!_captured[i] || kindOf(fresh[i]) != kindOf(_captured[i])) return false;
    same = same && fresh[i] == _captured[i];
  }
  if (!same) {
    _captured.assign(fresh.begin(), fresh.end());
  }
  // The copies follow the values of the carried scopes, whether or not the scopes are new.
  applyCopies();
  return !same;
}

void HalcyThemeCarrier::applyCopies() {
  // Copies are in outermost-first order; captured is nearest first.
  const std::size_t count = std::min(_copies.size(), _captured.size());
  for (std::size_t i = 0; i < count; ++i) {
    QQuickItem* from = _captured[_captured.size() - 1 - i];
    if (from && _copies[i]) copyInto(from, _copies[i]);
  }
}

void HalcyThemeCarrier::dependOnSource() {
  for (const QMetaObject::Connection& connection : _dependencies) disconnect(connection);
  _dependencies.clear();
  if (!_source) return;
  auto tell = [this] {
    if (_onSourceChanged) _onSourceChanged();
  };
  for (QQuickItem* scope : halcyCaptureThemes(_source, _overlay)) {
    if (auto* theme = qobject_cast<HalcyThemeScope*>(scope)) {
      _dependencies.push_back(connect(theme, &HalcyThemeScope::changed, this, tell));
    } else if (auto* media = qobject_cast<HalcyMediaScope*>(scope)) {
      _dependencies.push_back(connect(media, &HalcyMediaScope::changed, this, tell));
    } else if (auto* texts = qobject_cast<HalcyLocalizationsScope*>(scope)) {
      _dependencies.push_back(connect(texts, &HalcyLocalizationsScope::changed, this, tell));
    }
  }
}

void HalcyThemeCarrier::refreshFromSource() {
  if (recapture()) Q_EMIT changed();
}

}  // namespace halcy

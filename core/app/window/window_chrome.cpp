#include "core/app/window/window_chrome.h"

#include "core/utils/enum_tokens.h"

#include <algorithm>

namespace lyrette {

namespace {

// Titles keep at least this clearance from the buttons.
constexpr double minimumClearance = 8;
// Content in the title strip keeps this from the window's sides.
constexpr double sideInset = 16;
// Controls placed in the title strip start this far below its top.
constexpr double controlInset = 8;

std::optional<double> number(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    default:
      return std::nullopt;
  }
}

bool isTrue(const QVariant& value) {
  return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<WindowZoneEdge> edgeFrom(const QVariant& value) {
  if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap map = value.toMap();
  const auto width = number(map.value(QStringLiteral("width")));
  if (!width || *width <= 0) return std::nullopt;
  WindowZoneEdge edge;
  edge.width = *width;
  edge.field = number(map.value(QStringLiteral("field"))).value_or(0);
  const QVariant buttons = map.value(QStringLiteral("buttons"));
  if (buttons.typeId() == QMetaType::QVariantList || buttons.typeId() == QMetaType::QStringList) {
    for (const QVariant& entry : buttons.toList()) {
      if (auto button = byToken<WindowButton>(EnumToken(entry))) {
        edge.buttons.append(*button);
      }
    }
  }
  edge.grammar = byToken<WindowButtonGrammar>(EnumToken(map.value(QStringLiteral("grammar"))))
                     .value_or(WindowButtonGrammar::caption);
  edge.buttonSize = number(map.value(QStringLiteral("buttonSize"))).value_or(0);
  return edge;
}

QVariantMap edgeToMap(const WindowZoneEdge& edge) {
  QVariantList buttons;
  for (auto button : edge.buttons) buttons.append(WindowButtons::name(button));
  return {{QStringLiteral("width"), edge.width},
          {QStringLiteral("field"), edge.field},
          {QStringLiteral("buttons"), buttons},
          {QStringLiteral("grammar"), WindowButtonGrammars::name(edge.grammar)},
          {QStringLiteral("buttonSize"), edge.buttonSize}};
}

}  // namespace

namespace WindowButtons {
QString name(WindowButton button) {
  return enumNameText(button);
}
}  // namespace WindowButtons

namespace WindowButtonGrammars {
QString name(WindowButtonGrammar grammar) {
  return enumNameText(grammar);
}
}  // namespace WindowButtonGrammars

double WindowZoneEdge::gap() const {
  const auto count = buttons.size();
  if (buttonSize <= 0 || count < 2) return 0;
  return (width - field - buttonSize * count) / (count - 1);
}

double WindowZoneEdge::buttonExtent() const {
  if (buttonSize > 0) return buttonSize;
  return buttons.isEmpty() ? 0 : width / buttons.size();
}

QVariantList WindowZoneEdge::buttonList() const {
  QVariantList list;
  for (auto button : buttons) list.append(static_cast<int>(button));
  return list;
}

WindowZone WindowZone::fromMap(const QVariant& value) {
  WindowZone zone;
  if (value.typeId() != QMetaType::QVariantMap) return zone;
  const QVariantMap map = value.toMap();
  zone.leading = edgeFrom(map.value(QStringLiteral("leading")));
  zone.trailing = edgeFrom(map.value(QStringLiteral("trailing")));
  zone.maximized = isTrue(map.value(QStringLiteral("maximized")));
  zone.hovered = byToken<WindowButton>(EnumToken(map.value(QStringLiteral("hovered"))));
  zone.liveTitlebar = isTrue(map.value(QStringLiteral("liveTitlebar")));
  return zone;
}

QVariantMap WindowZone::toMap() const {
  QVariantMap map{{QStringLiteral("maximized"), maximized},
                  {QStringLiteral("liveTitlebar"), liveTitlebar}};
  if (leading) map.insert(QStringLiteral("leading"), edgeToMap(*leading));
  if (trailing) map.insert(QStringLiteral("trailing"), edgeToMap(*trailing));
  if (hovered) map.insert(QStringLiteral("hovered"), WindowButtons::name(*hovered));
  return map;
}

WindowChrome WindowChrome::ofWindow(const WindowZone& zone, double width) {
  WindowChrome chrome;
  chrome.present = zone.leading || zone.trailing;
  chrome.width = width;
  chrome.leading = zone.leading ? zone.leading->width : 0;
  chrome.trailing = zone.trailing ? zone.trailing->width : 0;
  chrome.leadingField = zone.leading ? zone.leading->field : 0;
  chrome.trailingField = zone.trailing ? zone.trailing->field : 0;
  chrome.liveTitlebar = zone.liveTitlebar;
  return chrome;
}

WindowChrome WindowChrome::slice(double left, double right) const {
  if (!present) {
    WindowChrome empty;
    empty.liveTitlebar = liveTitlebar;
    return empty;
  }
  WindowChrome pane = *this;
  pane.width = right - left;
  pane.leading = std::max(0.0, std::min(leading, right) - left);
  pane.trailing = std::max(0.0, right - std::max(width - trailing, left));
  return pane;
}

namespace ChromeGetters {

double lineTop(const WindowChrome& chrome, double paddingTop) {
  return chrome.present ? std::max(0.0, paddingTop - WindowChrome::band)
                        : std::max(0.0, paddingTop);
}

double contentTop(const WindowChrome& chrome, double paddingTop) {
  return lineTop(chrome, paddingTop) + WindowChrome::band;
}

double controlTop(const WindowChrome& chrome, double paddingTop) {
  return lineTop(chrome, paddingTop) + controlInset;
}

ChromeLineSpan lineSpan(const WindowChrome& chrome, double paddingLeft, double paddingRight) {
  const double left =
      chrome.leading > 0 ? chrome.leading + std::max(chrome.leadingField, minimumClearance) : 0;
  const double right =
      chrome.trailing > 0 ? chrome.trailing + std::max(chrome.trailingField, minimumClearance) : 0;
  return {std::max(paddingLeft + sideInset, left), std::max(paddingRight + sideInset, right)};
}

}  // namespace ChromeGetters

}  // namespace lyrette

#pragma once

#include "core/utils/enum_tokens.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace lyrette {

namespace WindowChromeEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(WindowChromeEnums)

// The caption buttons; the names are what the host speaks.
enum class WindowButton { close, minimize, maximize };
Q_ENUM_NS(WindowButton)

// The style of the caption buttons: rectangular captions or round buttons.
enum class WindowButtonGrammar { caption, circle };

Q_ENUM_NS(WindowButtonGrammar)
}  // namespace WindowChromeEnums

using WindowButton = WindowChromeEnums::WindowButton;
using WindowButtonGrammar = WindowChromeEnums::WindowButtonGrammar;

template <>
struct EnumNames<WindowButton> {
  static constexpr std::array<std::string_view, 3> names{"close", "minimize", "maximize"};
};
template <>
struct EnumNames<WindowButtonGrammar> {
  static constexpr std::array<std::string_view, 2> names{"caption", "circle"};
};

namespace WindowButtons {
inline constexpr WindowButton all[] = {WindowButton::close, WindowButton::minimize,
                                       WindowButton::maximize};
QString name(WindowButton button);
}  // namespace WindowButtons

namespace WindowButtonGrammars {
inline constexpr WindowButtonGrammar all[] = {WindowButtonGrammar::caption,
                                              WindowButtonGrammar::circle};
QString name(WindowButtonGrammar grammar);
}  // namespace WindowButtonGrammars

// One end of the title strip that holds caption buttons.
struct WindowZoneEdge {
  Q_GADGET
  QML_VALUE_TYPE(windowZoneEdge)
  Q_PROPERTY(double width MEMBER width CONSTANT)
  Q_PROPERTY(double field MEMBER field CONSTANT)
  Q_PROPERTY(QVariantList buttons READ buttonList CONSTANT)
  Q_PROPERTY(lyrette::WindowChromeEnums::WindowButtonGrammar grammar MEMBER grammar CONSTANT)
  Q_PROPERTY(double buttonSize MEMBER buttonSize CONSTANT)
  Q_PROPERTY(double gap READ gap CONSTANT)

 public:
  // From the window's side; > 0.
  double width = 0;
  // Margin between the window's side and the outermost button.
  double field = 0;
  // Left to right, as drawn.
  QList<WindowButton> buttons;
  WindowButtonGrammar grammar = WindowButtonGrammar::caption;
  // 0 when the host gives none.
  double buttonSize = 0;

  // Space between neighbouring buttons.
  double gap() const;
  // Each button's width: its size, or an equal share of the edge without one.
  double buttonExtent() const;
  QVariantList buttonList() const;
  bool operator==(const WindowZoneEdge&) const = default;
};

// Where the host puts the caption buttons, and the window state it reports.
struct WindowZone {
  Q_GADGET
  QML_VALUE_TYPE(windowZone)
  Q_PROPERTY(bool hasLeading READ hasLeading CONSTANT)
  Q_PROPERTY(bool hasTrailing READ hasTrailing CONSTANT)
  Q_PROPERTY(lyrette::WindowZoneEdge leading READ leadingEdge CONSTANT)
  Q_PROPERTY(lyrette::WindowZoneEdge trailing READ trailingEdge CONSTANT)
  Q_PROPERTY(bool maximized MEMBER maximized CONSTANT)
  // -1 when no button is hovered.
  Q_PROPERTY(int hovered READ hoveredIndex CONSTANT)
  Q_PROPERTY(bool liveTitlebar MEMBER liveTitlebar CONSTANT)

 public:
  // Always the window's left end, also for right-to-left languages.
  std::optional<WindowZoneEdge> leading;
  // Always the window's right end.
  std::optional<WindowZoneEdge> trailing;
  bool maximized = false;
  std::optional<WindowButton> hovered;
  // The host handles the title strip's gestures itself.
  bool liveTitlebar = false;

  // Reads the host's zone map; anything malformed reads as the empty zone, no edge or a default.
  static WindowZone fromMap(const QVariant& map);
  QVariantMap toMap() const;

  bool hasLeading() const { return leading.has_value(); }
  bool hasTrailing() const { return trailing.has_value(); }
  WindowZoneEdge leadingEdge() const { return leading.value_or(WindowZoneEdge{}); }
  WindowZoneEdge trailingEdge() const { return trailing.value_or(WindowZoneEdge{}); }
  int hoveredIndex() const { return hovered ? static_cast<int>(*hovered) : -1; }
  bool operator==(const WindowZone&) const = default;
};

// The chrome's geometry for one width (of the window, or of a pane inside it).
struct WindowChrome {
  Q_GADGET
  QML_VALUE_TYPE(windowChrome)
  Q_PROPERTY(bool present MEMBER present CONSTANT)
  Q_PROPERTY(double width MEMBER width CONSTANT)
  Q_PROPERTY(double leading MEMBER leading CONSTANT)
  Q_PROPERTY(double trailing MEMBER trailing CONSTANT)
  Q_PROPERTY(double leadingField MEMBER leadingField CONSTANT)
  Q_PROPERTY(double trailingField MEMBER trailingField CONSTANT)
  Q_PROPERTY(bool liveTitlebar MEMBER liveTitlebar CONSTANT)

 public:
  // Height of the custom title strip.
  static constexpr double band = 56;

  bool present = false;
  double width = 0;
  double leading = 0;
  double trailing = 0;
  double leadingField = 0;
  double trailingField = 0;
  bool liveTitlebar = false;

  static WindowChrome ofWindow(const WindowZone& zone, double width);
  // The chrome as a pane from left to right (window coordinates) sees it.
  WindowChrome slice(double left, double right) const;
  bool operator==(const WindowChrome&) const = default;
};

// Horizontal insets for content in the title strip.
struct ChromeLineSpan {
  double left = 0;
  double right = 0;
  bool operator==(const ChromeLineSpan&) const = default;
};

// Layout below and beside the title strip, given the media padding (which the frame grew by
// the strip's height while the chrome is present).
namespace ChromeGetters {
double lineTop(const WindowChrome& chrome, double paddingTop);
double contentTop(const WindowChrome& chrome, double paddingTop);
double controlTop(const WindowChrome& chrome, double paddingTop);
ChromeLineSpan lineSpan(const WindowChrome& chrome, double paddingLeft, double paddingRight);
}  // namespace ChromeGetters

}  // namespace lyrette

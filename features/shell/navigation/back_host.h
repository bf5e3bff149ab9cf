#pragma once

#include <QQuickItem>

namespace lyrette {

// How the user asked to go back: the Escape key (the shell's back command) or the system back
// (the mouse's Back button, Alt+Left).
enum class BackRequest { escape, system };

// An item that answers back requests: the page hosts and the shell's back rule. A request
// starts at the innermost host that got the key or the click and climbs to the outer hosts
// until one takes it; hosts that are not shown take nothing.
class BackHost : public QQuickItem {
  Q_OBJECT

 public:
  explicit BackHost(QQuickItem* parent = nullptr);

  // Offers the request to from's hosts, innermost first; true when one took it.
  static bool dispatchBack(QQuickItem* from, BackRequest request);
  // The key or button of a back request, or none.
  static std::optional<BackRequest> backRequestOf(const QKeyEvent& event);

  // Whether this item and every item above it is visible.
  bool isShown() const;

 protected:
  // True when this host took the request.
  virtual bool handleBack(BackRequest request) = 0;

  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace lyrette

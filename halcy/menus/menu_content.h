#pragma once

#include "halcy/menus/menu_layout.h"
#include "halcy/theme/theme.h"

#include <QString>

#include <functional>
#include <map>

namespace halcy {

// What a menu shows and the inputs of its layout. Owned by its menu controller.
class HalcyMenuContent {
 public:
  explicit HalcyMenuContent(std::function<void(bool animate)> onChanged);

  // The laid-out card over the current entries; reversed when the menu grows upward.
  HalcyMenuLayoutPtr root(bool reversed) const;
  // Runs the chosen item's callback; other entries do nothing.
  void activate(const HalcyMenuTarget& target) const;
  void beginSession();
  void dispose() { _disposed = true; }
  // Submenu entries for a submenu target. No entry here opens a submenu, so there are none.
  HalcyMenuEntryList submenu(const QString& key) const;

  const HalcyMenuEntryList& entries() const { return _entries; }
  // Stores the list; the controller decides what a change means.
  void setEntries(HalcyMenuEntryList entries, HalcyMenuOrder order);
  HalcyMenuOrder order() const { return _order; }
  bool rtl() const { return _rtl; }
  void setRtl(bool rtl) { _rtl = rtl; }
  const HalcyMenuMetrics& metrics() const { return *_metrics; }
  const HalcyTextStyle& textStyle() const { return _textStyle; }
  void setTextStyle(HalcyTextStyle style) { _textStyle = std::move(style); }
  double textScaler() const { return _textScaler; }
  void setTextScaler(double factor) { _textScaler = factor; }
  int session() const { return _session; }
  bool isDisposed() const { return _disposed; }
  const std::function<void(bool)>& onChanged() const { return _onChanged; }

  // The lines a title takes laid out with the content's style, scaler and direction.
  int lines(const QString& text, double width, int maxLines) const;

 private:
  std::function<void(bool animate)> _onChanged;
  HalcyMenuEntryList _entries = std::make_shared<const HalcyMenuEntries>();
  HalcyMenuOrder _order = HalcyMenuOrder::automatic;
  bool _rtl = false;
  const HalcyMenuMetrics* _metrics = &HalcyMenuMetrics::standard();
  HalcyTextStyle _textStyle = [] {
    HalcyTextStyle style;
    style.fontSize = 17;
    return style;
  }();
  double _textScaler = 1;
  std::map<QString, HalcyMenuEntryList> _submenuCache;
  int _session = 0;
  bool _disposed = false;
};

}  // namespace halcy

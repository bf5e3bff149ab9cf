#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

// One entry of a context menu as a screen hands it over: the menu draws the label and glyph and
// runs the action after it has closed. The label key names the catalogue entry the label was
// read from; the detail shows under the label, and a checked entry shows its check.
struct ContextMenuAction {
  QString labelKey;
  QString label;
  QString glyph;
  bool destructive = false;
  std::function<QCoro::Task<>()> action;
  std::optional<QString> detail;
  bool checked = false;
};

}  // namespace lyrette

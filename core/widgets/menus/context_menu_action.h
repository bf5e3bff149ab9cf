#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace lyrette {

// One entry of a context menu as a screen hands it over: the menu draws the label and glyph and
// runs the action after it has closed. The label key names the catalogue entry the label was
// read from.
struct ContextMenuAction {
  QString labelKey;
  QString label;
  QString glyph;
  bool destructive = false;
  std::function<QCoro::Task<>()> action;
};

}  // namespace lyrette

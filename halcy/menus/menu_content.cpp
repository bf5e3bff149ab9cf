/*
 * Holds a menu's entries and text settings, and answers the layout's question of how many lines a
 * title needs. A layout is built afresh from the current state on each call to root(), so changed
 * settings show up in the next one built.
 */
#include "halcy/menus/menu_content.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <utility>

namespace halcy {

HalcyMenuContent::HalcyMenuContent(std::function<void(bool animate)> onChanged)
    : _onChanged(std::move(onChanged)) {}

HalcyMenuLayoutPtr HalcyMenuContent::root(bool reversed) const {
  return HalcyMenuLayout::build(*_entries, reversed, _rtl,
                                [this](const QString& text, double width, int maxLines) {
                                  // Measuring goes through this object, so the layout wraps titles
                                  // with the current style, scaler and direction.
                                  return lines(text, width, maxLines);
                                });
}

void HalcyMenuContent::activate(const HalcyMenuTarget& target) const {
  const HalcyMenuItem* item = target.entry ? target.entry->asItem() : nullptr;
  if (item && item->onSelected) item->onSelected();
}

void HalcyMenuContent::beginSession() {
  ++_session;
  _submenuCache.clear();
}

HalcyMenuEntryList HalcyMenuContent::submenu(const QString&) const {
  return nullptr;
}

void HalcyMenuContent::setEntries(HalcyMenuEntryList entries, HalcyMenuOrder order) {
  // A null list becomes an empty one, because root() dereferences _entries without a check.
  _entries = entries ? std::move(entries) : std::make_shared<const HalcyMenuEntries>();
  _order = order;
}

int HalcyMenuContent::lines(const QString& text, double width, int maxLines) const {
  QFont font;
  if (_textStyle.fontFamily) font.setFamily(*_textStyle.fontFamily);
  // Rounded to whole pixels, at least 1 since Qt rejects smaller sizes: 17 at a scaler of 1.5 is
  // 25.5 and gives 26.
  font.setPixelSize(std::max(1, qRound(_textStyle.fontSize.value_or(17) * _textScaler)));
  if (_textStyle.fontWeight) font.setWeight(QFont::Weight(*_textStyle.fontWeight));
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(_rtl ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  int count = 0;
  layout.beginLayout();
  while (count < std::max(maxLines, 1)) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width decides how much text this line takes, so it must be set before the next line is
    // created.
    line.setLineWidth(width);
    ++count;
  }
  layout.endLayout();
  return std::max(count, 1);
}

}  // namespace halcy

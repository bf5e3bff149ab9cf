#include "features/library/screen/library_row_view.h"

#include "core/utils/models/row_parts.h"

namespace lyrette {

LibraryRowView::LibraryRowView(QObject* parent) : QObject(parent) {}

void LibraryRowView::setScreenState(LibraryScreenState* screen) {
  if (screen == _screen) return;
  disconnect(_changes);
  _screen = screen;
  if (_screen)
    _changes = connect(_screen, &LibraryScreenState::changed, this, &LibraryRowView::_read);
  _read();
  Q_EMIT screenStateChanged();
}

void LibraryRowView::setKey(const QString& key) {
  if (key == _key) return;
  _key = key;
  _read();
  Q_EMIT keyChanged();
}

QVariant LibraryRowView::message() const {
  return _message ? QVariant(*_message) : QVariant::fromValue(nullptr);
}

QVariant LibraryRowView::messageRemoved() const {
  return _messageRemoved ? QVariant(*_messageRemoved) : QVariant::fromValue(nullptr);
}

void LibraryRowView::_read() {
  if (!_screen || _key.isEmpty()) return;
  const LibraryRow* row = _screen->rows()->row(_key);
  if (row && row->letter) _show(*row);
}

void LibraryRowView::_show(const LibraryRow& row) {
  const LibraryShare& letter = *row.letter;
  takeRowPart(this, _card, MusicCardData::ofShare(letter, letter.archived),
              &LibraryRowView::cardChanged);
  takeRowPart(this, _reaction, letter.reaction ? enumNameText(*letter.reaction) : QString(),
              &LibraryRowView::reactionChanged);
  takeRowPart(this, _message, letter.reactionMessage, &LibraryRowView::messageChanged);
  takeRowPart(this, _messageRemoved,
              letter.reactionMessageRemoved
                  ? std::optional<int>(int(*letter.reactionMessageRemoved))
                  : std::nullopt,
              &LibraryRowView::messageRemovedChanged);
  takeRowPart(this, _first, row.first, &LibraryRowView::firstChanged);
  takeRowPart(this, _departing, row.departing, &LibraryRowView::departingChanged);
}

}  // namespace lyrette

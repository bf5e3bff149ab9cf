#include "features/library/screen/library_row_view.h"

namespace lyrette {

namespace {

// Sets a part, telling of it only when it differs.
template <typename T, typename Signal>
void assign(LibraryRowView* view, T& part, T value, Signal changed) {
  if (part == value) return;
  part = std::move(value);
  Q_EMIT(view->*changed)();
}

}  // namespace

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
  assign(this, _card, MusicCardData::ofShare(letter, letter.archived),
         &LibraryRowView::cardChanged);
  assign(this, _reaction, letter.reaction ? enumNameText(*letter.reaction) : QString(),
         &LibraryRowView::reactionChanged);
  assign(this, _message, letter.reactionMessage, &LibraryRowView::messageChanged);
  assign(this, _messageRemoved,
         letter.reactionMessageRemoved ? std::optional<int>(int(*letter.reactionMessageRemoved))
                                       : std::nullopt,
         &LibraryRowView::messageRemovedChanged);
  assign(this, _first, row.first, &LibraryRowView::firstChanged);
  assign(this, _departing, row.departing, &LibraryRowView::departingChanged);
}

}  // namespace lyrette

#include "features/mail/conversation/screen/thread_row_view.h"

#include "core/utils/models/row_parts.h"
#include "core/widgets/media/media_opening.h"

namespace lyrette {

namespace {

QVariant orNull(const auto& value) {
  return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

}  // namespace

ThreadRowView::ThreadRowView(QObject* parent) : QObject(parent) {}

void ThreadRowView::setScreenState(ConversationScreenState* screen) {
  if (screen == _screen) return;
  disconnect(_changes);
  _screen = screen;
  if (_screen)
    _changes = connect(_screen, &ConversationScreenState::rowsChanged, this, &ThreadRowView::_read);
  _read();
  Q_EMIT screenStateChanged();
}

void ThreadRowView::setKey(const QString& key) {
  if (key == _key) return;
  _key = key;
  _read();
  Q_EMIT keyChanged();
}

QVariant ThreadRowView::media() const {
  return MediaOpening::variantOf(_row.content.media);
}

QVariant ThreadRowView::savedMessage() const {
  return orNull(_row.reaction.savedMessage);
}

QVariant ThreadRowView::savedMessageRemoved() const {
  return orNull(_row.reaction.savedMessageRemoved);
}

void ThreadRowView::_read() {
  if (!_screen || _key.isEmpty()) return;
  const ThreadRow* row = _screen->threadRow(_key);
  if (!row) return;
  _row.id = row->id;
  takeRowPart(this, _row.decoration, row->decoration, &ThreadRowView::decorationChanged);
  takeRowPart(this, _row.look, row->look, &ThreadRowView::lookChanged);
  takeRowPart(this, _row.content, row->content, &ThreadRowView::contentChanged);
  takeRowPart(this, _row.reaction, row->reaction, &ThreadRowView::reactionChanged);
}

}  // namespace lyrette

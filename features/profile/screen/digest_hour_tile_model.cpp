#include "features/profile/screen/digest_hour_tile_model.h"

#include "core/utils/async/detach.h"

#include <algorithm>

namespace lyrette {

DigestHourTileModel::DigestHourTileModel(QObject* parent) : QObject(parent) {}

DigestHourTileModel::~DigestHourTileModel() {
  *_alive = false;
}

void DigestHourTileModel::setHour(int hour) {
  hour = std::clamp(hour, 0, 23);
  if (hour == _hour) return;
  _hour = hour;
  if (!_open) _draft = hour;
  Q_EMIT changed();
}

void DigestHourTileModel::setDraft(int draft) {
  draft = std::clamp(draft, 0, 23);
  if (draft == _draft) return;
  _draft = draft;
  Q_EMIT changed();
}

void DigestHourTileModel::openEditor() {
  _draft = _hour;
  _open = true;
  Q_EMIT changed();
}

void DigestHourTileModel::cancel() {
  if (!_saving) close();
}

void DigestHourTileModel::close() {
  _open = false;
  _saving = false;
  Q_EMIT changed();
}

void DigestHourTileModel::submit() {
  detach(submitDraft(), QStringLiteral("DigestHourTileModel.submit"));
}

QCoro::Task<> DigestHourTileModel::submitDraft() {
  if (_saving || !_open) co_return;
  if (_draft == _hour || !_submitter) {
    close();
    co_return;
  }
  _saving = true;
  Q_EMIT changed();
  const std::shared_ptr<bool> alive = _alive;
  bool saved = false;
  try {
    auto submitting = _submitter(_draft);
    saved = co_await std::move(submitting);
  } catch (...) {
    if (*alive && _saving) {
      _saving = false;
      Q_EMIT changed();
    }
    throw;
  }
  if (!*alive) co_return;
  if (saved) {
    close();
  } else if (_saving) {
    // The owner has shown its error: the editor stays open with the draft.
    _saving = false;
    Q_EMIT changed();
  }
}

}  // namespace lyrette

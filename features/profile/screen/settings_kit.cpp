#include "features/profile/screen/settings_kit.h"

#include "core/app/locale/locale_scope.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/script_await.h"

#include <QQmlEngine>

#include <algorithm>

namespace lyrette {

const AppLocalizations* followCatalog(QQuickItem* item,
                                      std::function<void(const AppLocalizations*)> changed) {
  auto* scope = findScope<LocaleScope>(item);
  if (!scope) return nullptr;
  QObject::connect(scope, &LocaleScope::textsChanged, item, [item, changed = std::move(changed)] {
    changed(&LocaleScope::catalogOf(item));
  });
  return &LocaleScope::catalogOf(item);
}

namespace SettingsLayout {

double sideInset(double width) {
  return std::max((width - 640.0) / 2.0, 16.0);
}

bool showsBack(bool hasBack, bool masterDetail) {
  return hasBack || !masterDetail;
}

double headingLeft(double inset, double lineSpanLeft, double tapZone, bool back) {
  return std::max(inset, back ? lineSpanLeft + tapZone + 12.0 : lineSpanLeft);
}

double headingRight(double inset, double lineSpanRight) {
  return std::max(inset, lineSpanRight);
}

}  // namespace SettingsLayout

EditTileModel::EditTileModel(QObject* parent) : QObject(parent) {}

EditTileModel::~EditTileModel() {
  *_alive = false;
}

void EditTileModel::setValue(const QString& value) {
  if (_value == value) return;
  _value = value;
  Q_EMIT valueChanged();
}

void EditTileModel::setText(const QString& text) {
  if (_text == text) return;
  _text = text;
  Q_EMIT textChanged();
  // Moving the caret changes nothing; the first edit away from the refused text clears it.
  if (!_error.isEmpty() && _text != _submitted) {
    _error.clear();
    Q_EMIT changed();
  }
}

void EditTileModel::setOnSave(const QJSValue& onSave) {
  _onSave = onSave;
  Q_EMIT onSaveChanged();
}

void EditTileModel::open() {
  setText(_value);
  _editing = true;
  _error.clear();
  Q_EMIT changed();
  Q_EMIT opened();
}

void EditTileModel::close() {
  _editing = false;
  _saving = false;
  _error.clear();
  Q_EMIT changed();
}

void EditTileModel::submit() {
  detach(submitTask(), QStringLiteral("EditTile.submit"));
}

QCoro::Task<> EditTileModel::submitTask() {
  if (_saving) co_return;
  const QString trimmed = _text.trimmed();
  if (trimmed == _value) {
    close();
    co_return;
  }
  _saving = true;
  _error.clear();
  Q_EMIT changed();
  const std::shared_ptr<bool> alive = _alive;
  std::optional<QString> refusal;
  try {
    auto saving = _save(trimmed);
    refusal = co_await std::move(saving);
  } catch (...) {
    if (*alive && _saving) {
      _saving = false;
      Q_EMIT changed();
    }
    throw;
  }
  if (!*alive) co_return;
  if (refusal && !refusal->isEmpty()) {
    _submitted = _text;
    _saving = false;
    _error = *refusal;
    Q_EMIT changed();
    if (_editing) Q_EMIT refocusRequested();
    co_return;
  }
  close();
}

QCoro::Task<std::optional<QString>> EditTileModel::_save(QString text) {
  if (_saver) {
    auto saving = _saver(text);
    co_return co_await std::move(saving);
  }
  if (!_onSave.isCallable()) co_return std::nullopt;
  QJSValue function = _onSave;
  QJSEngine* engine = qjsEngine(this);
  // The function is bound to the text before it is handed over.
  QJSValue bound = function.property(QStringLiteral("bind"))
                       .callWithInstance(function, {QJSValue::NullValue, QJSValue(text)});
  auto awaiting = awaitScriptValue(engine, bound);
  const QJSValue answer = co_await std::move(awaiting);
  if (answer.isString() && !answer.toString().isEmpty()) co_return answer.toString();
  co_return std::nullopt;
}

void ConfirmTileModel::setBusy(bool busy) {
  if (_busy == busy) return;
  _busy = busy;
  Q_EMIT changed();
}

void ConfirmTileModel::setHold(bool hold) {
  if (_hold == hold) return;
  _hold = hold;
  Q_EMIT changed();
}

void ConfirmTileModel::press() {
  if (_busy || _asking) return;
  _asking = true;
  Q_EMIT changed();
}

void ConfirmTileModel::cancel() {
  if (!_asking) return;
  _asking = false;
  Q_EMIT changed();
}

void ConfirmTileModel::confirm() {
  // The hold control gives its own haptic.
  if (!_hold) detach(HapticFeedbackHelper::mediumImpact());
  _asking = false;
  Q_EMIT changed();
  Q_EMIT confirmed();
}

}  // namespace lyrette

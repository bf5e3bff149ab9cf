#include "core/widgets/toasts/toaster.h"

#include <algorithm>

#include "core/app/locale/locale_scope.h"
#include "core/data/sources/remote/api_error.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/waveform/retry_notice.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lyrette {

Toaster::Toaster(QObject* parent) : QAbstractListModel(parent), _clock(&Clock::system()) {}

Toaster::~Toaster() = default;

int Toaster::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant Toaster::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Toast& toast = _toasts[index.row()];
  switch (role) {
    case idRole:
      return toast.id;
    case textRole:
      return toast.text;
    case destructiveRole:
      return toast.style == Style::destructive;
    case actionLabelRole:
      return toast.actionLabel;
    case noticeRole:
      return QVariant::fromValue(toast.notice.data());
    default:
      return {};
  }
}

QHash<int, QByteArray> Toaster::roleNames() const {
  return {{idRole, "toastId"},
          {textRole, "text"},
          {destructiveRole, "destructive"},
          {actionLabelRole, "actionLabel"},
          {noticeRole, "notice"}};
}

int Toaster::show(const QString& text, Style style, const QString& actionLabel,
                  std::function<void()> action) {
  return insert({0, text, style, actionLabel, std::move(action), nullptr, nullptr});
}

int Toaster::showNotice(QObject* notice) {
  notice->setParent(this);
  return insert({0, QString(), Style::primary, QString(), {}, nullptr, notice});
}

int Toaster::insert(Toast toast) {
  const int id = _nextId++;
  QPointer<Toaster> self(this);
  toast.id = id;
  toast.expiry =
      _clock->schedule(std::chrono::duration_cast<std::chrono::milliseconds>(life), [self, id] {
        if (self) self->dismiss(id);
      });
  beginInsertRows({}, count(), count());
  _toasts.push_back(std::move(toast));
  endInsertRows();
  Q_EMIT countChanged();
  return id;
}

int Toaster::rowOf(int id) const {
  for (int row = 0; row < count(); ++row) {
    if (_toasts[row].id == id) return row;
  }
  return -1;
}

void Toaster::dismiss(int id) {
  const int row = rowOf(id);
  if (row < 0) return;
  QPointer<QObject> notice = _toasts[row].notice;
  beginRemoveRows({}, row, row);
  _toasts.erase(_toasts.begin() + row);
  endRemoveRows();
  Q_EMIT countChanged();
  if (auto* retry = qobject_cast<RetryNotice*>(notice.data())) retry->close();
  if (notice) notice->deleteLater();
}

void Toaster::activate(int id) {
  const int row = rowOf(id);
  if (row < 0) return;
  std::function<void()> action = std::move(_toasts[row].action);
  dismiss(id);
  if (action) action();
}

Toaster* Toaster::of(const QQuickItem* context) {
  auto* scope = findScope<ToasterScope>(context);
  return scope ? scope->toaster() : nullptr;
}

ToasterScope::ToasterScope(QQuickItem* parent) : QQuickItem(parent), _toaster(new Toaster(this)) {}

namespace Toasts {

namespace {
Toaster& toasterOf(const QQuickItem* context) {
  if (auto* toaster = Toaster::of(context)) return *toaster;
  throwScopeError(context, QStringLiteral("ToasterScope"));
}
}  // namespace

int showNoticeToast(const QQuickItem* context, const QString& text) {
  return toasterOf(context).show(text, Toaster::Style::primary);
}

QString errorText(const AppLocalizations& texts, const QString& text, std::exception_ptr cause) {
  if (!cause) return text;
  try {
    std::rethrow_exception(cause);
  } catch (const ApiError& error) {
    if (error.code() == ApiErrorCode::contentRejected) return texts.contentRejected();
  } catch (...) {
  }
  return text;
}

void showErrorToast(const QQuickItem* context, const QString& text, std::exception_ptr cause) {
  Toaster& toaster = toasterOf(context);
  detach(HapticFeedbackHelper::mediumImpact());
  toaster.show(errorText(LocaleScope::catalogOf(context), text, cause),
               Toaster::Style::destructive);
}

int showActionToast(const QQuickItem* context, const QString& label, const QString& message,
                    std::function<void()> action) {
  return toasterOf(context).show(message, Toaster::Style::primary, label, std::move(action));
}

int offerLink(const QQuickItem* context, const QString& message, const QString& link,
              std::function<void()> copied) {
  return offerLinkBy(context, message, [link, copied = std::move(copied)] {
    QGuiApplication::clipboard()->setText(link);
    if (copied) copied();
  });
}

int offerLinkBy(const QQuickItem* context, const QString& message, std::function<void()> copy) {
  return showActionToast(context, LocaleScope::catalogOf(context).commonCopyLink(), message,
                         std::move(copy));
}

}  // namespace Toasts

ToastSpeaker ToastSpeaker::of(const QQuickItem* context) {
  ToastSpeaker speaker;
  // The outermost frame's toaster lives as long as the window.
  for (auto* item = const_cast<QQuickItem*>(context); item; item = item->parentItem()) {
    if (auto* scope = qobject_cast<ToasterScope*>(item)) {
      speaker._toaster = scope->toaster();
      speaker._context = scope;
    }
  }
  return speaker;
}

void ToastSpeaker::notice(const std::function<QString(const AppLocalizations&)>& choose) const {
  if (!_toaster || !_context) return;
  Toasts::showNoticeToast(_context, choose(LocaleScope::catalogOf(_context)));
}

void ToastSpeaker::error(const QString& text) const {
  if (!_toaster || !_context) return;
  Toasts::showErrorToast(_context, text);
}

void ToastSpeaker::action(const QString& label, const QString& message,
                          std::function<void()> action) const {
  if (!_toaster || !_context) return;
  Toasts::showActionToast(_context, label, message, std::move(action));
}

void ToastSpeaker::copy(const QString& text,
                        const std::function<QString(const AppLocalizations&)>& choose) const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text);
  // Said copied only when the clipboard reads it back.
  if (clipboard->text() != text) {
    if (_toaster && _context)
      Toasts::showErrorToast(_context, LocaleScope::catalogOf(_context).commonCopyFailed());
    return;
  }
  notice(choose);
}

ToasterScopeAttached* ToasterScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ToasterScopeAttached>(object);
}

void Toaster::setKeptClear(double height) {
  height = std::max(0.0, height);
  if (height == _keptClear) return;
  _keptClear = height;
  Q_EMIT keptClearChanged();
}

void ToasterScopeAttached::keepClear(double height) {
  if (Toaster* toaster = Toaster::of(_item)) toaster->setKeptClear(height);
}

int ToasterScopeAttached::showNoticeToast(const QString& text) {
  return Toasts::showNoticeToast(_item, text);
}

void ToasterScopeAttached::showErrorToast(const QString& text) {
  Toasts::showErrorToast(_item, text);
}

int ToasterScopeAttached::showActionToast(const QString& label, const QString& message,
                                          const QJSValue& action) {
  return Toasts::showActionToast(_item, label, message, [action]() mutable {
    if (action.isCallable()) action.call();
  });
}

void ToasterScopeAttached::copyWithNotice(const QString& notice, const QString& text) {
  ToastSpeaker::of(_item).copy(text, [notice](const AppLocalizations&) { return notice; });
}

}  // namespace lyrette

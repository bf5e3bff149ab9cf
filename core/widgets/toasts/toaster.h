#pragma once

#include "core/utils/app_clock.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

#include <exception>
#include <functional>
#include <map>
#include <memory>

namespace lyrette {

class AppLocalizations;

// The window's toasts: a list model that the frame's toast layer shows at the bottom end
// corner. Every toast lives 5 s on the injectable clock unless dismissed first.
class Toaster : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // The height at the window's bottom that toasts keep clear of (a docked composer field).
  Q_PROPERTY(double keptClear READ keptClear WRITE setKeptClear NOTIFY keptClearChanged)

 public:
  enum class Style { primary, destructive };
  Q_ENUM(Style)
  enum Role { idRole = Qt::UserRole + 1, textRole, destructiveRole, actionLabelRole, noticeRole };

  static constexpr std::chrono::seconds life{5};

  explicit Toaster(QObject* parent = nullptr);
  ~Toaster() override;

  // Tests move the toasts' lives on a manual clock.
  void setClock(Clock& clock) { _clock = &clock; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return static_cast<int>(_toasts.size()); }

  // Returns the entry's id. action runs after the entry is dismissed by its button.
  int show(const QString& text, Style style, const QString& actionLabel = {},
           std::function<void()> action = {});
  // A toast that shows a notice of its own (the retry notice); the toaster owns it, closes it
  // when the toast goes and deletes it.
  int showNotice(QObject* notice);
  Q_INVOKABLE void dismiss(int id);
  // The toast's button: dismisses the entry first, then runs its action.
  Q_INVOKABLE void activate(int id);
  QString textAt(int row) const { return _toasts.at(row).text; }
  double keptClear() const { return _keptClear; }
  void setKeptClear(double height);

  // The nearest frame's toaster above context, or none.
  static Toaster* of(const QQuickItem* context);

 Q_SIGNALS:
  void countChanged();
  void keptClearChanged();

 private:
  struct Toast {
    int id;
    QString text;
    Style style;
    QString actionLabel;
    std::function<void()> action;
    std::unique_ptr<TimerHandle> expiry;
    QPointer<QObject> notice;
  };
  int rowOf(int id) const;
  int insert(Toast toast);

  Clock* _clock;
  int _nextId = 1;
  std::vector<Toast> _toasts;
  double _keptClear = 0;
};

class ToasterScopeAttached;

// Where a frame keeps its toaster: views find it by walking up to this item, and call
// `ToasterScope.showNoticeToast(text)` and the other toasts from QML.
class ToasterScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ToasterScopeAttached)
  Q_PROPERTY(lyrette::Toaster* toaster READ toaster CONSTANT)

 public:
  explicit ToasterScope(QQuickItem* parent = nullptr);
  Toaster* toaster() const { return _toaster; }
  static ToasterScopeAttached* qmlAttachedProperties(QObject* object);

 private:
  Toaster* _toaster;
};

class ToasterScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit ToasterScopeAttached(QQuickItem* item) : QObject(item), _item(item) {}
  Q_INVOKABLE int showNoticeToast(const QString& text);
  Q_INVOKABLE void showErrorToast(const QString& text);
  Q_INVOKABLE int showActionToast(const QString& label, const QString& message,
                                  const QJSValue& action);
  Q_INVOKABLE void copyWithNotice(const QString& notice, const QString& text);
  // Toasts keep clear of this height at the window's bottom (0: none).
  Q_INVOKABLE void keepClear(double height);

 private:
  QPointer<QQuickItem> _item;
};

// The toast functions views call: they find the toaster above context.
namespace Toasts {
int showNoticeToast(const QQuickItem* context, const QString& text);
// Plays the medium haptic; a content-rules refusal as the cause shows the catalogue's text.
void showErrorToast(const QQuickItem* context, const QString& text,
                    std::exception_ptr cause = nullptr);
int showActionToast(const QQuickItem* context, const QString& label, const QString& message,
                    std::function<void()> action);
// A page the desktop could not open: message with the action "Copy link", which puts link on
// the clipboard for the user to open by hand and then runs copied.
int offerLink(const QQuickItem* context, const QString& message, const QString& link,
              std::function<void()> copied = {});
// The same for a page made anew on each attempt (a browser page bound to it): copy makes it
// and puts it on the clipboard.
int offerLinkBy(const QQuickItem* context, const QString& message, std::function<void()> copy);
// The text an error toast shows for a cause.
QString errorText(const AppLocalizations& texts, const QString& text, std::exception_ptr cause);
}  // namespace Toasts

// Taken before an operation awaits: keeps the window's toaster, so a toast still shows after
// the view that started the operation is gone, and is dropped silently once the window is.
class ToastSpeaker {
 public:
  static ToastSpeaker of(const QQuickItem* context);

  void notice(const std::function<QString(const AppLocalizations&)>& choose) const;
  void error(const QString& text) const;
  void action(const QString& label, const QString& message, std::function<void()> action) const;
  // Writes text to the clipboard, then the chosen notice; the error toast when the clipboard
  // does not read it back.
  void copy(const QString& text,
            const std::function<QString(const AppLocalizations&)>& choose) const;

 private:
  QPointer<Toaster> _toaster;
  QPointer<QQuickItem> _context;
};

}  // namespace lyrette

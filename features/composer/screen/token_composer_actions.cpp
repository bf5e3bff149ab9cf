#include "features/composer/screen/token_composer_actions.h"

#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/app_clock.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/controls/clipboard.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/toasts/toaster.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/controllers/send_flow.h"
#include "features/composer/screen/token_composer_hints.h"
#include "features/composer/screen/token_composer_model.h"
#include "keyboard_metrics/live_keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>

#include <chrono>

namespace lyrette {

namespace {

// The send flow over a view: toasts through the window's toaster (they outlive the view), the
// sheet stack the view lies in, the system clipboard.
class ViewSendPort final : public SendFlowPort {
 public:
  explicit ViewSendPort(QQuickItem* view)
      : _view(view),
        _texts(LocaleScope::catalogOf(view)),
        _speaker(ToastSpeaker::of(view)),
        _stack(SheetStack::of(view)) {}

  bool mounted() const override { return _view && _view->window(); }
  const AppLocalizations& texts() const override { return _texts; }
  void showNotice(const QString& text) override {
    _speaker.notice([text](const AppLocalizations&) { return text; });
  }
  void showError(const QString& text) override { _speaker.error(text); }
  void completeSheetFlow() override {
    if (_stack) _stack->completeSheetFlow();
  }
  void writeClipboard(const QString& text) override { Clipboard().setText(text); }

 private:
  QPointer<QQuickItem> _view;
  const AppLocalizations& _texts;
  ToastSpeaker _speaker;
  QPointer<SheetStack> _stack;
};

bool isEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

double hintListFold(bool keyboardMode, bool docked,
                    const keyboard_metrics::KeyboardMetrics& metrics) {
  if (keyboardMode || !docked || metrics.openHeight <= 0) return 1;
  return metrics.progress();
}

TokenComposerActions::TokenComposerActions(QObject* parent) : QObject(parent) {
  connect(&keyboard_metrics::InteractiveKeyboard::instance(),
          &keyboard_metrics::InteractiveKeyboard::metricsChanged, this,
          &TokenComposerActions::_onKeyboard);
}

TokenComposerActions::~TokenComposerActions() {
  if (_field) _field->removeEventFilter(this);
  if (_window) _window->removeEventFilter(this);
}

std::shared_ptr<SendFlowPort> TokenComposerActions::sendPortOf(QQuickItem* view) {
  return std::make_shared<ViewSendPort>(view);
}

void TokenComposerActions::setField(QQuickItem* field) {
  if (field == _field) return;
  if (_field) _field->removeEventFilter(this);
  _field = field;
  if (field) field->installEventFilter(this);
  _watchKeyboard();
  Q_EMIT changed();
}

void TokenComposerActions::setHints(TokenComposerHints* hints) {
  if (hints == _hints) return;
  disconnect(_hintsLit);
  _hints = hints;
  // The fold follows the keyboard mode, which the hints' light follows.
  if (hints) {
    _hintsLit = connect(hints, &TokenComposerHints::litChanged, this,
                        &TokenComposerActions::hintFoldChanged);
  }
  Q_EMIT changed();
  Q_EMIT hintFoldChanged();
}

void TokenComposerActions::setDocked(bool docked) {
  if (docked == _docked) return;
  _docked = docked;
  _watchWindow();
  _watchKeyboard();
  Q_EMIT changed();
  Q_EMIT hintFoldChanged();
}

void TokenComposerActions::_watchKeyboard() {
  QQuickItem* keyboard = nullptr;
  for (QQuickItem* at = _view; at && !keyboard; at = at->parentItem()) {
    keyboard = qobject_cast<keyboard_metrics::LiveKeyboard*>(at);
  }
  if (keyboard == _keyboard) return;
  disconnect(_keyboardChanged);
  _keyboard = keyboard;
  if (keyboard) {
    _keyboardChanged = connect(static_cast<keyboard_metrics::LiveKeyboard*>(keyboard),
                               &keyboard_metrics::LiveKeyboard::metricsChanged, this,
                               &TokenComposerActions::hintFoldChanged);
  }
  Q_EMIT hintFoldChanged();
}

double TokenComposerActions::hintFold() const {
  const auto metrics =
      _keyboard ? static_cast<keyboard_metrics::LiveKeyboard*>(_keyboard.data())->metrics()
                : keyboard_metrics::KeyboardMetrics{};
  return hintListFold(_hints && _hints->keyboardMode(), _docked, metrics);
}

void TokenComposerActions::_onKeyboard() {
  const auto metrics = keyboard_metrics::InteractiveKeyboard::instance().metrics();
  if (metrics.dragging) {
    _keyboardDismissed = true;
  } else if (metrics.openHeight > 0 && metrics.height >= metrics.openHeight) {
    _keyboardDismissed = false;
  }
}

bool TokenComposerActions::_inCurrentRoute() const {
  SheetStack* stack = _view ? SheetStack::of(_view) : nullptr;
  if (!stack) return true;
  const auto& routes = stack->routes();
  for (const QQuickItem* at = _view; at; at = at->parentItem()) {
    for (size_t i = 0; i < routes.size(); ++i) {
      if (routes[i].item == at) return i + 1 == routes.size();
    }
  }
  return true;  // outside every route: a page's editor
}

RefocusCheck TokenComposerActions::refocusCheck() const {
  QQuickWindow* window = _view ? _view->window() : nullptr;
  QQuickItem* holder = window ? window->activeFocusItem() : nullptr;
  return RefocusCheck{
      .mounted = _field && window,
      .focused = _field && _field->hasActiveFocus(),
      .docked = _docked,
      .keyboardDismissed = _keyboardDismissed,
      // A control that takes Tab holds it, a scope of its own (a button) too.
      .otherHolder =
          holder && holder != _field &&
          (!(holder->flags() & QQuickItem::ItemIsFocusScope) || holder->activeFocusOnTab()),
      // A closing layer is disabled; an inactive window gives the focus back itself.
      .onScreen = window && window->isVisible() && window->isActive() && _view->isVisible() &&
                  _view->isEnabled(),
      .currentRoute = _inCurrentRoute()};
}

void TokenComposerActions::_refocusLater() {
  // After the change that took the focus has settled (a click, a closing sheet).
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (refocusCheck().takesFocusBack()) _field->forceActiveFocus(Qt::OtherFocusReason);
      },
      Qt::QueuedConnection);
}

void TokenComposerActions::_watchWindow() {
  QQuickWindow* window = _docked && _view ? _view->window() : nullptr;
  if (window == _window) return;
  if (_window) _window->removeEventFilter(this);
  _window = window;
  _following = false;
  if (window) window->installEventFilter(this);
}

ComposerStateController* TokenComposerActions::_controller() const {
  auto* scope = _editor ? _editor->scope() : nullptr;
  return scope ? scope->controller() : nullptr;
}

bool TokenComposerActions::_mentionTyped() const {
  return _editor && TokenComposerModel::atTail(_editor->text()).hasMatch();
}

bool TokenComposerActions::_outside(QPointF scenePos) const {
  if (!_view) return false;
  return !_view->contains(_view->mapFromScene(scenePos));
}

bool TokenComposerActions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _field) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (_hints) {
          _hints->setKeyboardMode(true);
          const int modifiers =
              static_cast<int>(QGuiApplication::queryKeyboardModifiers() | key->modifiers());
          if (_hints->handleKey(key->key(), modifiers, key->isAutoRepeat())) {
            key->accept();
            return true;
          }
        }
        // A multi-line field would type the tab: the keyboard moves on instead.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
          SheetStack::stepFocusFrom(
              _field, key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
          return true;
        }
        // Shift+Enter is a new line in the letter stage only.
        if (isEnter(key->key()) && _editor && !_editor->letterStage()) return true;
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::TouchBegin:
        if (_hints) _hints->setKeyboardMode(false);
        break;
      case QEvent::FocusIn:
        _keyboardDismissed = false;
        _watchWindow();
        _watchKeyboard();
        break;
      case QEvent::FocusOut:
        _watchWindow();
        if (!_docked) _refocusLater();
        break;
      default:
        break;
    }
    return false;
  }
  if (watched == _window) {
    // Outside taps: followed from down to up; moving farther than the slop makes it a drag.
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        _following = _outside(press->scenePosition());
        _dragged = false;
        _downAt = press->scenePosition();
        break;
      }
      case QEvent::MouseMove:
        if (_following) {
          const QPointF moved = static_cast<QMouseEvent*>(event)->scenePosition() - _downAt;
          if (std::hypot(moved.x(), moved.y()) > tapSlop) _dragged = true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (_following && !_dragged && _docked) Q_EMIT unfocusRequested();
        _following = false;
        break;
      case QEvent::Wheel:
        _dragged = true;
        break;
      default:
        break;
    }
  }
  return false;
}

void TokenComposerActions::send() {
  ComposerStateController* controller = _controller();
  if (!controller || !_editor) return;
  const ComposerState& state = controller->state();
  if (!state.canSend()) return;
  if (!state.recipientsLocked && _mentionTyped()) return;
  detach(_send(), QStringLiteral("[TokenComposer] send"));
}

QCoro::Task<> TokenComposerActions::_send() {
  QPointer<TokenComposerActions> self(this);
  QPointer<ComposerStateController> controller = _controller();
  controller->setNote(_editor->text().trimmed());
  const auto port = sendPortOf(_view);
  // The seal's coroutine takes the view by value: no closure of it outlives the call.
  Seal seal = [self] { return _sealOf(self); };
  const bool sent = co_await sendAndClose(port, controller, std::move(seal));
  if (sent && self && self->_view && self->_view->window()) Q_EMIT self->sent();
}

QCoro::Task<> TokenComposerActions::_sealOf(QPointer<TokenComposerActions> self) {
  if (!self) co_return;
  if (self->_editor) self->_editor->setSealed(true);
  self->_announcement = LocaleScope::catalogOf(self->_view).composerSent();
  Q_EMIT self->announced();
  // The waveform's success mark (450 ms) and its hold (300 ms).
  co_await Clock::system().sleep(std::chrono::milliseconds(750));
  // Cleared, so that the next letter's seal is read out again.
  if (!self) co_return;
  self->_announcement.clear();
  Q_EMIT self->announced();
}

void TokenComposerActions::invite() {
  if (ComposerStateController* controller = _controller()) {
    detach(inviteNewPerson(sendPortOf(_view), controller),
           QStringLiteral("[TokenComposer] invite"));
  }
}

void TokenComposerActions::paste() {
  if (!_editor) return;
  if (!_editor->paste(Clipboard().text()) && _view) {
    Toasts::showNoticeToast(_view, LocaleScope::catalogOf(_view).composerClipboardEmpty());
  }
}

void TokenComposerActions::retryMedia() {
  if (ComposerStateController* controller = _controller()) {
    detach(controller->retryMediaResolve(), QStringLiteral("[TokenComposer] retry"));
  }
}

void TokenComposerActions::removeTrack() {
  QPointer<ComposerStateController> controller = _controller();
  if (!controller) return;
  detach([](QPointer<ComposerStateController> controller) -> QCoro::Task<> {
    co_await HapticFeedbackHelper::lightImpact();
    if (!controller) co_return;
    controller->clearTrack();
    controller->clearSearch();
  }(controller));
}

void TokenComposerActions::toggleLibrary(bool open) {
  if (_hints) _hints->setLibraryOpen(open);
}

void TokenComposerActions::dropReply() {
  if (ComposerStateController* controller = _controller()) {
    controller->setReplyTo(std::nullopt, std::nullopt);
  }
}

void TokenComposerActions::submitted() {
  ComposerStateController* controller = _controller();
  if (!controller || !_editor || !_hints) return;
  if (_hints->takeLit()) return;
  const ComposerState& state = controller->state();
  const QString text = _editor->text().trimmed();
  if (state.media || text.isEmpty() || _mentionTyped()) return;
  if (text == state.query && (state.searchSettled || state.isSearching)) return;
  detach(controller->search(text), QStringLiteral("[TokenComposer] search"));
}

}  // namespace lyrette

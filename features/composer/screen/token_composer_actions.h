#pragma once

#include "features/composer/screen/token_composer_hints.h"
#include "features/composer/screen/token_composer_model.h"
#include "keyboard_metrics/interactive_keyboard.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class ComposerStateController;
class SendFlowPort;

// How much of the hint list shows (0 to 1) beside an on-screen keyboard: all of it while the
// keyboard is in use for the hints, for a layer's editor, or while no keyboard reports an open
// height; otherwise as far as the keyboard is open, so the list folds away with a keyboard
// dragged down.
double hintListFold(bool keyboardMode, bool docked,
                    const keyboard_metrics::KeyboardMetrics& metrics);

// Whether an editor that lost its focus takes it back: one that is not docked, on screen and in
// the current route, when the user did not drag the on-screen keyboard away and nothing else
// took the focus (no item holds it, or only a focus scope does).
struct RefocusCheck {
  bool mounted = false;
  bool focused = false;
  bool docked = false;
  bool keyboardDismissed = false;
  bool otherHolder = false;
  bool onScreen = false;
  bool currentRoute = false;

  bool takesFocusBack() const {
    return mounted && !focused && !docked && !keyboardDismissed && !otherHolder && onScreen &&
           currentRoute;
  }
};

// What the letter editor's view does beyond its text: the key handler on the field, sending with
// the seal, someone new, the paste button, the item's retry and removal, the library mode, the
// reply line's clear, and taps outside a docked field.
class TokenComposerActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The editor's root item: its composer, window, texts and toaster are found from there.
  Q_PROPERTY(QQuickItem* view MEMBER _view NOTIFY changed)
  Q_PROPERTY(lyrette::TokenComposerModel* editor MEMBER _editor NOTIFY changed)
  Q_PROPERTY(lyrette::TokenComposerHints* hints READ hints WRITE setHints NOTIFY changed)
  // The editor in use: every key pressed there goes through the key table first.
  Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY changed)
  // A docked field loses its focus to a tap outside the view.
  Q_PROPERTY(bool docked READ docked WRITE setDocked NOTIFY changed)
  // Read to assistive technology once the letter is sealed.
  Q_PROPERTY(QString announcement READ announcement NOTIFY announced)
  // How much of the hint list shows beside an on-screen keyboard (hintListFold).
  Q_PROPERTY(double hintFold READ hintFold NOTIFY hintFoldChanged)

 public:
  // A pointer that moves farther than this from where it went down is a drag, not a tap.
  static constexpr qreal tapSlop = 18;

  explicit TokenComposerActions(QObject* parent = nullptr);
  ~TokenComposerActions() override;

  TokenComposerHints* hints() const { return _hints; }
  void setHints(TokenComposerHints* hints);
  QQuickItem* field() const { return _field; }
  void setField(QQuickItem* field);
  bool docked() const { return _docked; }
  void setDocked(bool docked);
  const QString& announcement() const { return _announcement; }
  double hintFold() const;
  // What decides whether the field takes its focus back, as things stand now.
  RefocusCheck refocusCheck() const;

  // The send arrow and Ctrl+Enter: nothing unless the letter can go and no mention is typed.
  Q_INVOKABLE void send();
  Q_INVOKABLE void invite();
  // The paste button: the clipboard's text replaces the field's, or the empty-clipboard notice.
  Q_INVOKABLE void paste();
  Q_INVOKABLE void retryMedia();
  Q_INVOKABLE void removeTrack();
  Q_INVOKABLE void toggleLibrary(bool open);
  Q_INVOKABLE void dropReply();
  // The field's submit action (the one-line field's Return when no key handler took it).
  Q_INVOKABLE void submitted();

  // The send flow's port over the view: toasts, the sheet stack, the clipboard.
  static std::shared_ptr<SendFlowPort> sendPortOf(QQuickItem* view);

 Q_SIGNALS:
  void changed();
  void announced();
  // After a send that succeeded while the view is still there.
  void sent();
  void unfocusRequested();
  void hintFoldChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ComposerStateController* _controller() const;
  bool _mentionTyped() const;
  QCoro::Task<> _send();
  static QCoro::Task<> _sealOf(QPointer<TokenComposerActions> self);
  void _watchWindow();
  void _watchKeyboard();
  bool _outside(QPointF scenePos) const;
  bool _inCurrentRoute() const;
  // After the focus change has settled: the field takes the focus back when refocusCheck says so.
  void _refocusLater();
  void _onKeyboard();

  QPointer<QQuickItem> _view;
  QPointer<TokenComposerModel> _editor;
  QPointer<TokenComposerHints> _hints;
  QPointer<QQuickItem> _field;
  // A QWindow: its filter still sees what the window gets while ~QWindow runs (hidden as it
  // goes), when it is a QQuickWindow no more.
  QPointer<QWindow> _window;
  bool _docked = false;
  // The user dragged an on-screen keyboard away: the field does not take the focus back.
  bool _keyboardDismissed = false;
  QPointer<QQuickItem> _keyboard;  // the nearest LiveKeyboard above the view
  QMetaObject::Connection _keyboardChanged;
  QMetaObject::Connection _hintsLit;
  QString _announcement;
  // A pointer that went down outside a docked field, until it goes up.
  bool _following = false;
  bool _dragged = false;
  QPointF _downAt;
};

}  // namespace lyrette

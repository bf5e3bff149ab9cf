#include "features/shell/commands/shell_commands.h"

#include "core/l10n/app_localizations.h"
#include "core/widgets/keys/key_hints.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <stdexcept>

namespace lyrette {

QString shellCommandText(ShellCommand command) {
  return QStringLiteral("ShellCommand.") + enumNameText(command);
}

QList<ShortcutActivator> activatorsOf(ShellCommand command) {
  switch (command) {
    case ShellCommand::library:
      return {commandKey(Qt::Key_1)};
    case ShellCommand::mail:
      return {commandKey(Qt::Key_2)};
    case ShellCommand::profile:
      return {commandKey(Qt::Key_3)};
    case ShellCommand::compose:
      return {commandKey(Qt::Key_N)};
    case ShellCommand::paste:
      return {commandKey(Qt::Key_V)};
    case ShellCommand::search:
      return {commandKey(Qt::Key_F)};
    case ShellCommand::refresh:
      return {commandKey(Qt::Key_R), SingleActivator{.key = Qt::Key_F5}};
    case ShellCommand::back:
      return {SingleActivator{.key = Qt::Key_Escape}};
    case ShellCommand::shortcuts:
      return {CharacterActivator{QStringLiteral("?")}, commandKey(Qt::Key_Slash)};
  }
  return {};
}

QString labelOf(ShellCommand command, const AppLocalizations& catalog) {
  switch (command) {
    case ShellCommand::library:
      return shellTabLabelOf(ShellTab::library, catalog);
    case ShellCommand::mail:
      return shellTabLabelOf(ShellTab::mail, catalog);
    case ShellCommand::profile:
      return shellTabLabelOf(ShellTab::profile, catalog);
    case ShellCommand::compose:
      return catalog.shortcutsCompose();
    case ShellCommand::paste:
      return catalog.shortcutsPaste();
    case ShellCommand::search:
      return catalog.shortcutsSearch();
    case ShellCommand::refresh:
      return catalog.shortcutsRefresh();
    case ShellCommand::back:
      return catalog.commonBack();
    case ShellCommand::shortcuts:
      return catalog.shortcutsThisList();
  }
  return {};
}

ShellCommand openingOf(ShellTab tab) {
  switch (tab) {
    case ShellTab::library:
      return ShellCommand::library;
    case ShellTab::mail:
      return ShellCommand::mail;
    case ShellTab::profile:
      return ShellCommand::profile;
  }
  return ShellCommand::library;
}

bool yieldsToTextFields(ShellCommand command, const ShortcutActivator& activator) {
  return command == ShellCommand::paste || std::holds_alternative<CharacterActivator>(activator);
}

bool isHinted(ShellCommand command) {
  return command == ShellCommand::library || command == ShellCommand::mail ||
         command == ShellCommand::profile || command == ShellCommand::compose ||
         command == ShellCommand::search;
}

QMap<QString, QStringList> shellHintChords() {
  QMap<QString, QStringList> chords;
  for (const ShellCommand command : enumValues<ShellCommand>()) {
    if (isHinted(command))
      chords.insert(enumNameText(command), keyCapsOf(activatorsOf(command).first()));
  }
  return chords;
}

KeyHintsController::KeyHintsController(KeyHints& hints, Clock& clock,
                                       std::function<bool()> shellHasFocus, QObject* parent)
    : QObject(parent), _hints(hints), _clock(clock), _shellHasFocus(std::move(shellHasFocus)) {}

KeyHintsController::~KeyHintsController() = default;

void KeyHintsController::listenToApplication() {
  qApp->installEventFilter(this);
}

bool KeyHintsController::eventFilter(QObject* watched, QEvent* event) {
  // A key event travels on to items after its window: count it once, at the window.
  if (!qobject_cast<QWindow*>(watched)) return false;
  if (event->type() == QEvent::KeyPress) {
    keyDown(static_cast<Qt::Key>(static_cast<QKeyEvent*>(event)->key()));
  } else if (event->type() == QEvent::KeyRelease) {
    keyUp(static_cast<Qt::Key>(static_cast<QKeyEvent*>(event)->key()));
  }
  return false;
}

void KeyHintsController::keyDown(Qt::Key key) {
  if (isCommandModifier(key)) {
    _modifierHeld = true;
    _arm();
  } else {
    _cancel();  // a quick chord reveals nothing
  }
}

void KeyHintsController::keyUp(Qt::Key key) {
  if (isCommandModifier(key)) {
    _modifierHeld = false;
    conceal();
    return;
  }
  _hints.setActiveCommand({});
  if (_modifierHeld) _arm();
}

void KeyHintsController::conceal() {
  _cancel();
  _hints.setVisible(false);
  _hints.setActiveCommand({});
}

void KeyHintsController::commandRun(ShellCommand command) {
  if (_hints.visible() && isHinted(command)) _hints.setActiveCommand(enumNameText(command));
}

void KeyHintsController::_arm() {
  if (_hints.visible() || _timer || !_shellHasFocus()) return;
  _timer = _clock.schedule(revealDelay, [this] {
    // Runs inside the timer's own callback: keep the handle alive until it returns.
    auto fired = std::move(_timer);
    if (_shellHasFocus()) _hints.setVisible(true);
  });
}

void KeyHintsController::_cancel() {
  _timer.reset();
}

ShellCommands::ShellCommands(ShellCommandPorts ports, Clock& clock, QObject* parent)
    : QObject(parent),
      _ports(std::move(ports)),
      _clock(clock),
      _ownHints(std::make_unique<KeyHints>()) {
  _control(*_ownHints);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) conceal();
          });
}

ShellCommands::~ShellCommands() = default;

void ShellCommands::useHints(KeyHints* hints) {
  if (!hints || hints == _hints) return;
  _controller->conceal();
  _control(*hints);
  Q_EMIT hintsChanged();
}

void ShellCommands::_control(KeyHints& hints) {
  _hints = &hints;
  hints.setChords(shellHintChords());
  const bool listening = _controller != nullptr && _scope;
  _controller = std::make_unique<KeyHintsController>(
      hints, _clock, [this] { return _scope && _scope->hasActiveFocus(); });
  if (listening) _controller->listenToApplication();
}

void ShellCommands::setFocusScope(QQuickItem* scope) {
  _scope = scope;
  _controller->listenToApplication();
}

void ShellCommands::conceal() {
  _controller->conceal();
}

void ShellCommands::run(const QString& command) {
  const auto known = byToken<ShellCommand>(command);
  if (!known) throw std::invalid_argument("unknown shell command " + command.toStdString());
  run(*known);
}

void ShellCommands::run(ShellCommand command) {
  _controller->commandRun(command);
  switch (command) {
    case ShellCommand::library:
      return _ports.select(ShellTab::library);
    case ShellCommand::mail:
      return _ports.select(ShellTab::mail);
    case ShellCommand::profile:
      return _ports.select(ShellTab::profile);
    case ShellCommand::compose:
      return _ports.compose();
    case ShellCommand::paste: {
      const QString text = QGuiApplication::clipboard()->text();
      return _ports.bringText(text);
    }
    case ShellCommand::search:
      return _ports.search();
    case ShellCommand::refresh:
      return _ports.refresh();
    case ShellCommand::back:
      return _ports.back();
    case ShellCommand::shortcuts:
      return _ports.openShortcutsSheet();
  }
}

bool ShellCommands::isTyping(QQuickItem* focusItem) {
  if (!focusItem) return false;
  for (const QMetaObject* meta = focusItem->metaObject(); meta; meta = meta->superClass()) {
    const QByteArray name = meta->className();
    if (name == "QQuickTextInput" || name == "QQuickTextEdit") {
      return !focusItem->property("readOnly").toBool();
    }
  }
  return false;
}

}  // namespace lyrette

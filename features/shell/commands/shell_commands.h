#pragma once

#include "core/utils/app_clock.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/key_chords.h"
#include "core/widgets/keys/key_hints.h"
#include "features/shell/layout/shell_tab.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;

// The shell's keyboard commands, in the order the shortcuts sheet lists them.
enum class ShellCommand {
  library,
  mail,
  profile,
  compose,
  paste,
  search,
  refresh,
  back,
  shortcuts
};

template <>
struct EnumNames<ShellCommand> {
  static constexpr std::array<std::string_view, 9> names{
      "library", "mail", "profile", "compose", "paste", "search", "refresh", "back", "shortcuts"};
};

// "ShellCommand.library"
QString shellCommandText(ShellCommand command);
QList<ShortcutActivator> activatorsOf(ShellCommand command);
QString labelOf(ShellCommand command, const AppLocalizations& catalog);
// The command that selects tab.
ShellCommand openingOf(ShellTab tab);
// Whether a binding lets a focused text field have the key: "?" and every binding of paste.
bool yieldsToTextFields(ShellCommand command, const ShortcutActivator& activator);
// Whether the command has a key hint (library, mail, profile, compose, search).
bool isHinted(ShellCommand command);
// Command name -> key caps of its first binding, for the hinted five.
QMap<QString, QStringList> shellHintChords();

// Reveals the key hints while the command modifier is held for 250 ms with the shell focused,
// and marks the command run meanwhile as pressed. Fed by a filter that never consumes a key.
class KeyHintsController : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds revealDelay{250};

  KeyHintsController(KeyHints& hints, Clock& clock, std::function<bool()> shellHasFocus,
                     QObject* parent = nullptr);
  ~KeyHintsController() override;

  void keyDown(Qt::Key key);
  void keyUp(Qt::Key key);
  // Focus left the shell, or the application went inactive.
  void conceal();
  void commandRun(ShellCommand command);

  // Listens to every key event of the application's windows.
  void listenToApplication();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _arm();
  void _cancel();

  KeyHints& _hints;
  Clock& _clock;
  std::function<bool()> _shellHasFocus;
  std::unique_ptr<TimerHandle> _timer;
  bool _modifierHeld = false;
};

// What the shell's commands reach; the shell's view fills these in.
struct ShellCommandPorts {
  std::function<void(ShellTab)> select;
  std::function<void()> compose;
  // Brings the clipboard's text to the shell (openBroughtLink).
  std::function<void(const QString&)> bringText;
  std::function<void()> search;
  std::function<void()> refresh;
  std::function<void()> back;
  std::function<void()> openShortcutsSheet;
};

// The QML face of the commands: runs them and keeps the key hints; the key bindings themselves
// are Shortcut items and a "?" key handler in ShellKeyCommands.qml.
class ShellCommands : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Supplied by the shell")
  Q_PROPERTY(lyrette::KeyHints* hints READ hints NOTIFY hintsChanged)

 public:
  explicit ShellCommands(ShellCommandPorts ports, Clock& clock = Clock::system(),
                         QObject* parent = nullptr);
  ~ShellCommands() override;

  KeyHints* hints() const { return _hints; }
  // Drives the hints of the key-hints scope the glyphs read (its own hints until then).
  void useHints(KeyHints* hints);
  KeyHintsController& hintsController() { return *_controller; }

  // The command by name ("library", "paste"...); an unknown name is a programming error.
  Q_INVOKABLE void run(const QString& command);
  void run(ShellCommand command);
  // Whether the item with the focus is a text field that takes typing.
  Q_INVOKABLE static bool isTyping(QQuickItem* focusItem);
  // The focus scope whose focus lets hints show.
  Q_INVOKABLE void setFocusScope(QQuickItem* scope);
  Q_INVOKABLE void conceal();

 Q_SIGNALS:
  void hintsChanged();

 private:
  void _control(KeyHints& hints);

  ShellCommandPorts _ports;
  Clock& _clock;
  std::unique_ptr<KeyHints> _ownHints;
  QPointer<KeyHints> _hints;
  std::unique_ptr<KeyHintsController> _controller;
  QPointer<QQuickItem> _scope;
};

}  // namespace lyrette

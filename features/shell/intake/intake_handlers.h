#pragma once

#include "core/app/links/intake_executor.h"
#include "core/app/links/link_intake.h"
#include "features/shell/commands/shell_commands.h"
#include "features/shell/intake/home_shortcut_handler.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class ProfileScope;

// The shared part of the shell's intake handler views: finds the link intake and the profile
// above itself and tells the handler of every change of either. Shows nothing.
class IntakeHandlerItem : public QQuickItem {
  Q_OBJECT

 public:
  // step: the handler's place in the chain after the invite handler (1 = first).
  IntakeHandlerItem(int step, QQuickItem* parent);
  ~IntakeHandlerItem() override;

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

  virtual void dependenciesChanged(const std::shared_ptr<LinkIntake>& intake, bool signedIn) = 0;

  // The executor's hooks around execute.
  template <typename T>
  typename IntakeExecutor<T>::Hooks hooks(std::function<void(T)> execute,
                                          std::function<void()> onSignedOut = {}) {
    return {[this] { return parentItem() != nullptr; }, [this] { return signedIn(); },
            std::move(execute), [this](std::function<void()> work) { afterFrame(work); },
            std::move(onSignedOut)};
  }

 private:
  bool signedIn() const;
  // Runs work after the current event pass, one pass later per chain step, so that values
  // waiting when the shell mounts are carried out in chain order whatever order the views
  // were completed in.
  void afterFrame(std::function<void()> work, int passes = -1);
  void _attach();
  void _changed();

  int _step;
  QPointer<ProfileScope> _profile;
  std::weak_ptr<LinkIntake> _intake;
  QMetaObject::Connection _profileConnection;
};

// A home-screen quick action: composes from the shell.
class HomeShortcutHandlerView : public IntakeHandlerItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HomeShortcutHandler)

 public:
  explicit HomeShortcutHandlerView(QQuickItem* parent = nullptr);

 protected:
  void dependenciesChanged(const std::shared_ptr<LinkIntake>& intake, bool signedIn) override;

 private:
  HomeShortcutHandler _handler;
  IntakeExecutor<HomeShortcut> _executor;
};

// A handler of one slot whose execute is fixed at construction.
template <typename T, PendingEntry<T>& (LinkIntake::*Slot)()>
class SlotHandlerItem : public IntakeHandlerItem {
 protected:
  SlotHandlerItem(int step, std::function<void(T)> execute, QQuickItem* parent)
      : IntakeHandlerItem(step, parent), _executor(hooks<T>(std::move(execute))) {}

  void dependenciesChanged(const std::shared_ptr<LinkIntake>& intake, bool signedIn) override {
    _executor.dependenciesChanged(intake, intake ? &(intake.get()->*Slot)() : nullptr, signedIn);
  }

 private:
  IntakeExecutor<T> _executor;
};

// Text shared by the system: opens the composer with it.
class SharedTextHandler : public SlotHandlerItem<SharedText, &LinkIntake::sharedTextSlot> {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit SharedTextHandler(QQuickItem* parent = nullptr);
};

// Text dropped on the window: brought to where a link lands.
class DroppedTextHandler : public SlotHandlerItem<DroppedText, &LinkIntake::droppedTextSlot> {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit DroppedTextHandler(QQuickItem* parent = nullptr);
};

// An opened push: to the space or the conversation it is about.
class PushTapHandler : public SlotHandlerItem<LinkIntake::OpenedPush, &LinkIntake::pushOpenSlot> {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit PushTapHandler(QQuickItem* parent = nullptr);
};

// The shell's key state: the commands of ShellKeyCommands, run against the scopes above this
// (invisible) item.
class ShellKeyState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ShellCommands* commands READ commands CONSTANT)
  // The key-hints scope's hints, which the commands reveal and press.
  Q_PROPERTY(lyrette::KeyHints* hints READ hints WRITE setHints NOTIFY hintsChanged)

 public:
  explicit ShellKeyState(QQuickItem* parent = nullptr);
  ~ShellKeyState() override;

  ShellCommands* commands() const { return _commands.get(); }
  KeyHints* hints() const { return _commands->hints(); }
  void setHints(KeyHints* hints) { _commands->useHints(hints); }

 Q_SIGNALS:
  void hintsChanged();

 private:
  std::unique_ptr<ShellCommands> _commands;
};

}  // namespace lyrette

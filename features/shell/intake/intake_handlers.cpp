#include "features/shell/intake/intake_handlers.h"

#include "core/app/dependencies.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/shell/intake/push_tap.h"
#include "features/shell/intake/shell_compose.h"
#include "features/shell/ports/shell_ports.h"

namespace lyrette {

IntakeHandlerItem::IntakeHandlerItem(int step, QQuickItem* parent)
    : QQuickItem(parent), _step(step) {}

IntakeHandlerItem::~IntakeHandlerItem() = default;

void IntakeHandlerItem::componentComplete() {
  QQuickItem::componentComplete();
  _attach();
}

void IntakeHandlerItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemParentHasChanged && isComponentComplete()) _attach();
}

bool IntakeHandlerItem::signedIn() const {
  return _profile && _profile->state().signedIn();
}

void IntakeHandlerItem::afterFrame(std::function<void()> work, int passes) {
  if (passes < 0) passes = _step + 1;
  QMetaObject::invokeMethod(
      this,
      [this, passes, work = std::move(work)]() mutable {
        if (passes > 1) {
          afterFrame(std::move(work), passes - 1);
        } else {
          work();
        }
      },
      Qt::QueuedConnection);
}

void IntakeHandlerItem::_attach() {
  disconnect(_profileConnection);
  _profile = findScope<ProfileScope>(this);
  auto* root = findScope<DependencyInherited>(this);
  _intake = root && root->dependencies()->links.isSet() ? root->dependencies()->links.get()
                                                        : std::shared_ptr<LinkIntake>();
  if (_profile) {
    _profileConnection =
        connect(_profile, &ProfileScope::stateChanged, this, &IntakeHandlerItem::_changed);
  }
  _changed();
}

void IntakeHandlerItem::_changed() {
  dependenciesChanged(_intake.lock(), signedIn());
}

HomeShortcutHandlerView::HomeShortcutHandlerView(QQuickItem* parent)
    : IntakeHandlerItem(1, parent),
      _handler(homeShortcutPortsOf(this)),
      _executor(hooks<HomeShortcut>([this](HomeShortcut shortcut) { _handler.execute(shortcut); },
                                    [this] { _handler.onSignedOut(); })) {}

void HomeShortcutHandlerView::dependenciesChanged(const std::shared_ptr<LinkIntake>& intake,
                                                  bool signedIn) {
  _executor.dependenciesChanged(intake, intake ? &intake->shortcutSlot() : nullptr, signedIn);
  _handler.dependenciesChanged(signedIn, shellComposePortsOf(this).catalog());
}

SharedTextHandler::SharedTextHandler(QQuickItem* parent)
    : SlotHandlerItem(
          2,
          [this](SharedText shared) {
            detach(openComposerFromShell(shellComposePortsOf(this),
                                         ComposerIntent::sharedText(shared.text())),
                   QStringLiteral("SharedTextHandler"));
          },
          parent) {}

DroppedTextHandler::DroppedTextHandler(QQuickItem* parent)
    : SlotHandlerItem(
          3,
          [this](DroppedText dropped) {
            detach(openBroughtLink(shellComposePortsOf(this), dropped.text()),
                   QStringLiteral("DroppedTextHandler"));
          },
          parent) {}

PushTapHandler::PushTapHandler(QQuickItem* parent)
    : SlotHandlerItem(
          4,
          [this](LinkIntake::OpenedPush push) {
            if (push) {
              detach(openPush(pushTapPortsOf(this), *push), QStringLiteral("PushTapHandler"));
            }
          },
          parent) {}

ShellKeyState::ShellKeyState(QQuickItem* parent)
    : QQuickItem(parent), _commands(std::make_unique<ShellCommands>(shellCommandPortsOf(this))) {
  connect(_commands.get(), &ShellCommands::hintsChanged, this, &ShellKeyState::hintsChanged);
}

ShellKeyState::~ShellKeyState() = default;

}  // namespace lyrette

#include "features/mail/conversation/views/thread_letter_item.h"

#include "core/widgets/controls/keyboard_focus.h"
#include "core/widgets/media/open_in_access.h"
#include "halcy/semantics/item_faces.h"

namespace lyrette {

namespace {

class ThreadLetterAccess final : public OpenInAccess {
 public:
  explicit ThreadLetterAccess(ThreadLetterItem* letter)
      : OpenInAccess(letter, QStringLiteral("Shift+Return")) {}

  QStringList actionNames() const override {
    QStringList names = OpenInAccess::actionNames();
    if (letter()->canReact()) names.prepend(QAccessibleActionInterface::pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name != QAccessibleActionInterface::pressAction()) {
      OpenInAccess::doAction(name);
      return;
    }
    if (!letter()->canReact()) return;
    KeyboardFocus::pressedByAssistant(letter());
    QMetaObject::invokeMethod(letter(), "react");
  }

 private:
  ThreadLetterItem* letter() const { return static_cast<ThreadLetterItem*>(item()); }
};

void installThreadLetterAccess() {
  halcy::halcyInstallFace<ThreadLetterItem, ThreadLetterAccess>();
}

}  // namespace

ThreadLetterItem::ThreadLetterItem(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemIsFocusScope);
  installThreadLetterAccess();
}

void ThreadLetterItem::setCanReact(bool canReact) {
  if (canReact == _canReact) return;
  _canReact = canReact;
  Q_EMIT canReactChanged();
}

// Installed before any window exists: an item's accessible face is made once and kept.
Q_COREAPP_STARTUP_FUNCTION(installThreadLetterAccess)

}  // namespace lyrette

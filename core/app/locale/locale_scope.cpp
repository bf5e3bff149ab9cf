#include "core/app/locale/locale_scope.h"

#include "core/app/locale/app_locale.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_hub.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

#include <memory>

namespace lyrette {

namespace {
// The texts of views without a controller, in the platform's language. The platform's
// languages are read once, as Qt reads them when the process starts: every text a view reads
// asks for them, and reading them again costs more than the text.
AppLocalizationsObject* platformTexts() {
  static const std::unique_ptr<AppLocalizationsObject> object =
      std::make_unique<AppLocalizationsObject>(
          LocaleHub::catalogFor(AppLocale::system, AppLocales::platformPreferredLocales()));
  return object.get();
}
}  // namespace

LocaleScope::LocaleScope(QQuickItem* parent) : QQuickItem(parent) {
  // The root of an application view: focus given to it reaches the page's focused item.
  setFlag(ItemIsFocusScope);
}

LocaleScope::~LocaleScope() {
  // The views below go while the catalogue objects they read still exist: taking them off
  // here, rather than in the base destructor, keeps their last bindings off freed texts.
  const QList<QQuickItem*> children = childItems();
  for (QQuickItem* child : children) child->setParentItem(nullptr);
}

void LocaleScope::setController(LocaleController* controller) {
  if (_controller == controller) return;
  _controller = controller;
  _hub.reset();
  if (controller) {
    _hub = std::make_unique<LocaleHub>(*controller);
    connect(_hub.get(), &LocaleHub::textsChanged, this, &LocaleScope::textsChanged);
  }
  Q_EMIT textsChanged();
}

AppLocalizationsObject* LocaleScope::texts() const {
  return _hub ? _hub->texts() : platformTexts();
}

const AppLocalizations& LocaleScope::catalogOf(const QQuickItem* context) {
  return textsOf(context)->catalog();
}

AppLocalizationsObject* LocaleScope::textsOf(const QQuickItem* context) {
  if (auto* scope = findScope<LocaleScope>(context)) return scope->texts();
  return platformTexts();
}

LocaleScopeAttached* LocaleScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<LocaleScopeAttached>(object);
}

LocaleScopeAttached::LocaleScopeAttached(QQuickItem* item)
    : ScopeAttached(item, LocaleScope::staticMetaObject, SIGNAL(textsChanged())) {}

AppLocalizationsObject* LocaleScopeAttached::texts() const {
  return _scope() ? _scope()->texts() : LocaleScope::textsOf(item());
}

}  // namespace lyrette

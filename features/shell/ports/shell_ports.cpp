#include "features/shell/ports/shell_ports.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_hub.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/composer/controllers/composer_opener.h"
#include "features/invites/controllers/invites_scope.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/profile/screen/debug_group_model.h"
#include "features/shell/commands/shortcuts_sheet.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/routes.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

namespace {

using Context = QPointer<QQuickItem>;

bool mountedNow(const Context& context) {
  return context && context->parentItem();
}

const AppLocalizations& catalogOf(const QQuickItem* context) {
  auto* root = context ? findScope<DependencyInherited>(context) : nullptr;
  if (!root || !root->dependencies()->localeController.isSet()) {
    return AppLocalizations::lookup(QLocale(QLocale::English));
  }
  auto& locale = *root->dependencies()->localeController.get();
  return LocaleHub::catalogFor(locale.value(), locale.platformLocales());
}

// The navigator of the selected space; none outside a shell.
SpaceNavigator* visibleSpaceOf(const Context& context) {
  ShellSpaces* spaces = context ? ShellSpacesScope::maybeOf(context) : nullptr;
  BottomBarStateController* bar = context ? BottomBarScope::maybeOf(context) : nullptr;
  return spaces && bar ? &spaces->navigatorOf(bar->tab()) : nullptr;
}

QCoro::Task<std::optional<Correspondent>> findIn(Context context, QString id) {
  MailScope* mail = context ? MailScope::maybeScopeControllerOf(context) : nullptr;
  if (!mail) co_return std::nullopt;
  auto finding = mail->findCorrespondent(std::move(id));
  co_return co_await std::move(finding);
}

// Whether no sheet or layer covers context: it lies in the top route, or in none while the
// stack is empty.
bool onTopOf(const SheetStack& sheets, const QQuickItem* context) {
  const auto& routes = sheets.routes();
  for (size_t i = 0; i < routes.size(); ++i) {
    const QQuickItem* item = routes[i].item;
    if (item && (item == context || item->isAncestorOf(context))) return i + 1 == routes.size();
  }
  return routes.empty();
}

// The developer group's news from a friend refresh the library and the mail above it.
[[maybe_unused]] const bool newsRefreshFilled = [] {
  DebugGroupModel::setNewsRefresh([](QQuickItem* context) {
    if (auto* library = LibraryScope::maybeScopeControllerOf(context))
      detachQuietly(library->refresh(), QStringLiteral("DebugGroup"));
    if (auto* mail = MailScope::maybeScopeControllerOf(context))
      detachQuietly(mail->resync(), QStringLiteral("DebugGroup"));
  });
  return true;
}();

}  // namespace

bool routeIsCurrentOf(const QQuickItem* context) {
  if (!context) return true;
  if (SheetStack* sheets = SheetStack::of(context); sheets && !onTopOf(*sheets, context)) {
    return false;
  }
  AppNavigator* navigator = AppNavigator::maybeOf(context);
  if (!navigator) return true;
  QQuickItem* top = navigator->topItem();
  return top && (top == context || top->isAncestorOf(context));
}

QCoro::Task<> untilForeground() {
  while (QGuiApplication::applicationState() != Qt::ApplicationActive) {
    co_await qCoro(qGuiApp, &QGuiApplication::applicationStateChanged);
  }
}

ShellComposePorts shellComposePortsOf(QQuickItem* item) {
  const Context context(item);
  ShellComposePorts p;
  p.openComposer = [context](ComposerIntent intent) -> QCoro::Task<bool> {
    if (!context) co_return false;
    auto opening = openComposer(context, std::move(intent));
    co_return co_await std::move(opening);
  };
  p.mounted = [context] { return mountedNow(context); };
  p.routeIsCurrent = [context] { return routeIsCurrentOf(context); };
  p.spaces = [context] { return context ? ShellSpacesScope::maybeOf(context) : nullptr; };
  p.refreshLibrary = [context] {
    if (auto* library = context ? LibraryScope::maybeScopeControllerOf(context) : nullptr) {
      detach(library->refresh(), QStringLiteral("Shell"));
    }
  };
  p.resyncMail = [context] {
    if (auto* mail = context ? MailScope::maybeScopeControllerOf(context) : nullptr) {
      detach(mail->resync(), QStringLiteral("Shell"));
    }
  };
  p.refreshInvites = [context] {
    auto* invites = context ? findScope<InvitesScope>(context) : nullptr;
    if (invites && invites->controller()) detach(invites->refresh(), QStringLiteral("Shell"));
  };
  p.catalog = [context]() -> const AppLocalizations& { return catalogOf(context); };
  return p;
}

PushTapPorts pushTapPortsOf(QQuickItem* item) {
  const Context context(item);
  PushTapPorts p;
  p.select = [context](ShellTab tab) {
    if (auto* bar = context ? BottomBarScope::maybeOf(context) : nullptr) bar->select(tab);
  };
  p.spaces = [context] { return context ? ShellSpacesScope::maybeOf(context) : nullptr; };
  p.selectedTab = [context] {
    auto* bar = context ? BottomBarScope::maybeOf(context) : nullptr;
    return bar ? bar->tab() : ShellTab::library;
  };
  p.findCorrespondent = [context](QString id) { return findIn(context, std::move(id)); };
  p.mounted = [context] { return mountedNow(context); };
  p.openConversation = [context](const Correspondent& correspondent,
                                 std::optional<PushReplyTarget> reply) {
    ShellSpaces* spaces = context ? ShellSpacesScope::maybeOf(context) : nullptr;
    if (!spaces) return;
    std::optional<ConversationReply> replying;
    if (reply) replying = ConversationReply{reply->mediaName, reply->shareId};
    spaces->mail().open(Routes::conversation(correspondent, replying));
  };
  return p;
}

HomeShortcutPorts homeShortcutPortsOf(QQuickItem* item) {
  const Context context(item);
  HomeShortcutPorts p;
  p.composeFromShell = [context](std::function<QCoro::Task<ComposerIntent>()> intent) {
    return composeFromShell(shellComposePortsOf(context), std::move(intent));
  };
  p.untilForeground = &untilForeground;
  p.clipboardText = []() -> std::optional<QString> {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
  };
  p.afterFrame = [](std::function<void()> work) {
    QMetaObject::invokeMethod(qGuiApp, std::move(work), Qt::QueuedConnection);
  };
  return p;
}

ShellCommandPorts shellCommandPortsOf(QQuickItem* item) {
  const Context context(item);
  ShellCommandPorts p;
  p.select = pushTapPortsOf(item).select;
  p.compose = [context] {
    if (!mountedNow(context)) return;
    detach(composeFromShell(shellComposePortsOf(context),
                            []() -> QCoro::Task<ComposerIntent> { co_return ComposerIntent{}; }),
           QStringLiteral("Shell"));
  };
  p.bringText = [context](const QString& text) {
    if (!mountedNow(context)) return;
    detach(openBroughtLink(shellComposePortsOf(context), text), QStringLiteral("Shell"));
  };
  p.search = [context] {
    if (SpaceNavigator* space = visibleSpaceOf(context)) space->searchRequested().fire();
  };
  p.refresh = [context] {
    if (SpaceNavigator* space = visibleSpaceOf(context)) space->refreshRequested().fire();
  };
  p.back = [context] {
    if (SpaceNavigator* space = visibleSpaceOf(context)) space->pop();
  };
  p.openShortcutsSheet = [context] {
    if (mountedNow(context)) detach(openShortcutsSheet(context), QStringLiteral("Shell"));
  };
  return p;
}

}  // namespace lyrette

#include "features/shell/controllers/shell_scopes.h"

#include "core/app/locale/locale_scope.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/reads/controllers/read_marks_scope.h"
#include "features/reads/data/mail_news.h"
#include "features/shell/intake/shell_compose.h"
#include "features/shell/layout/shell_layout.h"
#include "features/shell/navigation/page_items.h"
#include "features/shell/navigation/routes.h"

#include <QQmlEngine>

namespace lyrette {

// ---- BottomBarScope

void BottomBarScope::setController(BottomBarStateController* controller) {
  if (controller == _controller) return;
  disconnect(_tabConnection);
  _controller = controller;
  if (controller) {
    _tabConnection = connect(controller, &BottomBarStateController::tabChanged, this,
                             &BottomBarScope::tabChanged);
  }
  Q_EMIT controllerChanged();
  Q_EMIT tabChanged();
}

BottomBarStateController* BottomBarScope::maybeOf(const QQuickItem* context) {
  auto* scope = findScope<BottomBarScope>(context);
  return scope ? scope->controller() : nullptr;
}

BottomBarStateController& BottomBarScope::of(const QQuickItem* context) {
  if (BottomBarStateController* controller = maybeOf(context)) return *controller;
  throwScopeError(context, QStringLiteral("BottomBarScope"));
}

ShellTab BottomBarScope::tabOf(const QQuickItem* context) {
  return of(context).tab();
}

ShellTab BottomBarScope::select(const QQuickItem* context, ShellTab tab) {
  return of(context).select(tab);
}

void BottomBarScope::tap(const QQuickItem* context, ShellTab tab) {
  of(context).tap(tab);
}

bool BottomBarScope::shows(const QQuickItem* context, ShellTab tab) {
  return tabShown(maybeOf(context), tab);
}

BottomBarScopeAttached* BottomBarScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<BottomBarScopeAttached>(object);
}

// ---- ShellSpacesScope

void ShellSpacesScope::setBottomPadding(qreal padding) {
  if (padding == _bottomPadding) return;
  _bottomPadding = padding;
  Q_EMIT changed();
}

void ShellSpacesScope::setSpaces(ShellSpaces* spaces) {
  installShellComposePlaces();
  if (spaces == _spaces) return;
  _spaces = spaces;
  Q_EMIT changed();
}

ShellSpaces* ShellSpacesScope::maybeOf(const QQuickItem* context) {
  auto* scope = findScope<ShellSpacesScope>(context);
  return scope ? scope->spaces() : nullptr;
}

ShellSpaces& ShellSpacesScope::of(const QQuickItem* context) {
  if (ShellSpaces* spaces = maybeOf(context)) return *spaces;
  throwScopeError(context, QStringLiteral("ShellSpacesScope"));
}

ShellSpacesScopeAttached* ShellSpacesScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ShellSpacesScopeAttached>(object);
}

// ---- attached objects

BottomBarScopeAttached::BottomBarScopeAttached(QObject* item)
    : ScopeAttached(qobject_cast<QQuickItem*>(item), BottomBarScope::staticMetaObject,
                    SIGNAL(tabChanged())) {}

BottomBarStateController* BottomBarScopeAttached::controller() const {
  auto* found = scope<BottomBarScope>();
  return found ? found->controller() : nullptr;
}

ShellSpacesScopeAttached::ShellSpacesScopeAttached(QObject* item)
    : ScopeAttached(qobject_cast<QQuickItem*>(item), ShellSpacesScope::staticMetaObject,
                    SIGNAL(changed())) {}

ShellSpaces* ShellSpacesScopeAttached::spaces() const {
  auto* found = scope<ShellSpacesScope>();
  return found ? found->spaces() : nullptr;
}

qreal ShellSpacesScopeAttached::bottomPadding() const {
  auto* found = scope<ShellSpacesScope>();
  return found ? found->bottomPadding() : 0;
}

// ---- ShellState

namespace {
Page rootPage(const char* name, const char* view) {
  return Routes::spaceRoot(QString::fromLatin1(name), PageView{QString::fromLatin1(view), {}});
}
}  // namespace

ShellState::ShellState(QObject* parent)
    : QObject(parent),
      _bottomBar(std::make_unique<BottomBarStateController>()),
      _spaces(std::make_unique<ShellSpaces>(rootPage("library", "LibraryView"),
                                            rootPage("mail", "MailListView"),
                                            rootPage("profile", "ProfileRootView"))) {}

ShellState::~ShellState() {
  // The spaces go first: they follow the controller's reselection.
  _spaces.reset();
  _bottomBar.reset();
}

void ShellState::componentComplete() {
  const ShellTab tab = _tab.metaType() == QMetaType::fromType<ShellTab>() ? _tab.value<ShellTab>()
                                                                          : ShellTab::library;
  const PageList stack =
      _stack.metaType() == QMetaType::fromType<PageList>() ? _stack.value<PageList>() : PageList{};
  _bottomBar->select(tab);
  startShell(*_bottomBar, *_spaces, stack);
}

bool ShellState::isWide(qreal windowWidth) const {
  return ShellLayout::isWide(windowWidth);
}

qreal ShellState::spacesBottomPadding(bool wide, qreal windowBottomPadding) const {
  return ShellLayout::spacesBottomPadding(wide, windowBottomPadding);
}

qreal ShellState::floatingBarBottom(qreal windowBottomPadding) const {
  return ShellLayout::floatingBarInsets({0, 0, 0, windowBottomPadding}).bottom();
}

// ---- ShellBackRule

bool ShellBackRule::handleBack(BackRequest request) {
  if (!_shell || !_shell->bottomBar()) return false;
  BottomBarStateController& bottomBar = *_shell->bottomBar();
  ShellSpaces& spaces = *_shell->spaces();
  SpaceNavigator& space = spaces.navigatorOf(bottomBar.tab());
  // The visible page may take the request first (a flight closing, for one).
  if (QQmlEngine* engine = qmlEngine(this)) {
    if (PageItems::of(*engine).intercept(space.stack().last())) return true;
  }
  if (request == BackRequest::escape) {
    space.pop();
    return true;
  }
  const bool atRoot = space.atRoot();
  const ShellBack back = handleShellBack(bottomBar, spaces);
  // The library at its root lets the request through to the root navigator.
  return back == ShellBack::selectLibrary || !atRoot;
}

// ---- ShellTabNews

void ShellTabNews::setContext(QQuickItem* context) {
  if (context == _context) return;
  for (const auto& connection : _connections) QObject::disconnect(connection);
  _connections.clear();
  _context = context;
  if (context) {
    if (auto* library = findScope<LibraryScope>(context))
      _connections.push_back(connect(library, &LibraryScope::stateChanged, this, [this] {
        // A search typed, or its result, leaves every count as it was.
        const LibraryState* state = _context ? LibraryScope::maybeStateOf(_context) : nullptr;
        const std::optional<MailNewsLibrary> now =
            state ? std::optional(MailNewsLibrary{state->stateType, state->entries}) : std::nullopt;
        if (!MailNewsLibrary::same(now, _library)) recompute();
      }));
    if (auto* mail = findScope<MailScope>(context))
      _connections.push_back(
          connect(mail, &MailScope::stateChanged, this, &ShellTabNews::recompute));
    if (auto* marks = findScope<ReadMarksScope>(context))
      _connections.push_back(
          connect(marks, &ReadMarksScope::stateChanged, this, &ShellTabNews::recompute));
    // The tabs' news are told in the catalogue's words.
    if (auto* locale = findScope<LocaleScope>(context))
      _connections.push_back(
          connect(locale, &LocaleScope::textsChanged, this, &ShellTabNews::changed));
  }
  recompute();
}

void ShellTabNews::recompute() {
  TabNewsSources sources;
  const LibraryState* library = _context ? LibraryScope::maybeStateOf(_context) : nullptr;
  MailScope* mail = _context ? MailScope::maybeScopeControllerOf(_context) : nullptr;
  _library =
      library ? std::optional(MailNewsLibrary{library->stateType, library->entries}) : std::nullopt;
  if (library) sources.libraryFreshCount = library->freshCount();
  if (mail) {
    const MailState mailState = mail->state();
    QList<Correspondent> rows;
    for (const Correspondent& each : mailState.friends) {
      if (!mailState.departingIds.contains(each.id)) rows.append(each);
    }
    const MailNews news(_library, ReadMarksScope::maybeStateOf(_context));
    sources.mailUnreadLetters = news.lettersOf(rows);
    sources.mailQuietNews = news.quietNewsOf(rows);
  }
  setSources(sources);
}

void ShellTabNews::setSources(const TabNewsSources& sources) {
  // Each scope's change comes here, most leaving the counts as they were; every change
  // re-reads the tabs' texts in the bar and the sidebar.
  if (sources == _sources) return;
  _sources = sources;
  Q_EMIT changed();
}

void ShellTabNews::showSample(int libraryFresh, int mailUnread, bool mailQuiet) {
  setSources({libraryFresh, mailUnread, mailQuiet});
}

QVariantList ShellTabNews::tabs() const {
  QVariantList tabs;
  for (int index = 0; index < 3; ++index) {
    const TabNews news = tabNewsOf(ShellTab(index), _sources);
    const std::optional<QString> value =
        _context ? tabAccessibleValueOf(news, LocaleScope::catalogOf(_context)) : std::nullopt;
    tabs.append(QVariantMap{{QStringLiteral("unreadCount"), news.unreadCount},
                            {QStringLiteral("hasNews"), news.hasNews},
                            {QStringLiteral("newsText"), value.value_or(QString())}});
  }
  return tabs;
}

}  // namespace lyrette

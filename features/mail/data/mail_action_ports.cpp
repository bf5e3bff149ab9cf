#include "features/mail/data/mail_action_ports.h"

#include "core/app/locale/locale_scope.h"
#include "core/utils/async/detach.h"
#include "core/widgets/moderation/moderation_views.h"
#include "core/widgets/toasts/toaster.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/mail/data/mail_shell_port.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace lyrette {

namespace {

const QString mailActionsContext = QStringLiteral("[MailActions]");

QCoro::Task<> offering(BlockAction block, QJSValue resolve) {
  bool blocked = false;
  if (block) {
    auto running = block();
    blocked = co_await std::move(running);
  }
  resolve.call({blocked});
}

}  // namespace

QJSValue BlockOffers::offer(QQuickItem* view, BlockAction block) {
  QQmlEngine* engine = view ? qmlEngine(view) : nullptr;
  if (!block || !engine) return {};
  const int token = _next++;
  _offers.insert(token, std::move(block));
  QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
  // The sheet awaits a promise of the answer.
  return engine
      ->evaluate(
          QStringLiteral("(function (offers, token) { return function () { return new "
                         "Promise(function (resolve) { offers.run(token, resolve); }); }; })"))
      .call({engine->newQObject(this), token});
}

void BlockOffers::run(int token, const QJSValue& resolve) {
  detach(offering(_offers.take(token), resolve), mailActionsContext);
}

MailActionPorts mailActionPortsOf(QQuickItem* view, MailScope* mailScope, MailShellPort* shellPort,
                                  BlockOffers* blockOffers) {
  MailActionPorts ports;
  const QPointer<MailScope> mail = mailScope;
  const QPointer<QQuickItem> self(view);
  const QPointer<BlockOffers> offers(blockOffers);
  ports.mailState = [mail] { return mail ? mail->state() : MailState{}; };
  ports.togglePin = [mail](QString id) -> QCoro::Task<bool> {
    if (!mail) return []() -> QCoro::Task<bool> { co_return false; }();
    return mail->togglePin(std::move(id));
  };
  ports.blockCorrespondent = [mail](QString id) -> QCoro::Task<bool> {
    if (!mail) return []() -> QCoro::Task<bool> { co_return false; }();
    return mail->blockCorrespondent(std::move(id));
  };
  ports.confirmBlock = [self](QString person) {
    return ModerationViews::confirmBlockOf(self, std::move(person));
  };
  const ToastSpeaker speaker = ToastSpeaker::of(view);
  ports.errorToast = [speaker](QString text) { speaker.error(text); };
  ports.mounted = [self] { return self && self->parentItem(); };
  ports.showReportSheet = [self, offers](ReportTargetKind kind, QString person, QString targetId,
                                         BlockAction block) {
    if (!self || !qmlEngine(self)) return;
    const QJSValue offer = offers ? offers->offer(self, std::move(block)) : QJSValue();
    ModerationViews views;
    views.showReportSheet(
        self, kind == ReportTargetKind::user ? QStringLiteral("user") : QStringLiteral("share"),
        offer, person, targetId);
  };
  if (shellPort) {
    const QPointer<MailShellPort> port = shellPort;
    ports.openConversationId = [port] { return port ? port->openConversationId() : std::nullopt; };
    ports.resetMailSpace = [port] {
      if (port) port->resetToRoot();
    };
  }
  if (auto* library = LibraryScope::maybeScopeControllerOf(view)) {
    const QPointer<LibraryScopeState> held(library);
    ports.refreshLibrary = [held] {
      // Its failure is already in the library's state; it never becomes a crash report.
      if (held) detachQuietly(held->refresh(), mailActionsContext);
    };
  }
  ports.catalog = &LocaleScope::catalogOf(view);
  return ports;
}

}  // namespace lyrette

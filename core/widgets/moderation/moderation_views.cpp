#include "core/widgets/moderation/moderation_views.h"

#include "core/app/config/support_mail.h"
#include "core/app/dependencies.h"
#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/widgets/moderation/moderation_texts.h"
#include "core/widgets/script_await.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/toasts/toaster.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace lyrette {

namespace {
// Whether the feature's block function blocked the person.
QCoro::Task<bool> blockedBy(QPointer<QJSEngine> engine, QJSValue function) {
  auto run = awaitScriptValue(std::move(engine), std::move(function));
  const QJSValue blocked = co_await std::move(run);
  co_return blocked.toBool();
}
}  // namespace

ReportCardState::ReportCardState(QQuickItem* parent) : QQuickItem(parent) {
  new AncestorWatch(
      this, [this] { resolve(); }, this);
}

void ReportCardState::componentComplete() {
  QQuickItem::componentComplete();
  resolve();
}

void ReportCardState::resolve() {
  if (_flow || !isComponentComplete()) return;
  ReportFlow::SendPort send = _sendPort;
  if (!send) {
    auto* record = findScope<DependencyInherited>(this);
    if (!record || !record->dependencies()->api.isSet()) return;
    send = ReportFlow::sendThrough(record->dependencies()->api.get());
  }
  ReportFlow::BlockPort block;
  if (_blockFunction.isCallable()) {
    QPointer<QJSEngine> engine = qmlEngine(this);
    QJSValue function = _blockFunction;
    block = [engine, function] { return blockedBy(engine, function); };
  }
  const auto kind =
      _kind == QStringLiteral("user") ? ReportTargetKind::user : ReportTargetKind::share;
  _flow = new ReportFlow(kind, _targetId, _person, std::move(send), std::move(block), this);
  connect(_flow, &ReportFlow::failed, this, [this] {
    Toasts::showErrorToast(this, LocaleScope::catalogOf(this).moderationReportError());
  });
  Q_EMIT flowChanged();
}

QString ModerationViews::supportAddress() const {
  return lyrette::supportAddress();
}

QString ModerationViews::removedNoteText(QQuickItem* context, int rule, bool showRule) const {
  return lyrette::removedNoteText(static_cast<ModerationRule>(rule),
                                  LocaleScope::catalogOf(context), showRule);
}

namespace {
QCoro::Task<> writeToSupportFrom(QPointer<QQuickItem> context, QString address) {
  const ToastSpeaker speaker = ToastSpeaker::of(context);
  auto opening = openSupportMail();
  const bool opened = co_await std::move(opening);
  // Only while the button is still shown: a notice for a button that is gone helps no one.
  if (opened || !context || !context->isVisible()) co_return;
  speaker.copy(address, [](const AppLocalizations& texts) { return texts.supportAddressCopied(); });
}
}  // namespace

void ModerationViews::writeToSupport(QQuickItem* context) const {
  detach(writeToSupportFrom(context, supportAddress()));
}

namespace {
// One of this module's own views, made in the context's engine and kept by the stack.
QQmlComponent* moduleView(QQuickItem* context, SheetStack* stack, const char* file) {
  return new QQmlComponent(
      qmlEngine(context),
      QUrl(QStringLiteral("qrc:/Lyrette/Core/widgets/moderation/") + QLatin1String(file)), stack);
}
}  // namespace

void ModerationViews::showReportSheet(QQuickItem* context, const QString& kind,
                                      const QJSValue& block, const QString& person,
                                      const QString& targetId, const QJSValue& onClosed) const {
  SheetStack* stack = SheetStack::of(context);
  if (!stack) {
    qmlEngine(context)->throwError(QStringLiteral("No SheetStack above the view"));
    return;
  }
  stack->showAppSheet(context, moduleView(context, stack, "ReportCard.qml"),
                      {{QStringLiteral("kind"), kind},
                       {QStringLiteral("block"), QVariant::fromValue(block)},
                       {QStringLiteral("person"), person},
                       {QStringLiteral("targetId"), targetId}},
                      onClosed);
}

void ModerationViews::confirmBlock(QQuickItem* context, const QString& person,
                                   const QJSValue& onAnswer) const {
  SheetStack* stack = SheetStack::of(context);
  if (!stack) {
    qmlEngine(context)->throwError(QStringLiteral("No SheetStack above the view"));
    return;
  }
  // The barrier closes with no result: anything but true is a no.
  const QJSValue answer = qmlEngine(context)->evaluate(
      QStringLiteral("(function (f) { return function (r) { f(r === true); }; })"));
  stack->showAppSheet(context, moduleView(context, stack, "BlockConfirmDialog.qml"),
                      {{QStringLiteral("person"), person}}, answer.call({onAnswer}));
}

QCoro::Task<bool> ModerationViews::confirmBlockOf(QPointer<QQuickItem> context, QString person) {
  SheetStack* stack = context ? SheetStack::of(context) : nullptr;
  if (!stack) co_return false;
  auto asking = stack->sheet(context, moduleView(context, stack, "BlockConfirmDialog.qml"),
                             {{QStringLiteral("person"), person}});
  try {
    const QVariant result = co_await std::move(asking);
    co_return result.typeId() == QMetaType::Bool&& result.toBool();
  } catch (const SheetStackGone&) {
    co_return false;
  }
}

}  // namespace lyrette

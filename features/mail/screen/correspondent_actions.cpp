#include "features/mail/screen/correspondent_actions.h"

#include "core/data/models/person_name.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"

namespace lyrette {

namespace {

// Coroutines take their arguments by value: a lambda's captures would not outlive a menu entry.
QCoro::Task<bool> runBlock(MailActionPorts ports, QString id, QString shownName) {
  // Taken before the first wait: the row may be gone when the answer comes.
  const auto toast = ports.errorToast;
  const QString failed = ports.catalog->mailBlockError();
  auto asking = ports.confirmBlock(shownName);
  if (!co_await std::move(asking)) co_return false;
  auto blocking = ports.blockCorrespondent(id);
  if (!co_await std::move(blocking)) {
    if (toast) toast(failed);
    co_return false;
  }
  detach(HapticFeedbackHelper::mediumImpact());
  if (ports.openConversationId && ports.resetMailSpace && ports.openConversationId() == id) {
    ports.resetMailSpace();
  }
  if (ports.refreshLibrary) ports.refreshLibrary();
  co_return true;
}

QCoro::Task<> ignoring(QCoro::Task<bool> task) {
  co_await std::move(task);
}

QCoro::Task<> runNow(std::function<void()> work) {
  if (work) work();
  co_return;
}

}  // namespace

QCoro::Task<> togglePinOf(MailActionPorts ports, QString id) {
  const auto toast = ports.errorToast;
  const QString failed = ports.catalog->mailPinError();
  auto toggling = ports.togglePin(std::move(id));
  if (!co_await std::move(toggling) && toast) toast(failed);
}

BlockAction blockCorrespondentFrom(const MailActionPorts& ports, QString id, QString shownName) {
  return [ports, id = std::move(id), shownName = std::move(shownName)] {
    return runBlock(ports, id, shownName);
  };
}

QCoro::Task<bool> blockCorrespondent(MailActionPorts ports, QString id, QString shownName) {
  auto blocking = runBlock(std::move(ports), std::move(id), std::move(shownName));
  co_return co_await std::move(blocking);
}

ContextMenuAction reportAction(const MailActionPorts& ports, ReportTargetKind kind,
                               std::optional<QString> personToBlock, QString shownName,
                               QString targetId) {
  ContextMenuAction entry;
  entry.labelKey = QStringLiteral("moderationReportAction");
  entry.label = ports.catalog->moderationReportAction();
  entry.glyph = QStringLiteral("flag");
  entry.action = [ports, kind, personToBlock, shownName, targetId] {
    return runNow([ports, kind, personToBlock, shownName, targetId] {
      if (ports.mounted && !ports.mounted()) return;
      BlockAction block;
      if (personToBlock) block = blockCorrespondentFrom(ports, *personToBlock, shownName);
      ports.showReportSheet(kind, shownName, targetId, std::move(block));
    });
  };
  return entry;
}

QList<ContextMenuAction> correspondentActions(const MailActionPorts& ports,
                                              const Correspondent& correspondent,
                                              std::function<void()> sendTrack) {
  const AppLocalizations& texts = *ports.catalog;
  QList<ContextMenuAction> entries;
  entries.append({QStringLiteral("commonSendTrack"), texts.commonSendTrack(),
                  QStringLiteral("send"), false,
                  [sendTrack = std::move(sendTrack)] { return runNow(sendTrack); }});

  const std::optional<Correspondent> current = ports.mailState().friendById(correspondent.id);
  const bool pinned = current ? current->isPinned : correspondent.isPinned;
  const QString id = correspondent.id;
  entries.append({pinned ? QStringLiteral("mailUnpinAction") : QStringLiteral("mailPinAction"),
                  pinned ? texts.mailUnpinAction() : texts.mailPinAction(),
                  pinned ? QStringLiteral("clear") : QStringLiteral("push_pin"), false,
                  [ports, id]() { return togglePinOf(ports, id); }});
  if (correspondent.isSelf) return entries;

  const QString shown = PersonName::shown(correspondent.name, correspondent.username);
  entries.append(reportAction(ports, ReportTargetKind::user, id, shown, id));
  entries.append({QStringLiteral("mailBlockAction"), texts.mailBlockAction(),
                  QStringLiteral("block"), true,
                  [ports, id, shown] { return ignoring(blockCorrespondent(ports, id, shown)); }});
  return entries;
}

}  // namespace lyrette

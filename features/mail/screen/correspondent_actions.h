#pragma once

#include "core/data/models/correspondent.h"
#include "core/data/models/moderation_report.h"
#include "core/widgets/menus/context_menu_action.h"
#include "features/mail/data/mail_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class AppLocalizations;

// A block offered by the report sheet: confirms, blocks, and yields true when blocked.
using BlockAction = std::function<QCoro::Task<bool>()>;

// What the correspondent actions reach around the view that starts them: the mail scope, the
// block confirmation, the report sheet, the toaster, the shell's mail space and the library.
// The screen fills it from the scopes above it (the toast port is bound to the window's toaster,
// so a toast still shows after the row has gone); tests fill it with their own.
struct MailActionPorts {
  std::function<MailState()> mailState;  // read without subscribing
  std::function<QCoro::Task<bool>(QString id)> togglePin;
  std::function<QCoro::Task<bool>(QString id)> blockCorrespondent;
  // True only when the user confirmed.
  std::function<QCoro::Task<bool>(QString person)> confirmBlock;
  std::function<void(QString text)> errorToast;
  // Whether the view that asked is still on screen.
  std::function<bool()> mounted;
  std::function<void(ReportTargetKind kind, QString person, QString targetId, BlockAction block)>
      showReportSheet;
  // The shell's mail space: the person whose conversation is open above its root, and the
  // return to its root. Both empty outside the shell.
  std::function<std::optional<QString>()> openConversationId;
  std::function<void()> resetMailSpace;
  // Starts a library refresh without waiting; empty without a library scope.
  std::function<void()> refreshLibrary;
  const AppLocalizations* catalog = nullptr;
};

// The menu of a person: send a track, pin or unpin, and for a friend report and block. The pin
// entry reads the friend's pin from the current state, not from the row it was built from.
QList<ContextMenuAction> correspondentActions(const MailActionPorts& ports,
                                              const Correspondent& correspondent,
                                              std::function<void()> sendTrack);

// The report entry; with a person to block, the report sheet offers to block them afterwards.
ContextMenuAction reportAction(const MailActionPorts& ports, ReportTargetKind kind,
                               std::optional<QString> personToBlock, QString shownName,
                               QString targetId);

// The shell's mail space and the library are taken now; the action confirms, blocks, closes the
// person's open conversation, starts a library refresh and yields true when blocked.
BlockAction blockCorrespondentFrom(const MailActionPorts& ports, QString id, QString shownName);
QCoro::Task<bool> blockCorrespondent(MailActionPorts ports, QString id, QString shownName);

// Pins or unpins; a refusal shows "Couldn't change the pin".
QCoro::Task<> togglePinOf(MailActionPorts ports, QString id);

}  // namespace lyrette

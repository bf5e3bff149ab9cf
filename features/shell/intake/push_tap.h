#pragma once

#include "core/app/links/incoming_formats.h"
#include "core/data/models/correspondent.h"
#include "features/shell/layout/shell_tab.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace lyrette {

class ShellSpaces;

// The letter a reply push is about, to answer in the conversation.
struct PushReplyTarget {
  std::optional<QString> mediaName;
  QString shareId;
  bool operator==(const PushReplyTarget&) const = default;
};

// What opening a push reaches in the shell; the shell's view fills these in.
struct PushTapPorts {
  std::function<void(ShellTab)> select;
  // The shell's spaces; none outside a shell.
  std::function<ShellSpaces*()> spaces;
  // The selected tab, read without subscribing.
  std::function<ShellTab()> selectedTab;
  // From the mail list, else after one resync of it.
  std::function<QCoro::Task<std::optional<Correspondent>>(QString id)> findCorrespondent;
  std::function<bool()> mounted;
  std::function<void(const Correspondent&, std::optional<PushReplyTarget>)> openConversation;
};

// The tab a digest of that kind belongs to: tracks in the library, the rest in mail.
ShellTab digestTabOf(std::optional<NotificationKind> kind);

// Takes the user to what an opened push is about. Gives up quietly when the person is not
// found or the user has left the mail root meanwhile; the tab switch stays.
QCoro::Task<> openPush(PushTapPorts ports, PushMessage message);

}  // namespace lyrette

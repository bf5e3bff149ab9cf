#include "features/shell/intake/push_tap.h"

#include "features/shell/navigation/shell_spaces.h"

namespace lyrette {

namespace {

void openRoot(const PushTapPorts& ports, ShellTab tab) {
  ports.select(tab);
  if (ShellSpaces* spaces = ports.spaces()) spaces->navigatorOf(tab).reset();
}

bool stillAtMailRoot(const PushTapPorts& ports) {
  ShellSpaces* spaces = ports.spaces();
  if (!spaces) return true;
  return ports.selectedTab() == ShellTab::mail && spaces->mail().stack().size() < 2;
}

QCoro::Task<> openConversation(PushTapPorts ports, PushMessage message) {
  openRoot(ports, ShellTab::mail);
  if (!message.correspondentId) co_return;
  auto finding = ports.findCorrespondent(*message.correspondentId);
  const auto correspondent = co_await std::move(finding);
  if (!correspondent || !ports.mounted() || !stillAtMailRoot(ports)) co_return;
  std::optional<PushReplyTarget> reply;
  if (message.action == PushAction::reply && message.shareId) {
    reply = PushReplyTarget{message.mediaName, *message.shareId};
  }
  ports.openConversation(*correspondent, reply);
}

}  // namespace

ShellTab digestTabOf(std::optional<NotificationKind> kind) {
  return kind == NotificationKind::tracks ? ShellTab::library : ShellTab::mail;
}

QCoro::Task<> openPush(PushTapPorts ports, PushMessage message) {
  switch (message.event) {
    case PushEvent::reaction:
    case PushEvent::reply:
    case PushEvent::friend_: {
      auto opening = openConversation(std::move(ports), std::move(message));
      co_await std::move(opening);
      co_return;
    }
    case PushEvent::track:
      openRoot(ports, ShellTab::library);
      co_return;
    case PushEvent::digest:
      openRoot(ports, digestTabOf(message.digestKind));
      co_return;
  }
}

}  // namespace lyrette

#pragma once

#include <QString>

#include <optional>

#include "features/shell/layout/shell_tab.h"

namespace lyrette {

class AppLocalizations;

// What the features report for the tab news, read on every build of the bar or the sidebar.
struct TabNewsSources {
  int libraryFreshCount = 0;   // entries not archived, not listened to and without a reaction
  int mailUnreadLetters = 0;   // unread letters over the mail rows that are not departing
  bool mailQuietNews = false;  // a mail row has an unseen reaction or new-friend news
  bool operator==(const TabNewsSources&) const = default;
};

// How much is new on one tab.
struct TabNews {
  int unreadCount = 0;
  bool hasNews = false;
  bool operator==(const TabNews&) const = default;
};

TabNews tabNewsOf(ShellTab tab, const TabNewsSources& sources);

// What the tab glyph carries: the count as a badge, else a dot, else nothing.
enum class TabMark { none, dot, badge };
TabMark tabMarkOf(const TabNews& news);

// The accessible value of a tab item: the unread letters, else "something new", else none.
std::optional<QString> tabAccessibleValueOf(const TabNews& news, const AppLocalizations& catalog);

}  // namespace lyrette

#include "features/shell/layout/tab_news.h"

#include "core/l10n/app_localizations.h"

namespace lyrette {

TabNews tabNewsOf(ShellTab tab, const TabNewsSources& sources) {
  switch (tab) {
    case ShellTab::library:
      return {0, sources.libraryFreshCount > 0};
    case ShellTab::mail: {
      const int count = sources.mailUnreadLetters;
      return {count, count >= 1 || sources.mailQuietNews};
    }
    case ShellTab::profile:
      break;
  }
  return {};
}

TabMark tabMarkOf(const TabNews& news) {
  if (news.unreadCount > 0) return TabMark::badge;
  return news.hasNews ? TabMark::dot : TabMark::none;
}

std::optional<QString> tabAccessibleValueOf(const TabNews& news, const AppLocalizations& catalog) {
  if (news.unreadCount >= 1) return catalog.mailUnreadLetters(news.unreadCount);
  if (news.hasNews) return catalog.commonHasNew();
  return std::nullopt;
}

}  // namespace lyrette

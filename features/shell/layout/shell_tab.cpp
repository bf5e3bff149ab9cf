#include "features/shell/layout/shell_tab.h"

#include "core/l10n/app_localizations.h"

namespace lyrette {

QString shellTabText(ShellTab tab) {
  return QStringLiteral("ShellTab.") + enumNameText(tab);
}

QString shellTabLabelOf(ShellTab tab, const AppLocalizations& catalog) {
  switch (tab) {
    case ShellTab::library:
      return catalog.navLibrary();
    case ShellTab::mail:
      return catalog.navMailSpace();
    case ShellTab::profile:
      return catalog.navProfile();
  }
  return {};
}

char16_t shellTabGlyphOf(ShellTab tab) {
  switch (tab) {
    case ShellTab::library:
      return 0xE758;
    case ShellTab::mail:
      return 0xEC1E;
    case ShellTab::profile:
      return 0xE4C2;
  }
  return 0;
}

}  // namespace lyrette

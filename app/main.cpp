// Both entry points of the one executable. The desktop host picks the role: the share action
// of the desktop entry starts the program with --share-target.

#include "core/app/startup.h"

#include <QtQml/QQmlExtensionPlugin>

#include <cstring>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ReadsPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_InvitesPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShareTargetPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShellPlugin)

extern "C" int shareTargetMain(int argc, char** argv) {
  return lyrette::_run(argc, argv, lyrette::startShareTarget);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--share-target") == 0) return shareTargetMain(argc, argv);
  }
  return lyrette::_runApp(argc, argv);
}

#pragma once

// The app's QML modules, linked statically: include once in each executable that starts the
// app (its main and the cold-start probe).

#include <QtQml/QQmlExtensionPlugin>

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

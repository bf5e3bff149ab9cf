// The QML modules below the app root, for programs that link the features but not the app.

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Lyrette_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ReadsPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_InvitesPlugin)
